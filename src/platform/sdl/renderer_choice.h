// Which renderer a window gets. SDL's "accelerated" renderer is OpenGL even
// where the GL driver is itself a software rasteriser (Mesa's llvmpipe on a
// machine without a GPU): there it costs about 60 MB of compiler and driver
// and a thread per core to draw what SDL's own software renderer draws with
// none of that. So the accelerated renderer is tried only where a GPU can be
// there, and dropped when its GL driver turns out to draw in software (the
// driver then stays loaded: that case still pays for it, but draws lean).
#pragma once

#include <filesystem>
#include <string_view>

namespace keyrain::platform {

// True when `dev` (the device folder) holds a GPU's node: a DRM render node
// under dri/, or an NVIDIA card. A DRM card without a render node is only a
// display (the firmware's framebuffer, a virtual screen): GL there draws in
// software.
bool HasGpuDevice(const std::filesystem::path& dev);

// True for the GL_RENDERER string of a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

}  // namespace keyrain::platform
