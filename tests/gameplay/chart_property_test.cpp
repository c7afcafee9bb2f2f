// Charts drawn at random across every value the reader takes (and just past its bounds): each one
// is either refused with a message or, played by autoplay, reaches its results within a time set
// by its length. KEYRAIN_CHART_CHARTS sets how many (default 3000), KEYRAIN_CHART_SEED the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "chart/chart_reader.h"
#include "gameplay/auto_play.h"
#include "play_ui/scene_end_game.h"
#include "scene/play_field.h"
#include "shell/message_box.h"
#include "support/game/game_fixture.h"

namespace keyrain {
namespace {

// Held in 64 bits so that a sum such as start plus gap can pass the limit and be compared with it
// without overflowing.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Unset and empty both give the fallback; text that does not begin with a number reads as 0.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Every choice is drawn from one generator, so a seed fixes the whole run of charts, and one more
// draw anywhere changes all that follow. The standard leaves the distributions' methods open, so
// another library may draw other charts from the same seed.
class ChartDraw {
public:
    explicit ChartDraw(std::uint64_t seed) : rng_(seed) {}

    // A chart, with its length in tiles of its own tickPerTile (for the time bound).
    std::vector<testing::TestTile> Draw(std::int64_t& T, double& tiles) {
        T = TickPerTile();
        std::vector<testing::TestTile> out;
        // One chart in fifty is empty. Of the rest, one in ten may have up to 60 tiles and the
        // others up to 14, which keeps most runs short.
        const int n = Chance(0.02) ? 0 : Uniform(1, Chance(0.1) ? 60 : 14);
        std::int64_t start = Chance(0.8) ? 0 : Uniform64(0, std::min(kInt32Max, T * 64));
        // Later gaps are added to this, so a chart can begin below zero and still end above it.
        if (Chance(0.01)) start = -Uniform64(1, T);
        for (int k = 0; k < n; ++k) {
            if (k > 0) start += Gap(T);
            // A start past the limit would not fit the int it is cast to, so the chart ends early
            // with fewer than n tiles.
            if (start > kInt32Max) break;
            testing::TestTile tile{static_cast<int>(start), static_cast<int>(Duration(T)), {}};
            const int notes = Chance(0.1) ? 0 : Uniform(1, 4);
            for (int j = 0; j < notes; ++j)
                tile.notes.emplace_back(Uniform(0, 127), static_cast<int>(Appear(T, start)));
            out.push_back(std::move(tile));
        }
        // The end of the last tile, in tiles: with T 100, a last start of 300 and a duration of
        // 100 give 3 + 1 = 4. A duration of -1 can bring it just below zero, which the caller's
        // bound allows for.
        tiles = out.empty() || out.back().start < 0
                    ? 0
                    : static_cast<double>(out.back().start) / static_cast<double>(T) +
                          static_cast<double>(out.back().duration) / static_cast<double>(T);
        return out;
    }

private:
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::int64_t Uniform64(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
    }
    // Spread evenly over the powers of two from 1 to 2^31 - 1.
    std::int64_t LogUniform(std::int64_t hi) {
        // The exponent is what is drawn evenly: 10.5 gives 1448. The clamp guards the top end,
        // where rounding in log2 and exp2 could pass hi.
        const double x = std::uniform_real_distribution<double>(0, std::log2(double(hi)))(rng_);
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::exp2(x)), 1, hi);
    }
    std::int64_t TickPerTile() {
        // One draw in ten takes the largest value, one a tiny one from 1 to 8, three a usual one,
        // and the remaining half any size.
        switch (Uniform(0, 9)) {
            case 0:
                return kInt32Max;
            case 1:
                return Uniform(1, 8);
            case 2:
            case 3:
            case 4:
                return std::int64_t{24} << Uniform(0, 5);  // the usual 24 .. 768
            default:
                return LogUniform(kInt32Max);
        }
    }
    // The ticks from one start to the next: across the whole range, its edges included.
    std::int64_t Gap(std::int64_t T) {
        // Odd gaps are kept rare because a single bad one refuses the whole chart. A gap of 0
        // comes once in 200 draws, yet a chart of 14 tiles has 13 gaps and so meets one about 6%
        // of the time. Three draws in four fall in the last range.
        const int roll = Uniform(0, 199);
        if (roll < 1) return 0;
        // T / 8 is 0 for T below 8, and a distribution needs its upper bound no lower than its
        // lower one.
        if (roll < 3) return Uniform64(1, std::max<std::int64_t>(1, T / 8));
        if (roll < 5) return Uniform64(1, 20);
        if (roll < 9) return Uniform64(T / 8, T);
        // Just below, at and just above half a tile. With T 1 this can be -1, a start before the
        // last one.
        if (roll < 13) return T / 2 + Uniform(-1, 1);
        if (roll < 14) return 256 * T + Uniform(0, 1);
        if (roll < 18) return Uniform64(T, 256 * T);
        if (roll < 50) return Uniform64(T / 2, T);
        return Uniform64(T, 3 * T);
    }
    std::int64_t Duration(std::int64_t T) {
        switch (Uniform(0, 9)) {
            case 0:
                return 0;
            case 1:
                return Uniform64(0, 256 * T + 1);
            case 2:
                return Uniform64(T, 4 * T);
            default:
                // Inside the seven cases in ten that land here, one in a hundred is -1 or the
                // largest value; the others last exactly one tile.
                if (Chance(0.01)) return Chance(0.5) ? -1 : kInt32Max;
                return T;
        }
    }
    std::int64_t Appear(std::int64_t T, std::int64_t start) {
        // Two cases in six count from the tile's start and are capped, since that start may be
        // near the limit. One ignores the start, and half of the draws give plain 0.
        switch (Uniform(0, 5)) {
            case 0:
                return std::min(kInt32Max, start + Uniform64(0, T));
            case 1:
                return std::min(kInt32Max, start + Uniform64(0, T / 2 + 1));
            case 2:
                return Uniform64(0, std::min(kInt32Max, 524288 * T + 1));
            default:
                return 0;
        }
    }

    std::mt19937_64 rng_;
};

// What a refusal is about, without its numbers: `member "start": is less than ... of tiles[]`.
std::string KindOf(const std::string& message) {
    // The last `member "` is taken, so the path before it falls away; without one, the text after
    // the last colon is used. Thus `tiles[1]: member "start": 0 is not after the start of
    // tiles[0]` becomes `member "start": is not after the start of tiles[]`.
    const std::size_t member = message.rfind("member \"");
    std::string kind =
        message.substr(member == std::string::npos ? message.rfind(": ") + 2 : member);
    kind = kind.substr(0, kind.find_first_of(";("));
    std::string out;
    // Dropping a number leaves the spaces on both sides of it, so a space after a space is dropped
    // too. Messages that differ only in numbers then share one count.
    for (const char c : kind)
        if ((c < '0' || c > '9') && c != '-' && !(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

TEST(ChartProperty, EveryAcceptedChartReachesItsResultsAndEveryOtherIsRefused) {
    const std::uint64_t seed = FromEnvironment("KEYRAIN_CHART_SEED", 23);
    const std::uint64_t charts = FromEnvironment("KEYRAIN_CHART_CHARTS", 3000);
    std::string refused;
    bool shown = false;
    // A fresh game for the first chart and after any chart left stuck.
    std::unique_ptr<testing::GameFixture> game;
    const auto fresh = [&] {
        // The old game is torn down before the new one is built; assigning alone would have both
        // alive for a moment, sharing static state such as SpawnNode::Get().
        game.reset();
        game = std::make_unique<testing::GameFixture>(
            std::vector<std::string>{testing::ChartText(100, testing::SingleTiles(1))});
        Loader* loader = game->scene.loader;
        game->scene.run->onLoadFailed = [&refused, loader](const std::string& m) {
            refused = m;
            loader->LoadPlayFailed(m);  // back to the menu, as in the game
        };
        game->scene.results->onShown = [&shown](int, int, int) { shown = true; };
        game->world().CreateObject("AutoPlay").AddComponent<AutoPlay>();
    };
    fresh();
    // The time the field takes to move by one tile's height at the speed read here, before a chart
    // is played.
    const double tileSeconds = static_cast<double>(scene::kTileHeight) / SpawnNode::Get().Speed;

    ChartDraw draw(seed);
    std::map<std::string, int> refusals;  // by the message's kind
    int finished = 0, failed = 0;
    for (std::uint64_t i = 0; i < charts; ++i) {
        std::int64_t T = 0;
        double tiles = 0;
        const auto entries = draw.Draw(T, tiles);
        const std::string text = testing::ChartText(static_cast<int>(T), entries);
        testing::GameFixture& g = *game;
        // The stream closes with the statement, so the loader finds the whole chart in place of
        // the last one.
        std::ofstream(g.chartFile(0), std::ios::trunc) << text;
        // Lets the loader finish with the previous chart before it is asked for the next.
        g.RunUntil([&] { return !g.scene.loader->isBusy(); }, 5);
        if (MessageBox::Get().isShown()) MessageBox::Get().Close_Click();  // the last refusal's
        // Both signals are cleared just before the load, so an end seen below belongs to this
        // chart.
        refused.clear();
        shown = false;
        g.scene.results->ResetEndGame();
        g.scene.loader->LoadToPlay(0);
        // Loading and the curtains, a continue for every tile at most, the song itself twice over.
        const double bound =
            20 + 4 * static_cast<double>(entries.size()) + 2 * std::max(0.0, tiles) * tileSeconds;
        // For 10 entries that are 10 tiles long the bound is 20 + 40 + 20 * tileSeconds. Reaching
        // it with neither signal set is the failure this test looks for.
        const bool ended = g.RunUntil([&] { return shown || !refused.empty(); }, bound);
        if (ended && !refused.empty()) {
            EXPECT_NE(refused.find("Song 0"), std::string::npos) << refused;
            ++refusals[KindOf(refused)];
        } else if (ended) {
            ++finished;
        } else {
            // Only the first three stuck charts are printed in full, as decoded JSON; the rest are
            // just counted.
            if (++failed <= 3)
                ADD_FAILURE() << "chart " << i << " (tickPerTile " << T << ", " << entries.size()
                              << " entries) neither ended within " << bound
                              << " s nor was refused:\n"
                              << platform::DecodeBase64(text).value();
            // A game that finished or refused a chart is used again, but a stuck one would carry
            // its state into the next.
            fresh();
        }
    }
    std::cout << charts << " charts (seed " << seed << "): " << finished << " finished, " << failed
              << " neither finished nor refused";
    for (const auto& [kind, count] : refusals)
        std::cout << "; " << count << " refused: " << kind;
    std::cout << "\n";
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace keyrain
