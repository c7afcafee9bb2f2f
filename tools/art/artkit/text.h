#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "artkit/canvas.h"

struct _TTF_Font;

namespace keyrain::art {

// Rasterises text with SDL_ttf into coverage masks. Owns the TTF session; one per
// program (SDL_ttf keeps global state). Safe to share between threads: rendering is
// serialised, it is a small part of the work.
class TextRenderer {
public:
    explicit TextRenderer(std::filesystem::path fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Coverage of UTF-8 text at a pixel size, one line box high. With an outline of o
    // pixels the mask grows by o on every side: draw it o up and left of the plain text
    // to line the two up.
    Mask Render(std::string_view utf8, int pixelSize, int outline = 0);

private:
    _TTF_Font* Font(int pixelSize);

    std::mutex mutex_;
    std::filesystem::path fontFile_;
    std::map<int, _TTF_Font*> fonts_;
};

}  // namespace keyrain::art
