// A note length written as a fraction of a whole note: "1/8" is an eighth, "3/8" a dotted
// quarter.
#pragma once

#include <string>
#include <string_view>

namespace keyrain::chart {

struct NoteValue {
    int numerator = 1;
    int denominator = 4;

    // Throws Error unless the value is a whole number of ticks at this resolution.
    int Ticks(int ticksPerQuarter) const;
    std::string ToString() const;
};

// "N/D" with 1 <= N <= 64 and D a power of two up to 128. Throws Error otherwise.
NoteValue ParseNoteValue(std::string_view text);

}  // namespace keyrain::chart
