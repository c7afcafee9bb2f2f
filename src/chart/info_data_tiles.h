// One generated tile of a run and the record of a whole chart.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace keyrain {

// The tile object that shows a record refers to its two lists (never copies them): they are
// spans into the note array of the record's TileRun.
class InfoDataTiles {
public:
    InfoDataTiles(std::int32_t xPos_, std::int32_t yPos_, std::int32_t duration_,
                  std::span<const std::int32_t> lstKey_, std::span<const std::int32_t> lstAppear_,
                  bool isDouble_, std::int32_t xPosDouble_, bool isLongNotes_)
        : xPos(xPos_),
          yPos(yPos_),
          duration(duration_),
          lstKey(lstKey_),
          lstAppear(lstAppear_),
          isDouble(isDouble_),
          xPosDouble(xPosDouble_),
          isLongNotes(isLongNotes_) {}

    std::int32_t xPos;                        // lane: -270, -90, 90 or 270
    std::int32_t yPos;                        // bottom edge inside the column, canvas units
    std::int32_t duration;                    // height, canvas units
    std::span<const std::int32_t> lstKey;     // note numbers, chart order
    std::span<const std::int32_t> lstAppear;  // delay per note in canvas units; 0 = at the tap
    bool isDouble;
    std::int32_t xPosDouble;  // partner lane; 0 when not a double
    bool isLongNotes;
};

// A chart laid out: its records and one array holding every record's keys, then its delays, so a
// run of any length costs two allocations. The records point into the array, so a run moves but
// is never copied; it is filled by GenerateTiles, which reserves both first.
class TileRun {
public:
    TileRun() = default;
    TileRun(TileRun&&) = default;
    TileRun& operator=(TileRun&&) = default;
    TileRun(const TileRun&) = delete;
    TileRun& operator=(const TileRun&) = delete;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const InfoDataTiles& operator[](std::size_t i) const { return records_[i]; }
    const InfoDataTiles& at(std::size_t i) const { return records_.at(i); }
    const InfoDataTiles& front() const { return records_.front(); }
    const InfoDataTiles& back() const { return records_.back(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    // Empties the run, keeping its room for the next layout.
    void clear() {
        records_.clear();
        notes_.clear();
    }

private:
    friend struct TileRunWriter;
    std::vector<InfoDataTiles> records_;
    std::vector<std::int32_t> notes_;
};

// A chart's tile entry as written in the file, in ticks.
struct ChartNote {
    std::int32_t id = 0;
    std::int32_t appear = 0;
    friend bool operator==(const ChartNote&, const ChartNote&) = default;
};

// A tile's notes: up to kInline are held in place (a tile seldom has more), so reading a chart
// allocates nothing per tile; more move to the heap.
class ChartNotes {
public:
    static constexpr std::size_t kInline = 4;
    using value_type = ChartNote;
    using iterator = ChartNote*;
    using const_iterator = const ChartNote*;

    ChartNotes() = default;
    ChartNotes(std::initializer_list<ChartNote> notes) { assign(notes.begin(), notes.end()); }
    ChartNotes(const ChartNotes& other) { assign(other.begin(), other.end()); }
    ChartNotes(ChartNotes&& other) noexcept { Take(other); }
    ChartNotes& operator=(const ChartNotes& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    ChartNotes& operator=(ChartNotes&& other) noexcept {
        if (this != &other) {
            heap_.reset();
            Take(other);
        }
        return *this;
    }
    ~ChartNotes() = default;

    void assign(const ChartNote* first, const ChartNote* last) {
        const auto n = static_cast<std::size_t>(last - first);
        size_ = 0;
        reserve(n);
        std::copy(first, last, data());
        size_ = n;
    }
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        auto bigger = std::make_unique<ChartNote[]>(n);
        std::copy(begin(), end(), bigger.get());
        heap_ = std::move(bigger);
        capacity_ = n;
    }
    void push_back(const ChartNote& note) {
        if (size_ == capacity_) reserve(2 * capacity_);
        data()[size_++] = note;
    }
    void clear() { size_ = 0; }

    ChartNote* data() { return heap_ ? heap_.get() : inline_.data(); }
    const ChartNote* data() const { return heap_ ? heap_.get() : inline_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ChartNote& operator[](std::size_t i) { return data()[i]; }
    const ChartNote& operator[](std::size_t i) const { return data()[i]; }
    ChartNote* begin() { return data(); }
    ChartNote* end() { return data() + size_; }
    const ChartNote* begin() const { return data(); }
    const ChartNote* end() const { return data() + size_; }

    friend bool operator==(const ChartNotes& a, const ChartNotes& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Takes `other`'s notes, leaving it empty; this one holds no heap block.
    void Take(ChartNotes& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
        } else {
            std::copy(other.begin(), other.end(), inline_.data());
            capacity_ = kInline;
        }
        size_ = other.size_;
        other.size_ = 0;
        other.capacity_ = kInline;
    }

    std::array<ChartNote, kInline> inline_{};
    std::unique_ptr<ChartNote[]> heap_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
};

struct ChartEntry {
    std::int32_t start = 0;
    std::int32_t duration = 0;
    ChartNotes notes;
    friend bool operator==(const ChartEntry&, const ChartEntry&) = default;
};

// The decoded chart file.
struct InfoDataSong {
    InfoDataSong() = default;
    InfoDataSong(std::int32_t bmp_, std::int32_t tickPerTile_, std::string author_,
                 std::vector<ChartEntry> lstTiles_)
        : bmp(bmp_),
          tickPerTile(tickPerTile_),
          author(std::move(author_)),
          lstTiles(std::move(lstTiles_)) {}

    std::int32_t bmp = 0;  // the chart's "bpm"; informational
    std::int32_t tickPerTile = 0;
    std::string author;
    std::vector<ChartEntry> lstTiles;
    friend bool operator==(const InfoDataSong&, const InfoDataSong&) = default;
};

}  // namespace keyrain
