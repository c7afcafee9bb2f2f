/*
 * Scales a chart's ticks to canvas units and builds the tile records in one pass: a tile's note
 * delays decide whether it is a double, its duration whether it is long, and its lane follows from
 * the lane before. That lane passes from record to record and on to the next call through xPosOld,
 * while the memory of a preceding double lasts for one call. Both arrays are reserved before the
 * pass, because the records point into the note array.
 */
#include "chart/tile_layout.h"

#include <string>

#include "platform/core/misuse.h"

namespace keyrain {

// Swaps the two lanes of the left pair or of the right pair. From -270 a double lands at -90 with
// its partner at 270, and the single after it returns to -270, clear of both.
std::int32_t LaneAfterDouble(std::int32_t xPosOld) {
    switch (xPosOld) {
        case kLaneX[0]:
            return kLaneX[1];
        case kLaneX[1]:
            return kLaneX[0];
        case kLaneX[2]:
            return kLaneX[3];
        default:
            return kLaneX[2];  // kLaneX[3], or 0 right after the app starts
    }
}

// Mirrors the previous lane across the centre, so the partner lies in the other pair from the
// double's own lane.
std::int32_t PartnerLaneOfDouble(std::int32_t xPosOld) {
    switch (xPosOld) {
        case kLaneX[0]:
            return kLaneX[3];
        case kLaneX[1]:
            return kLaneX[2];
        case kLaneX[2]:
            return kLaneX[1];
        default:
            return kLaneX[0];
    }
}

// The one writer of a run's arrays.
struct TileRunWriter {
    static std::vector<InfoDataTiles>& records(TileRun& run) { return run.records_; }
    static std::vector<std::int32_t>& notes(TileRun& run) { return run.notes_; }
};

namespace {
// Ticks to canvas units in single precision, truncated toward zero.
std::int32_t ToUnits(float f, std::int32_t ticks) {
    return static_cast<std::int32_t>(f * static_cast<float>(ticks));
}
}  // namespace

void GenerateTiles(const InfoDataSong& chart, const TileLayout& layout, std::int32_t& xPosOld,
                   platform::Random& random, TileRun& run) {
    const std::int32_t S = layout.S;
    const std::int32_t T = chart.tickPerTile;
    if (S <= 0 || S > kMaxTileHeight || T <= 0)
        platform::Misuse("GenerateTiles: the tile height " + std::to_string(S) + " is not in 1.." +
                         std::to_string(kMaxTileHeight) + " or tickPerTile " + std::to_string(T) +
                         " is not positive");
    const auto& entries = chart.lstTiles;
    const int N = static_cast<int>(entries.size());

    std::vector<InfoDataTiles>& out = TileRunWriter::records(run);
    std::vector<std::int32_t>& notes = TileRunWriter::notes(run);
    std::size_t withNotes = 0, noteCount = 0;
    for (const ChartEntry& entry : entries) {
        withNotes += entry.notes.empty() ? 0 : 1;
        noteCount += entry.notes.size();
    }
    out.clear();
    notes.clear();
    out.reserve(withNotes);
    // Two values per note is the exact total, so no resize below reallocates and leaves earlier
    // records' spans dangling.
    notes.reserve(2 * noteCount);
    const float f = static_cast<float>(S) / static_cast<float>(T);
    bool afterDouble = false;

    for (int k = 0; k < N; ++k) {
        const ChartEntry& entry = entries[static_cast<std::size_t>(k)];
        const std::int32_t startU = ToUnits(f, entry.start);
        // Heights and ends in 64 bits: a tile's end can pass 32 bits where its start does not.
        const std::int64_t durU = std::int64_t{entry.duration} * S / T;
        if (entry.notes.empty()) continue;

        // This record's keys, then its delays, at the end of the note array.
        const std::size_t n = entry.notes.size();
        const std::size_t first = notes.size();
        notes.resize(first + 2 * n);
        const std::span<std::int32_t> lstKey(notes.data() + first, n);
        const std::span<std::int32_t> lstAppear(notes.data() + first + n, n);
        int counted = 0;
        std::int32_t last = 0;
        bool candidate = false;
        for (std::size_t i = 0; i < n; ++i) {
            const ChartNote& note = entry.notes[i];
            const std::int32_t appearU = ToUnits(f, note.appear);
            // A note's appear counts from the chart's start when it lies past the tile's start;
            // otherwise it is taken as the delay itself.
            const std::int32_t offset = appearU > startU ? appearU - startU : appearU;
            const std::int32_t delay = offset > 4 ? offset : 0;
            // Counts changes among the nonzero delays: 0, 90, 90 gives 1, while 90, 120, 90 gives
            // 3.
            if (delay != 0 && delay != last) {
                ++counted;
                if (delay <= S / 2) candidate = candidate || durU <= S + 5;
                last = delay;
            }
            lstKey[i] = note.id;
            lstAppear[i] = delay;
        }
        // A double needs exactly one later moment, at most half a tile after the tap, and is never
        // long.
        const bool isDouble = candidate && counted == 1;

        std::int64_t length = S;
        bool isLong = false;
        if (durU > S + 5) {
            isLong = true;
            length = durU;
            if (k + 1 < N) {
                const std::int64_t nextU =
                    ToUnits(f, entries[static_cast<std::size_t>(k) + 1].start);
                // A long tile ending less than a quarter tile before the next start, or past it,
                // is fitted to that start. With S = 400, start 0 and next start 1050, a height of
                // 1000 becomes 1050.
                if (startU + durU > nextU - S / 4) length = nextU - startU;
            }
        }

        std::int32_t lane;
        std::int32_t partner = 0;
        if (isDouble) {
            lane = LaneAfterDouble(xPosOld);
            partner = PartnerLaneOfDouble(xPosOld);
            afterDouble = true;
        } else if (afterDouble) {
            lane = LaneAfterDouble(xPosOld);
            afterDouble = false;
        } else {
            // Draws again until the lane differs from the last one.
            do {
                lane = kLaneX[static_cast<std::size_t>(random.Range(0, kLaneCount))];
            } while (lane == xPosOld);
        }
        xPosOld = lane;

        out.emplace_back(lane, startU, static_cast<std::int32_t>(length), lstKey, lstAppear,
                         isDouble, partner, isLong);
        if (layout.onTile) layout.onTile(out.back());
        // k counts entries, so those without notes leave jumps in the progress.
        if (layout.onProgress) layout.onProgress(k, N);
    }
}

}  // namespace keyrain
