// The rendered sounds in the build's assets: formats, clean edges, headroom, matched loudness,
// the note bank's memory budget; and the score parser's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sound/score.h"
#include "support/wav_reader.h"

namespace keyrain {
namespace {

namespace fs = std::filesystem;
using testing::ReadWav;
using testing::Wav;

constexpr int kLowestNote = 21;
constexpr int kHighestNote = 107;
constexpr std::array<const char*, 24> kEffects = {
    "Click",    "ClickMenu",      "ClickPage", "ClickPlay", "ClickItem", "Unlock",
    "GoldUp",   "GoldNot",        "GoldShow",  "WinClap",   "CoinNote",  "Fail",
    "Receive",  "StarEnd",        "ScoreUp",   "StarLine",  "EndGame",   "CountStart",
    "CountEnd", "clipCountScore", "StarEG0",   "StarEG1",   "StarEG2",   "Metronome"};

// -60 dBFS: an edge this quiet cannot click.
constexpr int kSilence = 33;

double Dbfs(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

std::string NotePath(int key) {
    return "SoundNotes/" + std::to_string(key) + ".wav";
}

Wav Load(const std::string& relative) {
    std::string error;
    std::optional<Wav> wav = ReadWav(fs::path(KEYRAIN_TEST_ASSET_DIR) / relative, error);
    if (!wav) {
        ADD_FAILURE() << error;
        return {};
    }
    EXPECT_EQ(wav->sampleRate, 48000) << relative;
    EXPECT_EQ(wav->bitsPerSample, 16) << relative;
    EXPECT_GT(wav->Frames(), 0u) << relative;
    return *wav;
}

std::vector<Wav> LoadNotes() {
    std::vector<Wav> notes;
    for (int key = kLowestNote; key <= kHighestNote; ++key)
        notes.push_back(Load(NotePath(key)));
    return notes;
}

int Peak(const Wav& wav) {
    int peak = 0;
    for (std::int16_t s : wav.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// RMS of the loudest 100 ms, the measure the bank is levelled by: for a piano note, its attack.
double LoudestDbfs(const Wav& wav) {
    const std::size_t window = std::min<std::size_t>(wav.samples.size(), 4800);
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
        if (i >= window)
            sum -= static_cast<double>(wav.samples[i - window]) * wav.samples[i - window];
        loudest = std::max(loudest, sum);
    }
    return Dbfs(std::sqrt(loudest / static_cast<double>(window)));
}

TEST(SoundAssets, NotesAndEffectsHaveSilentEdges) {
    std::vector<std::string> files;
    for (int key = kLowestNote; key <= kHighestNote; ++key)
        files.push_back(NotePath(key));
    for (const char* effect : kEffects)
        files.push_back(std::string("Sfx/") + effect + ".wav");
    for (const std::string& file : files) {
        const Wav wav = Load(file);
        if (wav.samples.empty()) continue;
        // The bank is mono by design; an effect may be either.
        if (file.starts_with("SoundNotes/")) {
            EXPECT_EQ(wav.channels, 1) << file;
        } else {
            EXPECT_TRUE(wav.channels == 1 || wav.channels == 2) << file;
        }
        for (std::size_t c = 0; c < static_cast<std::size_t>(wav.channels); ++c) {
            EXPECT_LE(std::abs(wav.samples[c]), kSilence) << file << " starts with a click";
            EXPECT_LE(std::abs(wav.samples[wav.samples.size() - 1 - c]), kSilence)
                << file << " ends with a click";
        }
    }
}

TEST(SoundAssets, NotePeaksLeaveHeadroomForChords) {
    // Typical attacks reach about -12 dBFS; none may pass -10 dBFS, so four notes struck at
    // once plus the accompaniment stay clear of clipping in all but the rarest alignment.
    const int ceiling = static_cast<int>(32768 * std::pow(10.0, -10.0 / 20.0));
    std::vector<Wav> notes = LoadNotes();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_LE(Peak(notes[i]), ceiling) << NotePath(kLowestNote + static_cast<int>(i));
    }
}

TEST(SoundAssets, NoteLoudnessIsMatchedAcrossTheKeyboard) {
    // The normalisation is exact before 16-bit rounding; 1 dB is about the smallest step the ear
    // notices between neighbouring notes, and an unlevelled bank differs by 5 to 15 dB.
    const std::vector<Wav> notes = LoadNotes();
    std::vector<double> loudness;
    for (const Wav& note : notes)
        loudness.push_back(LoudestDbfs(note));
    std::vector<double> sorted = loudness;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (std::size_t i = 0; i < loudness.size(); ++i) {
        EXPECT_NEAR(loudness[i], median, 1.0) << NotePath(kLowestNote + static_cast<int>(i));
    }
}

TEST(SoundAssets, NoteBankFitsTheMixerBudget) {
    // The mixer holds every chunk as 48 kHz stereo 16-bit: 4 bytes a frame.
    const std::vector<Wav> notes = LoadNotes();
    double bytes = 0.0;
    for (const Wav& note : notes) {
        bytes += static_cast<double>(note.Frames()) * 4.0;
        EXPECT_LE(note.Seconds(), 2.5 + 1e-3);
    }
    EXPECT_LT(bytes, 40e6);
    // Low notes ring longer than high ones.
    EXPECT_GT(notes.front().Seconds(), 2.0);
    EXPECT_LT(notes.back().Seconds(), 1.6);
}

TEST(SoundAssets, CountScoreTickIsShorterThanItsRepeat) {
    // It repeats every 0.08 s during a count-up; under 60 ms each tick stands on its own.
    EXPECT_LT(Load("Sfx/clipCountScore.wav").Seconds(), 0.06);
}

TEST(SoundAssets, TheTimingClickIsMonoAndPeaksAtOnce) {
    // Mono sounds are the ones the mixer places on their sample; the player taps to the
    // onset, so the peak must come within the first 5 ms and the click be over in 60.
    const Wav click = Load("Sfx/Metronome.wav");
    ASSERT_EQ(click.channels, 1);
    const auto peakAt = std::max_element(click.samples.begin(), click.samples.end(),
                                         [](std::int16_t a, std::int16_t b) {
                                             return std::abs(int{a}) < std::abs(int{b});
                                         }) -
                        click.samples.begin();
    EXPECT_LT(peakAt, 240);
    EXPECT_LE(click.Seconds(), 0.06);
}

TEST(SoundAssets, MenuMusicLoopsWithoutAJump) {
    const Wav music = Load("Music/MainMusic.wav");
    ASSERT_EQ(music.channels, 2);
    EXPECT_GE(music.Seconds(), 40.0);
    EXPECT_LE(music.Seconds(), 90.0);
    // Across the seam the wave must bend no more sharply than it usually does inside: the
    // second difference there stays within the music's own 99th percentile. A loop cut off
    // while it rings lands well above the largest bend of the whole piece.
    const std::size_t frames = music.Frames();
    for (std::size_t c = 0; c < 2; ++c) {
        auto at = [&](std::size_t frame) {
            return static_cast<double>(music.samples[(frame % frames) * 2 + c]);
        };
        auto bend = [&](std::size_t frame) {
            return std::abs(at(frame + 2) - 2.0 * at(frame + 1) + at(frame));
        };
        std::vector<double> inside;
        for (std::size_t i = 0; i + 2 < frames; ++i)
            inside.push_back(bend(i));
        std::nth_element(inside.begin(), inside.begin() + inside.size() * 99 / 100, inside.end());
        const double usual = inside[inside.size() * 99 / 100];
        EXPECT_LE(bend(frames - 2), usual) << "channel " << c;
        EXPECT_LE(bend(frames - 1), usual) << "channel " << c;
    }
}

TEST(SoundScore, ReadsPitchNames) {
    struct Case {
        const char* word;
        std::optional<int> pitch;
    };
    const Case cases[] = {
        {"C4", 60},           {"F#5", 78},         {"Bb3", 58},           {"C-1", 0},
        {"G9", 127},          {"127", 127},        {"G#9", std::nullopt}, {"128", std::nullopt},
        {"H2", std::nullopt}, {"C", std::nullopt}, {"60x", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(sound::ParsePitch(c.word), c.pitch) << c.word;
}

TEST(SoundScore, FiguresFollowTheTempoAndAccents) {
    const auto clips = sound::ParseScore(
        "clip Test\n"
        "tempo 120            # half a second a beat\n"
        "figure up 0.5 1  2 1:2\n"
        "accent up 5 -5\n"
        "play 3 2 up 100 C4 E4\n",
        "test.txt");
    ASSERT_EQ(clips.size(), 1u);
    const std::vector<sound::Note> expected = {{3, 1.0, 0.5, 105, 64}, {3, 1.25, 1.0, 95, 60}};
    EXPECT_EQ(clips[0].notes, expected);
}

TEST(SoundScore, RejectsMalformedScoresNamingTheLine) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"note 0 0 1 100 C4\n", "test.txt:1:"},                         // before any clip
        {"clip A\nnote 0 0 1 100 H4\n", "test.txt:2:"},                 // not a pitch
        {"clip A\nnote 0 0 1 0 C4\n", "test.txt:2:"},                   // velocity 0
        {"clip A\nnote 0 nan 1 100 C4\n", "test.txt:2:"},               // not a finite number
        {"clip A\nnote 0 0 1 100\n", "test.txt:2:"},                    // no pitch
        {"clip A\nnote 0 0 1 100 C4\ntempo 90\n", "test.txt:3:"},       // tempo after notes
        {"clip A\nnote 0 0 1 100 C4\nclip A\n", "test.txt:3:"},         // same name twice
        {"clip ../evil\n", "test.txt:1:"},                              // unsafe file name
        {"\nclip A\nlevel -3\n", "test.txt:2:"},                        // a clip with no notes
        {"clip A\nfigure f 1 1 3\nplay 0 0 f 90 C4\n", "test.txt:3:"},  // index past the chord
        {"clip A\nnote 0 299 5 100 C4\n", "test.txt:2:"},               // far too long
        {"clip A\nbend 0 1\n", "test.txt:2:"},                          // unknown directive
    };
    for (const Case& c : cases) {
        try {
            sound::ParseScore(c.text, "test.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.where, 0), 0u)
                << c.text << " -> " << error.what();
        }
    }
}

}  // namespace
}  // namespace keyrain
