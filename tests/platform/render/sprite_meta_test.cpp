// A picture's sidecar, read against its size: what each member gives, and the message for each
// kind of fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/sprite.h"

namespace keyrain::platform {
namespace {

// The limits in the tables below follow from this one picture, 100 wide and 50 high. A border with
// left 50 and right 51 needs 101 and fails, while 40 and 60 fit exactly; an icon at x 99.5 with
// width 1 ends at 100.5 and is outside.
constexpr int kWidth = 100;
constexpr int kHeight = 50;

// Keeps the message next to the result, so that a test that expects success can print why the read
// failed, and one that expects failure can compare the text.
struct Read {
    bool ok = false;
    SpriteMeta meta;
    std::string error;
};

// A new Read for each text means that no member or message is carried over from the case before.
Read ReadMeta(const std::string& json) {
    Read r;
    r.ok = ParseSpriteMeta(json, kWidth, kHeight, r.meta, r.error);
    return r;
}

// Compares exactly, without a tolerance. That holds here because the fractions in the table, such
// as 10.5, have an exact binary form.
bool Same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(SpriteMeta, ReadsEachMemberInAnyOrderAndKeepsTheLastOfARepeatedOne) {
    // A field left out of a case stands for the value expected when the text lacks that member: a
    // zero border, no icons and a scale of 1.
    struct Case {
        std::string json;
        SpriteBorder border;
        std::vector<Rect> icons;
        float pixelsPerUnit = 1;
    };
    // A repeated member is judged by its last value alone, so a border of "x" or a scale of -1
    // does no harm when a good one follows. Two icon lists are not joined either: the second
    // replaces the first.
    for (const Case& c : {
             Case{"{}", {}, {}},
             Case{" \n{\"unknown\": [1, {\"x\": null}], \"other\": \"\\u00e9\"}\t", {}, {}},
             Case{R"({"border": [1, 2, 3, 4]})", {1, 2, 3, 4}, {}},
             Case{R"({"border": [0.5, 0, 1e1, 2.5e1]})", {0.5f, 0, 10, 25}, {}},
             // The border may take the whole picture, not more.
             Case{R"({"border": [40, 20, 60, 30]})", {40, 20, 60, 30}, {}},
             Case{R"({"pixelsPerUnit": 2, "icons": [[0, 0, 100, 50], [10.5, 5, 1, 2]],
                      "border": [0, 0, 0, 0]})",
                  {},
                  {{0, 0, 100, 50}, {10.5f, 5, 1, 2}},
                  2},
             Case{R"({"icons": []})", {}, {}},
             Case{R"({"pixelsPerUnit": 1000})", {}, {}, 1000},
             Case{R"({"pixelsPerUnit": 0.25})", {}, {}, 0.25f},
             Case{R"({"border": "x", "border": [1, 1, 1, 1], "pixelsPerUnit": -1,
                      "pixelsPerUnit": 4})",
                  {1, 1, 1, 1},
                  {},
                  4},
             Case{R"({"icons": [[0, 0, 1, 1]], "icons": [[2, 2, 3, 3]]})", {}, {{2, 2, 3, 3}}},
             // A number too small for a double is a zero; a NUL byte ends the text.
             Case{R"({"border": [1e-400, 0, -0, 0]})", {}, {}},
             Case{"{}" + std::string("\0 x", 3), {}, {}},
             Case{"\xef\xbb\xbf{\"pixelsPerUnit\": 3}", {}, {}, 3},
         }) {
        const Read r = ReadMeta(c.json);
        // Stops at the first text that is refused, since the comparisons below would only describe
        // a meta that was not read.
        ASSERT_TRUE(r.ok) << c.json << ": " << r.error;
        // Compares by value, so the -0 and the 1e-400 in the table both match a plain zero here;
        // the sign of a zero is not checked.
        EXPECT_EQ(r.meta.border, c.border) << c.json;
        EXPECT_EQ(r.meta.pixelsPerUnit, c.pixelsPerUnit) << c.json;
        // The sizes must agree before the loop, which indexes both lists up to the expected count
        // and would run past the end of a shorter result.
        ASSERT_EQ(r.meta.icons.size(), c.icons.size()) << c.json;
        for (std::size_t i = 0; i < c.icons.size(); ++i)
            EXPECT_TRUE(Same(r.meta.icons[i], c.icons[i])) << c.json << " icon " << i;
    }
}

// Each text breaks one rule, apart from the last two, which break several to fix the order of
// judging. A fault in the JSON itself is reported without a member name, even when it lies inside
// a known member, as with 1e999 in an icon.
TEST(SpriteMeta, NamesTheMemberAtFault) {
    struct Case {
        std::string json;
        std::string error;
    };
    // One message covers a wrong type, a wrong count and a number out of range. A single side of
    // 1000001 gets this one too and not the message about the picture's size, so the numbers are
    // judged one by one before their sums.
    const std::string border = "member \"border\": expected [left, bottom, right, top] of pixels";
    const std::string ppu = "member \"pixelsPerUnit\": expected a positive number";
    // Element numbers in the messages count from 0: with two good icons ahead of it, the bad one
    // is element 2. A scale of 1e-400 reads as zero and so fails as not positive, whereas 1e400
    // makes the whole text fail as JSON.
    for (const Case& c : {
             // Not a JSON object at all.
             Case{"", "not a JSON object"},
             Case{"[]", "not a JSON object"},
             Case{"null", "not a JSON object"},
             Case{"{", "not a JSON object"},
             Case{R"({"border": [1, 2, 3, 4],})", "not a JSON object"},
             Case{R"({} {})", "not a JSON object"},
             Case{R"({"x": 1e400})", "not a JSON object"},
             Case{R"({"icons": [[0, 0, 1, 1e999]]})", "not a JSON object"},
             Case{R"({"x": "\ud800"})", "not a JSON object"},
             Case{"{\"x\": \"\xff\"}", "not a JSON object"},
             Case{std::string("\0{}", 3), "not a JSON object"},
             // The border.
             Case{R"({"border": [1, 2, 3]})", border},
             Case{R"({"border": [1, 2, 3, 4, 5]})", border},
             Case{R"({"border": {"left": 1}})", border},
             Case{R"({"border": null})", border},
             Case{R"({"border": [1, 2, 3, "4"]})", border},
             Case{R"({"border": [1, 2, 3, null]})", border},
             Case{R"({"border": [-1, 0, 0, 0]})", border},
             Case{R"({"border": [0, -0.5, 0, 0]})", border},
             Case{R"({"border": [0, 0, 1000001, 0]})", border},
             Case{R"({"border": [0, 0, 0, [1]]})", border},
             Case{R"({"border": [1, 1, 1, 1], "border": [1, 1, 1]})", border},
             Case{R"({"border": [50, 0, 51, 0]})",
                  "member \"border\": wider or taller than the picture"},
             Case{R"({"border": [0, 25, 0, 26]})",
                  "member \"border\": wider or taller than the picture"},
             // The icons.
             Case{R"({"icons": {}})", "member \"icons\": expected an array of [x, y, w, h]"},
             Case{R"({"icons": [0, 0, 1, 1]})",
                  "member \"icons\" element 0: expected [x, y, w, h] with a positive size"},
             Case{R"({"icons": [[0, 0, 1, 1], [0, 0, 0, 1]]})",
                  "member \"icons\" element 1: expected [x, y, w, h] with a positive size"},
             Case{R"({"icons": [[0, 0, 1, -0]]})",
                  "member \"icons\" element 0: expected [x, y, w, h] with a positive size"},
             Case{R"({"icons": [[-1, 0, 1, 1]]})",
                  "member \"icons\" element 0: expected [x, y, w, h] with a positive size"},
             Case{R"({"icons": [[0, 0, 1, 1], [0, 0, 1, 1], [99.5, 0, 1, 1]]})",
                  "member \"icons\" element 2: outside the picture"},
             Case{R"({"icons": [[0, 49, 1, 2]]})",
                  "member \"icons\" element 0: outside the picture"},
             // The scale.
             Case{R"({"pixelsPerUnit": 0})", ppu},
             Case{R"({"pixelsPerUnit": -1})", ppu},
             Case{R"({"pixelsPerUnit": 1000.5})", ppu},
             Case{R"({"pixelsPerUnit": "2"})", ppu},
             Case{R"({"pixelsPerUnit": null})", ppu},
             Case{R"({"pixelsPerUnit": [2]})", ppu},
             Case{R"({"pixelsPerUnit": 1e-400})", ppu},
             // Members are judged border, icons, scale, whatever their order in the text.
             Case{R"({"pixelsPerUnit": 0, "icons": 1, "border": 1})", border},
             Case{R"({"pixelsPerUnit": 0, "icons": 1})",
                  "member \"icons\": expected an array of [x, y, w, h]"},
         }) {
        const Read r = ReadMeta(c.json);
        EXPECT_FALSE(r.ok) << c.json;
        // The whole message is compared, not a part of it, so a change of wording in the parser
        // has to be made in this table as well.
        EXPECT_EQ(r.error, c.error) << c.json;
    }
}

}  // namespace
}  // namespace keyrain::platform
