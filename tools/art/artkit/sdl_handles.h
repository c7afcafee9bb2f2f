/*
 * Gives SDL surfaces an owning pointer, so they are freed on early returns and exceptions.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace keyrain::art {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace keyrain::art
