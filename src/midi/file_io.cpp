/*
 * Reads whole files into memory under a size cap, and replaces files so that the target holds
 * either its old contents or the complete new ones. Refusals go through Fail, which throws an
 * Error naming the path. A write fills a temporary file beside the target, syncs and closes it,
 * then renames it over the target. Until that rename succeeds, TempFile's destructor deletes the
 * temporary during unwinding.
 */
#include "midi/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "midi/error.h"

namespace keyrain::chart {
namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
    throw Error(Quoted(path) + ": " + what);
}

// Closes and, unless released, removes the temporary file on every way out.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) {
        // Stays in the target's own directory because rename cannot cross file systems:
        // "out/a.json" gives "out/.a.json.XXXXXX".
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        // mkstemp replaces the X's in place, so pattern holds the real name afterwards.
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0)
            Fail(target, std::string("cannot create a temporary file: ") + std::strerror(errno));
        path_ = pattern;
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    // A copy would close the same descriptor and unlink the same path twice.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool Close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again even when
        // close reports an error.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Release() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) Fail(path, "no such file");
    // A directory or a pipe would fail or block a plain read.
    if (!std::filesystem::is_regular_file(status)) Fail(path, "not a regular file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) Fail(path, "cannot read its size");
    // Checked before the buffer is allocated; a file of exactly the limit is accepted.
    if (size > kMaxInputBytes)
        Fail(path, "larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short count means the file shrank after it was measured, a byte left over that it grew. An
    // empty file passes with zero on both sides.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || in.peek() != EOF) {
        Fail(path, "changed while it was read");
    }
    return bytes;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || !path.has_filename()) Fail(path, "not a file name");
    TempFile temp(path);
    std::size_t done = 0;
    // write may take fewer bytes than asked, so done advances by what it took. Empty input skips
    // the loop and produces an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(path, std::string("write failed: ") + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; an output is an ordinary file.
    if (::fchmod(temp.fd(), 0644) != 0 || ::fsync(temp.fd()) != 0 || !temp.Close()) {
        Fail(path, std::string("write failed: ") + std::strerror(errno));
    }
    // Comes after fsync, so the target's name does not point at data still waiting to reach the
    // disk.
    if (::rename(temp.path().c_str(), path.c_str()) != 0) {
        Fail(path, std::string("cannot replace it: ") + std::strerror(errno));
    }
    // The temporary name is gone after the rename, so the destructor has nothing to unlink.
    temp.Release();
}

void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace keyrain::chart
