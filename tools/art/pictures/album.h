#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "artkit/canvas.h"
#include "artkit/image.h"
#include "artkit/sidecar.h"
#include "artkit/text.h"

namespace keyrain::art {

struct Picture {
    std::string name;  // resource path under Art/, without extension
    Image image;
    PictureMeta meta;
};

// Collects finished pictures in drawing order and checks each as it arrives.
class Album {
public:
    explicit Album(TextRenderer& text) : text_(text) {}

    TextRenderer& Text() { return text_; }
    // Throws ArtError for a malformed or repeated name or metadata that does not fit.
    void Add(std::string name, const Canvas& canvas, PictureMeta meta = {});
    // Moves another album's pictures to the end of this one.
    void Append(Album&& other);
    const std::vector<Picture>& Pictures() const { return pictures_; }

private:
    TextRenderer& text_;
    std::vector<Picture> pictures_;
};

// Every picture of the game, group by group.
void DrawTheme(Album& album, int theme);
void DrawThemeShared(Album& album);
void DrawClearTheme(Album& album);
// The look of a missed key, shared by every theme.
void DrawMissKey(Album& album);
void DrawRatingWords(Album& album);
void DrawPlayField(Album& album);
void DrawParticles(Album& album);
void DrawSheets(Album& album);
void DrawAvatars(Album& album);
void DrawInterface(Album& album);
void DrawIcons(Album& album);
void DrawLogo(Album& album);
// Draws the groups on parallel threads; the album's order stays the same every run.
void DrawEverything(Album& album);

// Writes <dir>/<name>.png and, when there is metadata, <dir>/<name>.json.
void WriteAlbum(const Album& album, const std::filesystem::path& dir);

}  // namespace keyrain::art
