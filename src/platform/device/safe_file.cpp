/*
 * Reads a whole small file into a string, and replaces a file by filling a temporary beside it and
 * renaming that over the old name. A write depends on the order of its steps: create the
 * temporary, write the bytes, sync, then rename. Failures come back as a message in a Result or
 * Status, and once the temporary exists a failing step removes it before returning.
 */
#include "platform/device/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace keyrain::platform {

namespace {

// Reads errno, so it must run before any cleanup that could overwrite it: callers build the failed
// Status first and remove the temporary after.
std::string Why(const std::string& what, const std::filesystem::path& file) {
    return "cannot " + what + " " + file.string() + ": " + std::strerror(errno);
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, or the loop could spin forever.
        if (n <= 0) return false;
        // write may take only part: if 4 of 10 bytes went out, the next pass offers the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace

Result<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes) {
    using R = Result<std::string>;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) return R::Fail(Why("read", file));
    struct stat st {};
    // Asked of the open descriptor, not the path, so type and size belong to the very file read
    // below even if the name changes hands meanwhile.
    if (::fstat(d.fd, &st) != 0) return R::Fail(Why("read", file));
    if (!S_ISREG(st.st_mode))
        return R::Fail("cannot read " + file.string() + ": not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return R::Fail("cannot read " + file.string() + ": larger than " +
                       std::to_string(maxBytes) + " bytes");
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // The size may change under us: never past the bound, and what is there is what is read.
    while (done < text.size()) {
        const ssize_t n = ::read(d.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return R::Fail(Why("read", file));
        // The file shrank after fstat; the resize below cuts off the unfilled zero bytes.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

Result<std::filesystem::path> CreateTemporaryBeside(const std::filesystem::path& file) {
    using R = Result<std::filesystem::path>;
    std::string name = file.string() + ".tmp-XXXXXX";
    // mkostemp writes the chosen name over the six X's in place, so it needs a writable,
    // terminated buffer.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    // mkostemp creates with O_EXCL: a link or file of that name is never opened.
    Descriptor d{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (d.fd < 0) return R::Fail(Why("create a temporary beside", file));
    return std::filesystem::path(pattern.data());
}

Status CommitTemporary(const std::filesystem::path& temporary, const std::filesystem::path& file) {
    {
        // The sync comes before the rename: the other way round, a crash could leave the final
        // name on contents that never reached the disk.
        Descriptor d{::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (d.fd < 0 || ::fsync(d.fd) != 0) {
            Status failed = Status::Fail(Why("write", file));
            RemoveQuietly(temporary);
            return failed;
        }
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        Status failed = Status::Fail(Why("write", file));
        RemoveQuietly(temporary);
        return failed;
    }
    // The new name is durable once the folder is: a crash now keeps the new file.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY)};
    // A failure here is not reported, since the rename has already put the new file in place.
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

Status WriteFileSafely(const std::filesystem::path& file, std::string_view bytes) {
    auto temporary = CreateTemporaryBeside(file);
    if (!temporary) return Status::Fail(temporary.error());
    {
        Descriptor d{::open(temporary.value().c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (d.fd < 0 || !WriteAll(d.fd, bytes)) {
            Status failed = Status::Fail(Why("write", file));
            RemoveQuietly(temporary.value());
            return failed;
        }
    }
    return CommitTemporary(temporary.value(), file);
}

}  // namespace keyrain::platform
