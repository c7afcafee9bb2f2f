/*
 * Gathers the game's pictures in memory and writes them out as PNG files with optional JSON
 * sidecars. DrawEverything gives each drawing group its own thread and its own Album, so Add needs
 * no lock; once the threads are done it merges the parts in a fixed order. WriteAlbum then works
 * from the merged album alone.
 */
#include "pictures/album.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <future>

#include "artkit/error.h"
#include "artkit/files.h"
#include "pictures/style.h"

namespace keyrain::art {
namespace {

// Names become file paths: plain segments of letters, digits and underscores only.
bool ValidName(const std::string& name) {
    // A leading slash would make dir / name discard dir, and dots are refused below, so ".."
    // cannot lead out of the output folder. "Sheets/Avatars" passes, "a//b" does not.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find("//") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '/';
    });
}

}  // namespace

void Album::Add(std::string name, const Canvas& canvas, PictureMeta meta) {
    if (!ValidName(name)) throw ArtError("bad picture name '" + name + "'");
    for (const Picture& p : pictures_) {
        if (p.name == name) throw ArtError("picture '" + name + "' drawn twice");
    }
    try {
        CheckFits(meta, canvas.Width(), canvas.Height());
    } catch (const ArtError& e) {
        // CheckFits is not given the name, so it is put in front here to tell which picture
        // failed.
        throw ArtError(name + ": " + e.what());
    }
    pictures_.push_back({std::move(name), ToImage(canvas), std::move(meta)});
}

void Album::Append(Album&& other) {
    for (Picture& p : other.pictures_) {
        // Add in a part sees only that part's names; a clash between two groups first shows up
        // here.
        for (const Picture& mine : pictures_) {
            if (mine.name == p.name) throw ArtError("picture '" + p.name + "' drawn twice");
        }
        pictures_.push_back(std::move(p));
    }
    other.pictures_.clear();
}

void DrawEverything(Album& album) {
    std::vector<std::function<void(Album&)>> groups;
    groups.reserve(kThemeCount + 11);  // the themes, then the shared groups below
    for (int t = 0; t < kThemeCount; ++t) {
        // t is captured by value because the job runs after the loop has moved on.
        groups.emplace_back([t](Album& a) { DrawTheme(a, t); });
    }
    for (auto group :
         {DrawClearTheme, DrawMissKey, DrawRatingWords, DrawThemeShared, DrawPlayField,
          DrawParticles, DrawSheets, DrawAvatars, DrawInterface, DrawIcons, DrawLogo}) {
        groups.emplace_back(group);
    }
    // Sized once up front: the threads hold references into this vector, so it must not grow while
    // they run.
    std::vector<Album> parts(groups.size(), Album(album.Text()));
    std::vector<std::future<void>> jobs;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        jobs.push_back(std::async(std::launch::async, groups[i], std::ref(parts[i])));
    }
    // Wait for every job before rethrowing, so no thread outlives the albums.
    std::exception_ptr failure;
    for (auto& job : jobs) {
        try {
            job.get();
        } catch (...) {
            // Keeps the first failure in group order, which need not be the first in time.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    for (Album& part : parts)
        album.Append(std::move(part));
}

void WriteAlbum(const Album& album, const std::filesystem::path& dir) {
    for (const Picture& p : album.Pictures()) {
        const std::filesystem::path base = dir / p.name;
        // concat extends the last path segment, where / would start a new one. It changes the path
        // in place, hence the copy of base.
        SavePng(p.image, std::filesystem::path(base).concat(".png"));
        const std::filesystem::path sidecar = std::filesystem::path(base).concat(".json");
        if (!p.meta.Empty()) {
            WriteTextFile(sidecar, SidecarJson(p.meta));
        } else {
            // A picture that lost its metadata must not keep a stale sidecar.
            std::error_code ignored;
            std::filesystem::remove(sidecar, ignored);
        }
    }
}

}  // namespace keyrain::art
