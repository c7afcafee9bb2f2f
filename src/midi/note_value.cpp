/*
 * Parses note lengths such as 3/8, prints them, and converts them to ticks, refusing any that
 * would need rounding.
 */
#include "midi/note_value.h"

#include <bit>
#include <charconv>

#include "midi/error.h"

namespace keyrain::chart {
namespace {

// The number must take up the whole text, so "8x" fails, as do a leading space and a plus sign.
bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int NoteValue::Ticks(int ticksPerQuarter) const {
    // A whole note is four quarters: 3/8 at 480 ticks gives 4 * 480 * 3 = 5760, and 5760 / 8 =
    // 720.
    const long long whole = 4LL * ticksPerQuarter * numerator;
    if (whole % denominator != 0) {
        throw Error("a note value of " + ToString() + " is not a whole number of ticks at " +
                    std::to_string(ticksPerQuarter) + " ticks per quarter");
    }
    return static_cast<int>(whole / denominator);
}

std::string NoteValue::ToString() const {
    return std::to_string(numerator) + "/" + std::to_string(denominator);
}

NoteValue ParseNoteValue(std::string_view text) {
    const auto slash = text.find('/');
    NoteValue v;
    // Splits at the first slash, so in "1/8/2" the second part is "8/2" and fails as a number.
    if (slash == std::string_view::npos || !ParseInt(text.substr(0, slash), v.numerator) ||
        !ParseInt(text.substr(slash + 1), v.denominator) || v.numerator < 1 || v.numerator > 64 ||
        v.denominator < 1 || v.denominator > 128 ||
        !std::has_single_bit(static_cast<unsigned>(v.denominator))) {
        throw Error("\"" + std::string(text) +
                    "\" is not a note value such as 1/8 (a count over a power of two)");
    }
    return v;
}

}  // namespace keyrain::chart
