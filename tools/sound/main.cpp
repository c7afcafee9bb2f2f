// keyrain-soundgen: renders every sound the game plays (the piano note bank, the effect
// sounds and the menu music) from our scores with a General MIDI sound font.
//
//   keyrain-soundgen --soundfont FILE.sf2 --effects effects.txt --music music.txt
//                    --out ASSET_DIR [--stamp FILE] [--jobs N]
//
// Writes ASSET_DIR/SoundNotes/<key>.wav, ASSET_DIR/Sfx/<clip>.wav and ASSET_DIR/Music/<clip>.wav.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "note_bank.h"
#include "parallel.h"
#include "score.h"
#include "shaping.h"
#include "synth.h"
#include "wav_file.h"

namespace keyrain::sound {
namespace {

namespace fs = std::filesystem;

// Effects and music share one house level; a clip's `level` moves it from there.
constexpr double kHouseLoudnessDb = -24.0;
constexpr double kClipCeilingDb = -3.0;
// The mixer holds every chunk as 48 kHz stereo 16-bit.
constexpr double kMixerBytesPerSecond = kSampleRate * 2 * 2;
// 1 MiB, checked before a score is read into memory.
constexpr std::uintmax_t kMaxScoreBytes = 1 << 20;

// Kept apart from other runtime errors so that main can add the usage text and exit with 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string soundFont;
    fs::path effects;
    fs::path music;
    fs::path out;
    std::optional<fs::path> stamp;
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

// Collects flag and value pairs first and checks them afterwards, so the flags may come in any
// order. A flag given twice keeps its last value.
Options ParseOptions(int argc, char** argv) {
    Options options;
    // The keys are views into argv, which outlives this map.
    std::map<std::string_view, std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        static constexpr std::string_view kFlags[] = {"--soundfont", "--effects", "--music",
                                                      "--out",       "--stamp",   "--jobs"};
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags)) {
            throw UsageError("unknown argument '" + std::string(flag) + "'");
        }
        if (i + 1 >= argc) throw UsageError(std::string(flag) + " needs a value");
        // The next argument is taken as the value whatever it looks like, even if it is itself a
        // flag name; the extra increment keeps the loop from reading it again.
        given[flag] = argv[++i];
    }
    auto required = [&](std::string_view flag) {
        const auto found = given.find(flag);
        if (found == given.end()) throw UsageError(std::string(flag) + " is required");
        return found->second;
    };
    options.soundFont = required("--soundfont");
    options.effects = required("--effects");
    options.music = required("--music");
    options.out = required("--out");
    if (given.contains("--stamp")) options.stamp = given["--stamp"];
    if (given.contains("--jobs")) {
        const std::string& jobs = given["--jobs"];
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(jobs, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // `used` is how many characters stoi consumed, so '4x' fails with 1 of 2. When stoi
        // throws, on an empty or huge number, value is still 0 and fails the range test.
        if (used != jobs.size() || value < 1 || value > 256) {
            throw UsageError("--jobs wants a count from 1 to 256, not '" + jobs + "'");
        }
        options.jobs = static_cast<unsigned>(value);
    }
    return options;
}

// Returns the file's bytes unchanged. Line ends are not translated; the parser treats '\r' as a
// blank.
std::string ReadScore(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) throw std::runtime_error(path.string() + ": cannot read: " + error.message());
    if (size > kMaxScoreBytes) throw std::runtime_error(path.string() + ": too large for a score");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the input stream, which fails if the file could not be opened. An empty file sets the
    // fail bit on `text` instead, so it comes back as an empty string and is left to the parser.
    if (!file) throw std::runtime_error(path.string() + ": cannot read");
    return text.str();
}

// One WAV file to produce. Piano notes and score clips are rendered alike; `note` only sorts them
// apart for the closing statistics.
struct Job {
    fs::path path;
    Clip clip;
    LevelPlan level;
    bool note = false;
};

void AddScore(const fs::path& score, const fs::path& folder, std::vector<Job>& jobs) {
    for (Clip& clip : ParseScore(ReadScore(score), score.string())) {
        // A clip with level 4 aims at -24 + 4 = -20 dB, while the ceiling stays at -3 dB whatever
        // the level.
        const LevelPlan level{kHouseLoudnessDb + clip.levelDb, kClipCeilingDb};
        // Built before the clip is moved into the job, because the move may empty its name.
        fs::path path = folder / (clip.name + ".wav");
        jobs.push_back({std::move(path), std::move(clip), level});
    }
}

// Lists the bank's 87 keys (21 to 107) and the clips of both scores. Nothing is rendered here, so
// a mistake in a score stops the run before any sound is written.
std::vector<Job> PlanJobs(const Options& options) {
    std::vector<Job> jobs;
    for (int pitch = kLowestNote; pitch <= kHighestNote; ++pitch) {
        jobs.push_back({options.out / "SoundNotes" / (std::to_string(pitch) + ".wav"),
                        NoteClip(pitch), kNoteLevel, true});
    }
    AddScore(options.effects, options.out / "Sfx", jobs);
    AddScore(options.music, options.out / "Music", jobs);
    // Longest first, so the music does not start last and hold everyone up.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        // A looping clip counts with its loop length, others with the end of their last note.
        // RunParallel hands out jobs in list order, which is what makes this sorting matter.
        return a.clip.loop.value_or(a.clip.End()) > b.clip.loop.value_or(b.clip.End());
    });
    return jobs;
}

// Goes from plan to folders to rendering to report; a failure in any step throws and skips the
// rest, the stamp included.
int Run(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    QuietSynthLog();
    const std::vector<Job> jobs = PlanJobs(options);
    const SoundFont font(options.soundFont);
    // Folders are made here, on one thread, so the workers below can open their files straight
    // away. One that exists already is no error.
    for (const Job& job : jobs) {
        std::error_code error;
        fs::create_directories(job.path.parent_path(), error);
        if (error)
            throw std::runtime_error(job.path.parent_path().string() + ": " + error.message());
    }

    // Sized up front: each job writes only its own element, so the workers need no lock and the
    // vector must not grow while they run.
    std::vector<double> seconds(jobs.size(), 0.0);
    RunParallel(jobs.size(), options.jobs, [&](std::size_t index) {
        const Job& job = jobs[index];
        Audio audio = Render(font, job.clip);
        Finish(job.clip, job.level, audio);
        WriteWav(job.path, audio);
        // Measured after Finish, so the statistics count the length that was written.
        seconds[index] = audio.Seconds();
    });

    double noteSeconds = 0.0;
    int notes = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].note) {
            noteSeconds += seconds[i];
            ++notes;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // At 192000 bytes a second, 174 s of notes come to 33.4 MB. The thread count is capped by the
    // number of jobs, as in RunParallel.
    std::printf(
        "keyrain-soundgen: %d notes (%.1f s, %.1f MB in the mixer), %zu clips, in %.1f s on %u "
        "threads\n",
        notes, noteSeconds, noteSeconds * kMixerBytesPerSecond / 1e6,
        jobs.size() - static_cast<std::size_t>(notes), wall,
        std::min<unsigned>(options.jobs, static_cast<unsigned>(jobs.size())));

    // Comes last: RunParallel rethrows a failed job, so a stamp is written only after each sound
    // has been.
    if (options.stamp) {
        std::ofstream stamp(*options.stamp, std::ios::trunc);
        stamp << "rendered " << jobs.size() << " sounds\n";
        // Closing flushes the buffer, so the test that follows also sees a write that failed late,
        // such as on a full disk.
        stamp.close();
        if (!stamp) throw std::runtime_error(options.stamp->string() + ": cannot write the stamp");
    }
    return 0;
}

}  // namespace
}  // namespace keyrain::sound

int main(int argc, char** argv) {
    try {
        // UsageError derives from std::runtime_error, so its handler has to stand before the
        // general one.
        return keyrain::sound::Run(keyrain::sound::ParseOptions(argc, argv));
    } catch (const keyrain::sound::UsageError& error) {
        std::fprintf(stderr,
                     "keyrain-soundgen: %s\nusage: keyrain-soundgen --soundfont FILE --effects "
                     "FILE --music FILE --out DIR [--stamp FILE] [--jobs N]\n",
                     error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "keyrain-soundgen: %s\n", error.what());
        return 1;
    }
}
