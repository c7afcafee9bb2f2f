/*
 * Checks the two ways a real GPU is told from software drawing: HasGpuDevice by the device nodes
 * under a folder, IsSoftwareRasteriser by the renderer's name. Neither check needs graphics
 * hardware, as the folders are temporary and the names plain strings.
 */
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "support/temp_dir.h"

namespace keyrain::platform {
namespace {

TEST(RendererChoice, AGpuIsARenderNodeOrAnNvidiaCardNotADisplayAlone) {
    const struct {
        const char* what;
        std::initializer_list<const char*> nodes;
        bool gpu;
    } cases[] = {
        {"no device at all", {}, false},
        {"the firmware's framebuffer only", {"dri/card0"}, false},
        {"a GPU driven by Mesa", {"dri/card0", "dri/renderD128"}, true},
        {"NVIDIA's own driver", {"nvidia0", "nvidiactl"}, true},
    };
    for (const auto& c : cases) {
        testing::TempDir dev;
        // Made for every case, since ofstream creates no missing parent folder and the dri nodes
        // would silently not appear.
        std::filesystem::create_directories(dev.path() / "dri");
        // The nodes are ordinary one-byte files, so detection has to work from their paths, not
        // their device type.
        for (const char* node : c.nodes)
            std::ofstream(dev.path() / node).put('\0');
        EXPECT_EQ(HasGpuDevice(dev.path()), c.gpu) << c.what;
    }
    EXPECT_FALSE(HasGpuDevice("/no/such/device/folder"));
}

TEST(RendererChoice, MesasAndWindowsSoftwareRasterisersAreToldFromGpus) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"SWR (LLVM 12.0.0, 256 bits)", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    // LLVM in a name doesn't settle it: the llvmpipe and AMD strings both contain it, yet the AMD
    // one must count as a GPU.
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

}  // namespace
}  // namespace keyrain::platform
