// The entry points every backend folder defines: the desktop build links
// sdl/, a phone or web build links its own folder instead. Nothing else in
// the engine or the game names a backend. Ownership passes to the caller.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/app.h"
#include "platform/app/service_set.h"
#include "platform/app/window.h"
#include "platform/core/result.h"
#include "platform/render/font_rasteriser.h"
#include "platform/render/image_codec.h"
#include "platform/render/render_backend.h"

namespace keyrain::platform::backend {

// Every device service of a run: the player's store (SQLite under dataDir,
// in memory without one), real or recording audio and haptics, the device,
// the random generator, the image codec, the font rasteriser and the HTTPS
// client. Fails, saying why, only when the store cannot be opened.
Result<ServiceSet> CreateServices(const ServiceOptions& options);
// The window (titled options.title), or headless an offscreen picture of the options' size.
Result<std::unique_ptr<Window>> OpenWindow(const AppOptions& options);
// The folder the game's resources come from, with no window open; fails, saying where it
// looked, when there is none.
Result<std::filesystem::path> AssetDirectory();
// The folder the player's data lives in (the store file goes there).
std::filesystem::path DefaultDataDirectory();
// The folder for what the program keeps of its runs that is no progress: its log.
std::filesystem::path DefaultStateDirectory();

// Runs an app's frames: `frame` until it returns false, then `finish`, whose result is the exit
// code. The desktop does it all before returning that code; a browser returns at once (nullopt)
// and calls `frame` once per animation frame, so both must own what they use.
std::optional<int> DriveFrames(std::function<bool()> frame, std::function<int()> finish);

// Lets the host of a run (a browser page) ask the running game what the scripted session's
// queries tell, until its frames end. Nothing asks on the desktop.
void OfferQueries(std::function<std::string(std::string_view)> answer);

std::unique_ptr<ImageCodec> CreateImageCodec();
// Null when the font library cannot start (reported): labels then draw nothing.
std::unique_ptr<FontRasteriser> CreateFontRasteriser();
// A device drawing into a width x height picture in memory, needing no
// display (tests, benchmarks). Null with `error` set when it cannot start.
std::unique_ptr<RenderBackend> CreateOffscreenDevice(int width, int height, std::string& error);

}  // namespace keyrain::platform::backend
