/*
 * Writes files so that the final name appears only once the content is complete. The caller's
 * function fills a temporary neighbour, which is then renamed into place; each failure handled
 * here removes that temporary and reaches the caller as an exception.
 */
#include "artkit/files.h"

#include <fstream>

#include "artkit/error.h"

namespace keyrain::art {

void WriteAtomically(const std::filesystem::path& file,
                     const std::function<void(const std::filesystem::path&)>& write) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw ArtError("cannot create folder " + file.parent_path().string() + ": " +
                           ec.message());
    }
    // Appending keeps the folder, so a.png becomes a.png.part beside it and the rename stays
    // within one folder.
    fs::path temporary = file;
    temporary += ".part";
    try {
        write(temporary);
    } catch (...) {
        // The error_code overload does not throw, so the writer's own exception is the one passed
        // on.
        fs::remove(temporary, ec);
        throw;
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        // A separate code keeps the rename's message in ec for the error below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw ArtError("cannot write " + file.string() + ": " + ec.message());
    }
}

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    WriteAtomically(file, [&](const std::filesystem::path& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a late write failure shows in the stream state tested
        // next.
        out.close();
        if (!out) throw ArtError("cannot write " + temporary.string());
    });
}

}  // namespace keyrain::art
