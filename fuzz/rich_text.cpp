// Rich-text parsing and UTF-8 decoding take any bytes: every run must lie
// inside the input, tags must carry in-range values, and decoding must always
// advance and never read past the end.
#include "platform/text/rich_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyrain::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static std::vector<RichRun> runs;
    ParseRichText(text, runs);
    int depth = 0;
    for (const RichRun& run : runs) {
        switch (run.kind) {
            case RichRunKind::Text:
                if (run.text.empty() || run.text.data() < text.data() ||
                    run.text.data() + run.text.size() > text.data() + text.size())
                    std::abort();
                for (std::size_t i = 0; i < run.text.size();) {
                    const std::size_t before = i;
                    const char32_t c = NextCodePoint(run.text, i);
                    if (i <= before || i > run.text.size() || c > 0x10FFFF ||
                        (c >= 0xD800 && c <= 0xDFFF))
                        std::abort();
                }
                break;
            case RichRunKind::Sprite:
                if (run.value < 0 || run.value > kMaxRichSpriteIndex) std::abort();
                break;
            case RichRunKind::Size:
                if (run.value < 1 || run.value > kMaxRichSize) std::abort();
                ++depth;
                break;
            case RichRunKind::SizeEnd:
                if (--depth < 0) std::abort();  // only a size that is open can close
                break;
        }
    }
    return 0;
}
