// The blitter's landing loops again, compiled for AVX2 (eight pixels a step);
// the blitter runs them only on a CPU that has it.
#include "platform/sdl/soft_blit_land.h"

namespace keyrain::platform {

const LandLoops& WideLandLoops() {
#if defined(__AVX2__)
    static const LandLoops loops = MakeLandLoops();
    return loops;
#else
    return OwnLandLoops();  // built without AVX2
#endif
}

}  // namespace keyrain::platform
