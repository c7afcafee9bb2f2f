/*
 * Turns log calls from any thread into lines on standard error and, with a file sink installed, in
 * a size-limited file. Log::Write escapes control characters when there are some, then passes the
 * line to the current sink while holding one mutex, which SetSink takes too. The sinks do no
 * locking of their own and rely on that. OpenFileLogSink makes the folders, opens the file and
 * hands the descriptor to a FileSink, which starts over in a new file when the limit is reached.
 */
#include "platform/device/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/core/program_name.h"

namespace keyrain::platform {

namespace {
const char* PrefixOf(LogLevel level) {
    return level == LogLevel::Error ? "error: " : level == LogLevel::Warn ? "warning: " : "";
}

void WriteStderr(LogLevel level, std::string_view line) {
    const std::string_view program = ProgramName();
    // A string_view need not end in a NUL, so each length is passed as the int that %.*s takes.
    std::fprintf(stderr, "%.*s: %s%.*s\n", static_cast<int>(program.size()), program.data(),
                 PrefixOf(level), static_cast<int>(line.size()), line.data());
}

class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override { WriteStderr(level, line); }
};

// Reads errno, so callers must come here before another call changes it, or set it themselves
// first.
std::string Failure(const std::string& what, const std::filesystem::path& path) {
    return "cannot open the log " + what + " " + path.string() + ": " + std::strerror(errno);
}

// Each missing folder of `dir` made 0700: the log may say what the player played.
Status MakeFolders(const std::filesystem::path& dir) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : dir) {
        made /= part;
        // A folder that is there already may answer other than EEXIST (a browser's file
        // system says EINVAL for its root).
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            // stat overwrites errno, so mkdir's reason is kept and put back for the message.
            const int why = errno;
            struct stat there {};
            if (::stat(made.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) continue;
            errno = why;
            return Status::Fail(Failure("folder", made));
        }
    }
    // EEXIST is also the answer when a plain file has the name, so the whole path must still prove
    // to be a folder.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return Status::Fail(Failure("folder", dir));
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return Status::Fail(Failure("folder", dir));
    }
    return {};
}

// The file for appending, never through a link: O_NONBLOCK so a planted FIFO cannot hang the
// open, and then anything but a regular file is refused.
Result<int> OpenAppend(const std::filesystem::path& file, std::uintmax_t& size) {
    const int fd = ::open(
        file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return Result<int>::Fail(Failure("file", file));
    struct stat st {};
    // Checking the descriptor rather than the path tests the very file that was opened. `size` is
    // set only on success.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<int>::Fail("cannot open the log file " + file.string() +
                                 ": not a regular file");
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

// Owns the descriptor; fd_ of -1 means the file part has stopped and lines go to standard error
// alone.
class FileSink final : public LogSink {
public:
    FileSink(std::filesystem::path file, std::uintmax_t maxBytes, int fd, std::uintmax_t size)
        : file_(std::move(file)), maxBytes_(maxBytes), fd_(fd), size_(size) {}
    ~FileSink() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(LogLevel level, std::string_view line) override {
        WriteStderr(level, line);
        if (fd_ < 0) return;
        const std::string text = Stamp() + PrefixOf(level) + std::string(line) + "\n";
        // With maxBytes 100 and 90 bytes in the file, a 10-byte text still fits and an 11-byte one
        // rotates first. An empty file is never rotated, so a single line longer than the limit is
        // written whole.
        if (size_ > 0 && size_ + text.size() > maxBytes_) Rotate();
        if (fd_ < 0) return;
        std::size_t done = 0;
        // write may take just part of the text or be interrupted by a signal; the loop carries on
        // from `done`.
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a full disk: standard error still has the line
            done += static_cast<std::size_t>(n);
        }
        size_ += done;
    }

private:
    static std::string Stamp() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        char text[32] = {};
        // The stamp is 21 characters for a four-digit year, well inside the buffer; if the time
        // cannot be converted it is empty.
        if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ ", &utc);
        return text;
    }

    // The full file becomes FILE.1 and a new one is begun; if that cannot open, the file log
    // stops and standard error goes on.
    void Rotate() {
        ::close(fd_);
        // Cleared before the steps that can fail, so an early return leaves the file log stopped
        // and the destructor does not close the descriptor twice.
        fd_ = -1;
        std::filesystem::path old = file_;
        old += ".1";
        if (::rename(file_.c_str(), old.c_str()) != 0) return;
        // size_ goes in by reference and takes the new file's size, which restarts the count.
        if (auto fd = OpenAppend(file_, size_)) fd_ = fd.value();
    }

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    int fd_;
    std::uintmax_t size_;
};

// A static inside a function is built on first use, so logging works even while other globals are
// still being initialised.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
// Hold SinkMutex while using the returned reference.
std::shared_ptr<LogSink>& CurrentSink() {
    static std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
    return sink;
}
}  // namespace

Result<std::shared_ptr<LogSink>> OpenFileLogSink(const std::filesystem::path& file,
                                                 std::uintmax_t maxBytes) {
    using R = Result<std::shared_ptr<LogSink>>;
    // A bare file name has no parent, and MakeFolders would fail on an empty path.
    if (file.has_parent_path())
        if (Status made = MakeFolders(file.parent_path()); !made) return R::Fail(made.error());
    std::uintmax_t size = 0;
    auto fd = OpenAppend(file, size);
    if (!fd) return R::Fail(fd.error());
    return std::shared_ptr<LogSink>(std::make_shared<FileSink>(file, maxBytes, fd.value(), size));
}

std::string EscapeControls(std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(line.size() + 8);
    for (char ch : line) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; unsigned, they go through unchanged and UTF-8 text survives.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // High half first: 0x1B gives 1 and 11, written as \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view line) {
    // Lines carry outside text (song names, file names): a raw escape byte must never reach a
    // terminal.
    const bool plain = std::none_of(line.begin(), line.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F;
    });
    // Held through the sink's Write, so lines from two threads do not mix. A sink must therefore
    // not log through Log itself, as this mutex cannot be locked twice by one thread.
    std::lock_guard lock(SinkMutex());
    if (plain)
        CurrentSink()->Write(level, line);
    else
        CurrentSink()->Write(level, EscapeControls(line));
}

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(SinkMutex());
    // This copy keeps the old sink alive past the swap; a FileSink closes its file when the last
    // holder lets go.
    auto old = CurrentSink();
    CurrentSink() = sink ? std::move(sink) : std::make_shared<StderrSink>();
    return old;
}

}  // namespace keyrain::platform
