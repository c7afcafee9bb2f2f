/*
 * Runs a text script against the live game, one step a line. ParseScript checks the shape of all
 * steps first, so the session's methods index a step's words without checking again. Frame then
 * carries out steps until one needs a later frame, sending presses through the app's input and
 * reading the game back as text with Query. Holds compares that text for `wait` and `expect`. The
 * progress of a step under way lives in stepStart_, pointerDown_ and pressesDone_, which must be
 * back at their resting values before the next step starts. The first failure ends the run with
 * exit code 1.
 */
#include "app/script_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/session_state.h"
#include "data/data_manager.h"
#include "data/player_options.h"
#include "gameplay/auto_play.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/info_node.h"
#include "gameplay/spawn_node.h"
#include "menu/game_menu_manager.h"
#include "menu/list_level_v2.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/scene_query.h"
#include "platform/core/world.h"
#include "platform/device/haptics.h"
#include "platform/input/input.h"
#include "platform/input/ui_focus.h"
#include "platform/input/ui_input.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "scene/game_scene.h"
#include "shell/back_router.h"
#include "shell/loader.h"

namespace keyrain {

namespace {

using platform::GameObject;

// Seconds of world time a `wait` with a check gets when the step has no `within`.
constexpr double kDefaultWithin = 10;
// Autoplay creates its object under this name and finds it again by it, so both must use the same
// constant.
constexpr std::string_view kAutoPlayName = "ScriptAutoPlay";

// Words at spaces; "double quotes" hold spaces; # outside quotes ends the line.
platform::Result<std::vector<std::string>> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from the word's text so that a pair of quotes with nothing between them
    // still counts as a word, an empty one.
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // Quotes may open in the middle of a word and are dropped: Row[Title="My song"]
            // becomes the single word Row[Title=My song].
            quoted = inWord = true;
        } else if (c == '#') {
            // A # ends the line even inside a word: `coins#now` leaves `coins`, which is added
            // after the loop.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is cleared before the next word
            // is built in it.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return platform::Result<std::vector<std::string>>::Fail("a quote is not closed");
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The whole text must be a finite number: "5s", "inf" and an empty text are refused. `out` may be
// overwritten even when the answer is false.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Whole pixels, rounded: 120.4 and 300.6 read "120,301".
std::string ScreenPoint(platform::Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f,%.0f", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

// The tiles still to press, lowest first: "X,BOTTOM,TOP,KIND" in screen pixels, KIND tap, long,
// pair (the other half of a double, at the same height) or held (a long tile being held).
std::string FieldTiles(platform::World& world) {
    // Without a spawner the answer is the same empty text as for a field with no tiles.
    const SpawnNode* spawner = SpawnNode::TryGet();
    if (!spawner) return "";
    const platform::Camera& camera = world.system<platform::Input>().camera();
    std::vector<std::pair<float, std::string>> tiles;
    // A tile's position is taken as its bottom edge, and its top lies `height` world units above.
    // The text holds screen pixels, while the world height is kept beside it as the sorting key.
    const auto add = [&](const GameObject& tile, float height, const char* kind) {
        const platform::Vec3 at = tile.transform().position();
        const platform::Vec2 bottom = camera.WorldToScreen({at.x, at.y});
        const platform::Vec2 top = camera.WorldToScreen({at.x, at.y + height});
        char text[80];
        std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%s", static_cast<double>(bottom.x),
                      static_cast<double>(bottom.y), static_cast<double>(top.y), kind);
        tiles.emplace_back(at.y, text);
    };
    for (const InfoNode* node : spawner->lstNotesPool) {
        if (!node->gameObject().activeInHierarchy()) continue;
        const auto height = static_cast<float>(node->sizeN);
        // A pressed tile is passed over, since nothing is left to press, unless it is a long one
        // whose end still matters.
        if (node->isTouchDown) {
            // A long tile held down: its top tells when it may be let go.
            if (node->isLongNote) add(node->gameObject(), height, "held");
            continue;
        }
        add(node->gameObject(), height, node->isLongNote ? "long" : "tap");
        if (node->isDouble && node->nodeDouble) add(node->nodeDouble->gameObject(), height, "pair");
    }
    // A pair is added straight after its tile, and the stable sort keeps the two in that order
    // when their heights are equal.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [y, tile] : tiles)
        out += (out.empty() ? "" : " ") + tile;
    return out;
}

// QueryLength uses this list to count words, and CheckStep to tell a query that lacks its argument
// from an unknown one. A query added here must read words[at + 1] in Query.
bool TakesArgument(std::string_view query) {
    for (std::string_view q :
         {"label", "number", "active", "onscreen", "picture", "store", "loads", "at"})
        if (query == q) return true;
    return false;
}

// How many words the query at words[at] takes; 0 for no query.
std::size_t QueryLength(const std::vector<std::string>& words, std::size_t at) {
    // CheckStep asks at position 1 even for a step of one word, so a position past the end must be
    // answered and not indexed.
    if (at >= words.size()) return 0;
    const std::string& q = words[at];
    if (TakesArgument(q)) return at + 1 < words.size() ? 2 : 0;
    for (std::string_view bare :
         {"screen", "coins", "stars", "progress", "songs", "sounds", "played", "music", "haptics",
          "elapsed", "busy", "advert", "focused", "tiles", "offsets", "mode", "laps"})
        if (q == bare) return 1;
    return 0;
}

// How many words the check at words[at] takes; 0 for no check.
std::size_t CheckLength(const std::vector<std::string>& words, std::size_t at) {
    if (at >= words.size()) return 0;
    const std::string& op = words[at];
    // The count includes the operator itself: `near 100 5` is 3 words and `is yes` is 2. When the
    // operands run past the end of the step the answer is 0, so an unfinished check is treated as
    // none.
    const std::size_t n =
        op == "near"                                                                   ? 3
        : op == "is" || op == "not" || op == "has" || op == "lacks" || op == "atleast" ? 2
                                                                                       : 0;
    return at + n <= words.size() ? n : 0;
}

// Why the step cannot run, or empty.
std::string CheckStep(const std::vector<std::string>& w) {
    // Needs at least one word, which ParseScript ensures by skipping empty lines. The text
    // returned for a bad step is the command's usage or the word at fault.
    const std::string& cmd = w[0];
    const std::size_t n = w.size();
    double number = 0;
    if (cmd == "tap")
        return n == 2 || (n == 3 && w[2] == "twice") ? "" : "tap PATH, or tap PATH twice";
    if (cmd == "shot") return n == 2 ? "" : "shot takes one word";
    if (cmd == "mark") return n == 1 ? "" : "mark takes nothing";
    if (cmd == "back") return n == 1 ? "" : "back takes nothing";
    if (cmd == "key" || cmd == "pad") {
        const bool held = n == 3 && (w[2] == "down" || w[2] == "up");
        if (n != 2 && !held) return cmd + " NAME [down|up]";
        platform::PadButton button{};
        if (cmd == "pad")
            return platform::PadButtonFromName(w[1], button) ? "" : "no pad button '" + w[1] + "'";
        std::string_view name = w[1];
        // Press strips the prefix by the same rule, so the name checked here is the one delivered
        // later. "Shift+" with nothing after it is not stripped and is looked up as it stands.
        if (name.size() > 6 && name.substr(0, 6) == "Shift+") name.remove_prefix(6);
        return platform::KeyFromName(name) != platform::Key::Other ? "" : "no key '" + w[1] + "'";
    }
    if (cmd == "dump") return n <= 2 ? "" : "dump takes at most a path";
    if (cmd == "autoplay")
        return n == 2 && (w[1] == "on" || w[1] == "off" || w[1] == "keys") ? ""
                                                                           : "autoplay on|off|keys";
    if (cmd == "focus") return n == 2 && (w[1] == "out" || w[1] == "in") ? "" : "focus out|in";
    if (cmd == "drop") return n == 2 ? "" : "drop FILE";
    // The query must fill the rest of the line: `log coins` has 2 words and a query of 1, while
    // `log coins now` is refused.
    if (cmd == "log") return n >= 2 && QueryLength(w, 1) == n - 1 ? "" : "log QUERY";
    if (cmd == "keep") return n >= 3 && QueryLength(w, 2) == n - 2 ? "" : "keep NAME QUERY";
    // A `wait` of two words is a plain pause and needs a number that is not negative. One with a
    // check has at least four words, so the two forms cannot be confused.
    if (cmd == "wait" && n == 2)
        return ParseNumber(w[1], number) && number >= 0 ? "" : "wait SECONDS";
    if (cmd == "wait" || cmd == "expect") {
        const std::size_t q = QueryLength(w, 1);
        if (q == 0 && n > 1 && TakesArgument(w[1])) return w[1] + " needs a path, key or format";
        if (q == 0) return "unknown query '" + (n > 1 ? w[1] : std::string()) + "'";
        const std::size_t c = CheckLength(w, 1 + q);
        if (c == 0) return "the query needs a check: is, not, has, lacks, atleast N or near N TOL";
        // For `wait label Title is Go within 5` the query takes 2 words and the check 2, so end is
        // 5, the place of `within`. With its number that makes 7, the step's length.
        std::size_t end = 1 + q + c;
        if (cmd == "wait" && end + 2 == n && w[end] == "within" && ParseNumber(w[end + 1], number))
            end += 2;
        // CheckLength keeps `end` inside the step, so when the two differ there is an extra word
        // at `end` to name.
        return end == n ? "" : "unexpected '" + w[end] + "'";
    }
    return "unknown command '" + cmd + "'";
}

// Whether `text` holds `part` as whole words (at spaces or the ends); a
// trailing * stands for the rest of a word ("SoundNotes/*").
bool HasWords(std::string_view text, std::string_view part) {
    // An empty part is held by any text, so `has ""` passes and `lacks ""` fails.
    if (part.empty()) return true;
    const bool prefix = part.ends_with('*');
    if (prefix) part.remove_suffix(1);
    // The search goes on one character further after a hit inside a longer word. Looking for "a"
    // in "ab a", the hit at 0 fails because "b" follows, and the one at 3 ends the text and
    // counts.
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        const bool startOk = at == 0 || text[at - 1] == ' ';
        const std::size_t end = at + part.size();
        if (startOk && (prefix || end == text.size() || text[end] == ' ')) return true;
    }
    return false;
}

// A path segment: Name, or Name[Sub=Text].
struct Segment {
    // These are views into the path being searched, so a Segment must not outlive that text.
    std::string_view name, sub, text;
};

Segment ParseSegment(std::string_view s) {
    // Without a closing bracket at the end the whole text is the name. "Row[Title=Go]" has its
    // bracket at 3 and 13 characters, so the inner part is the 8 of "Title=Go". With no "=" the
    // wanted text is empty, and the label must be empty too.
    Segment seg{s, {}, {}};
    const std::size_t open = s.find('[');
    if (open == std::string_view::npos || s.back() != ']') return seg;
    seg.name = s.substr(0, open);
    const std::string_view inner = s.substr(open + 1, s.size() - open - 2);
    const std::size_t eq = inner.find('=');
    seg.sub = inner.substr(0, eq);
    seg.text = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
    return seg;
}

// Splits at '/' outside brackets.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // "List/Row[Box/Title=Go]/Play" gives three segments, since the slash in the brackets belongs
    // to the inner path. An empty path gives one empty segment, not an empty list.
    std::vector<std::string_view> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '[') ++depth;
        if (path[i] == ']') --depth;
        if (path[i] == '/' && depth == 0) {
            out.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(path.substr(start));
    return out;
}

// Declared ahead because the two functions call each other: the part in brackets is itself a path,
// which Matches has FindUnder look up below the candidate.
GameObject* FindUnder(platform::World& world, GameObject* from, std::string_view path);

bool Matches(platform::World& world, GameObject& candidate, const Segment& seg) {
    // An object on its way out can still be listed among its siblings, so it is passed over here.
    if (candidate.name() != seg.name || candidate.isDestroying()) return false;
    if (seg.sub.empty()) return true;
    GameObject* at = FindUnder(world, &candidate, seg.sub);
    const platform::Label* label = at ? at->GetComponent<platform::Label>() : nullptr;
    // A candidate fails when the object in brackets is missing, has no label, or reads
    // differently; the text must be equal, not merely contained.
    return label && label->text() == seg.text;
}

// `from` null: the segments start at the world's roots.
GameObject* FindUnder(platform::World& world, GameObject* from, std::string_view path) {
    for (std::string_view part : SplitPath(path)) {
        const Segment seg = ParseSegment(part);
        // Among siblings that match, the first one shown wins, and a hidden one is taken when none
        // is shown. The choice is final for its segment: if the next segment is not found below
        // it, the search ends without trying the other siblings.
        GameObject* first = nullptr;
        GameObject* shown = nullptr;
        const std::size_t count = from ? from->childCount() : world.rootCount();
        for (std::size_t i = 0; i < count && !shown; ++i) {
            GameObject& c = from ? from->child(i) : world.root(i);
            if (!Matches(world, c, seg)) continue;
            if (!first) first = &c;
            if (c.activeInHierarchy()) shown = &c;
        }
        from = shown ? shown : first;
        if (!from) return nullptr;
    }
    return from;
}

// The path starts with the topmost object's name and has no leading slash.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

std::string Join(const std::vector<std::string>& words, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        // Words with spaces and empty words get their quotes back, so a message shows the step
        // much as it was written.
        out += words[i].find(' ') != std::string::npos || words[i].empty() ? "\"" + words[i] + "\""
                                                                           : words[i];
    }
    return out;
}

// The last run of digits in `text` ("<sprite=0>+60" gives 60), or empty.
std::string LastNumber(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789";
    const std::size_t last = text.find_last_of(kDigits);
    if (last == std::string_view::npos) return {};
    // Anything but a digit ends the run. In "1,200" the last digit is at 4 and the comma at 1, so
    // the answer is "200"; a minus sign is dropped in the same way.
    const std::size_t before = text.find_last_not_of(kDigits, last);
    const std::size_t first = before == std::string_view::npos ? 0 : before + 1;
    return std::string(text.substr(first, last + 1 - first));
}

// `advert` (format empty): the full-screen advert on screen, or none; `loads
// FORMAT`: how many adverts of it the simulated network was asked to load.
std::string AdvertState(const platform::World& world, std::string_view format) {
    const auto* service = world.findSystem<platform::AdService>();
    if (format.empty()) {
        const platform::AdScreen screen =
            service ? service->network().screen() : platform::AdScreen{};
        return screen ? std::string(platform::AdFormatName(screen.format)) : "none";
    }
    const auto* network =
        service ? dynamic_cast<const platform::SimulatedAdNetwork*>(&service->network()) : nullptr;
    // A text in place of a count keeps a check such as `is 0` from passing when no simulated
    // network is there to count loads.
    if (!network) return "(no ad network: use --ads)";
    for (int f = 0; f < platform::kAdFormatCount; ++f) {
        const auto kind = static_cast<platform::AdFormat>(f);
        if (platform::AdFormatName(kind) == format) return std::to_string(network->loadsOf(kind));
    }
    return "(no format " + std::string(format) + ")";
}

}  // namespace

// The script is taken whole or not at all: the first bad line fails it with "name:line: reason",
// before any step has run. Empty lines and lines of comment give no step but are counted, so the
// numbers match the text.
platform::Result<Script> ParseScript(std::string name, std::string_view text) {
    Script script{std::move(name), {}};
    int line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last line needs no line break. For "a\nb", 3 characters long, the second line ends
        // at 3 and start becomes 4, which ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++line;
        auto words = SplitWords(text.substr(start, end - start));
        start = end + 1;
        const std::string where = script.name + ":" + std::to_string(line) + ": ";
        if (!words) return platform::Result<Script>::Fail(where + words.error());
        if (words.value().empty()) continue;
        if (std::string why = CheckStep(words.value()); !why.empty())
            return platform::Result<Script>::Fail(where + why);
        script.steps.push_back({line, std::move(words).value()});
    }
    return script;
}

// A leading slash starts at the world's root objects. Other paths start below the scene's root,
// whose own name must not be part of the path.
GameObject* FindScriptObject(platform::World& world, GameObject* sceneRoot, std::string_view path) {
    if (path.starts_with('/')) return FindUnder(world, nullptr, path.substr(1));
    return sceneRoot ? FindUnder(world, sceneRoot, path) : nullptr;
}

ScriptSession::ScriptSession(platform::App& app, scene::GameScene& scene, Script script,
                             std::filesystem::path shotDir)
    : app_(app), scene_(scene), script_(std::move(script)), shotDir_(std::move(shotDir)) {}

// To be called once a frame. Steps that finish at once run one after another in the same call,
// while a step that answers Again stays current and is run again at the next call.
void ScriptSession::Frame() {
    while (!done()) {
        const ScriptStep& step = script_.steps[next_];
        const Outcome outcome = Run(step);
        if (outcome == Outcome::Failed) {
            std::fprintf(stderr, "keyrain: %s\n", failure_.c_str());
            app_.RequestQuit(1);
            return;
        }
        if (outcome == Outcome::Again) return;
        if (trace)
            std::fprintf(stderr, "%s:%d: ok %s\n", script_.name.c_str(), step.line,
                         Join(step.words).c_str());
        ++next_;
        // Negative means not started, so the next `wait` takes its own starting time.
        stepStart_ = -1;
        // A tap, key or pad press ends its frame: the next is seen in a later input stage.
        if (step.words[0] == "tap" || step.words[0] == "key" || step.words[0] == "pad") return;
    }
    // A session that has failed must not follow its request for exit code 1 with one for 0.
    if (failure_.empty()) app_.RequestQuit(0);
}

std::string ScriptSession::Answer(std::string_view query) const {
    // The query is parsed as a `log` step, so it gets the same word rules and the same checks as a
    // script's. A line break in it could make a second step, which is refused below.
    auto parsed = ParseScript(script_.name, "log " + std::string(query));
    if (!parsed) return "error: " + parsed.error();
    if (parsed.value().steps.size() != 1) return "error: one query";
    return Query(parsed.value().steps[0].words, 1);
}

// Only records the message, led by the script's name and line; Frame prints it and asks the app to
// quit. Returning the outcome lets a step end with `return Fail(...)`.
ScriptSession::Outcome ScriptSession::Fail(const ScriptStep& step, const std::string& why) {
    failure_ =
        script_.name + ":" + std::to_string(step.line) + ": " + Join(step.words) + ": " + why;
    return Outcome::Failed;
}

// The commands with a method of their own choose their outcome, since some of them last several
// frames. The others are done in this call and fall through to Next.
ScriptSession::Outcome ScriptSession::Run(const ScriptStep& step) {
    const std::string& cmd = step.words[0];
    if (cmd == "tap") return Tap(step);
    if (cmd == "key" || cmd == "pad") return Press(step);
    if (cmd == "wait") return Wait(step);
    if (cmd == "expect") return Expect(step);
    if (cmd == "shot") return Shot(step);
    if (cmd == "mark") {
        Mark();
    } else if (cmd == "back") {
        if (scene_.back) scene_.back->Back();
    } else if (cmd == "autoplay") {
        Autoplay(step.words[1]);
    } else if (cmd == "focus") {
        if (!onFocus) return Fail(step, "this session cannot change the focus");
        onFocus(step.words[1] == "in");
    } else if (cmd == "drop") {
        // As the window's drop: the same handler, with the path the desktop would give.
        std::filesystem::path file(step.words[1]);
        // A relative path is looked for under the folder the shots are written to, not the working
        // directory.
        if (file.is_relative()) file = shotDir_ / file;
        app_.Drop(file);
    } else if (cmd == "keep") {
        // The value is stored as the text read now and does not follow the game later. Keeping
        // under the same name again replaces it; checks read it as $NAME.
        kept_[step.words[1]] = Query(step.words, 2);
    } else if (cmd == "log") {
        std::fprintf(stderr, "%s:%d: %s = %s\n", script_.name.c_str(), step.line,
                     Join(step.words, 1).c_str(), Query(step.words, 1).c_str());
    } else if (cmd == "dump") {
        GameObject* from = step.words.size() > 1
                               ? FindScriptObject(app_.world(), scene_.root, step.words[1])
                               : scene_.root;
        if (!from) return Fail(step, "no such object");
        Dump(*from, from->name());
    }
    return Outcome::Next;
}

// Down in one frame and up in the next, as a player's quick press; or only down, or only up.
// Shift+NAME holds a shift key around it.
ScriptSession::Outcome ScriptSession::Press(const ScriptStep& step) {
    const bool onlyDown = step.words.size() > 2 && step.words[2] == "down";
    const bool onlyUp = step.words.size() > 2 && step.words[2] == "up";
    // With neither `down` nor `up` given, pointerDown_ tells the two halves apart: false on the
    // first call, which presses, and true on the second, which releases.
    const bool down = onlyDown || (!onlyUp && !pointerDown_);
    constexpr double now = 0;  // taken as pressed at the frame, as the autoplay's presses are
    if (step.words[0] == "pad") {
        platform::PadButton button{};
        platform::PadButtonFromName(step.words[1], button);
        app_.DeliverPad({button, down, now});
    } else {
        std::string_view name = step.words[1];
        const bool shift = name.size() > 6 && name.substr(0, 6) == "Shift+";
        if (shift) name.remove_prefix(6);
        // Shift goes down before the key and up after it, so the key's own events both fall while
        // shift is held.
        if (shift && down) app_.DeliverKey({platform::Key::LeftShift, true, false, now});
        app_.DeliverKey({platform::KeyFromName(name), down, false, now});
        if (shift && !down) app_.DeliverKey({platform::Key::LeftShift, false, false, now});
    }
    // A lone `down` or `up` leaves pointerDown_ as it was, because that flag describes a press
    // begun and ended by one step. The script itself must release a key it holds.
    if (onlyDown || onlyUp) return Outcome::Next;
    // The first call turns the flag on and answers Again; the second turns it off and lets the
    // script go on.
    pointerDown_ = !pointerDown_;
    return pointerDown_ ? Outcome::Again : Outcome::Next;
}

ScriptSession::Outcome ScriptSession::Tap(const ScriptStep& step) {
    platform::Input& input = app_.world().system<platform::Input>();
    // The target is looked up for the first press alone. A second press of `twice` and the
    // releases use the stored tapAt_, even if the object has since moved or gone.
    if (pressesDone_ == 0 && !pointerDown_) {
        GameObject* target = FindScriptObject(app_.world(), scene_.root, step.words[1]);
        if (!target) return Fail(step, "no such object");
        if (!target->activeInHierarchy()) return Fail(step, "it is not shown");
        const platform::Vec2 world = target->transform().position().xy();
        // Only the first press of a double tap must land: the second may meet what the first
        // opened.
        if (std::string why = WhyMissed(*target, world); !why.empty()) return Fail(step, why);
        tapAt_ = input.camera().WorldToScreen(world);
    }
    // As a finger on a touch device, else as the mouse; the release goes the way the press did.
    if (!pointerDown_) {
        tapTouch_ = input.isTouchDevice();
        if (tapTouch_)
            input.InjectTouchDown(kScriptFinger, tapAt_);
        else
            input.InjectMouseDown(tapAt_);
        pointerDown_ = true;
        return Outcome::Again;
    }
    if (tapTouch_)
        input.InjectTouchUp(kScriptFinger, tapAt_);
    else
        input.InjectMouseUp(tapAt_);
    pointerDown_ = false;
    // With `twice` the step takes four calls: down, up with 1 press done, down, up with 2 done.
    // The count then returns to 0 for the next tap.
    const int presses = step.words.size() > 2 ? 2 : 1;
    if (++pressesDone_ < presses) return Outcome::Again;
    pressesDone_ = 0;
    return Outcome::Next;
}

// Asks the interface's own hit test what a press at this point would meet, so a covered button
// fails the step with the name of what covers it. An empty answer means the press would land.
std::string ScriptSession::WhyMissed(const GameObject& target, platform::Vec2 world) const {
    const auto* events = app_.world().findSystem<platform::UiEvents>();
    const platform::UiTarget* hit = events ? events->HitTest(world) : nullptr;
    if (!hit) return "nothing takes a press there";
    const GameObject& on = hit->gameObject();
    auto within = [](const GameObject& inner, const GameObject& outer) {
        for (const GameObject* o = &inner; o; o = o->parent())
            if (o == &outer) return true;
        return false;
    };
    // Both directions count: a path may name a button whose child takes the press, or a label
    // inside the button that takes it.
    if (!within(on, target) && !within(target, on)) return "the press would land on " + PathOf(on);
    if (const auto* button = on.GetComponent<platform::Button>(); button && !button->interactable())
        return PathOf(on) + " takes no presses now";
    return {};
}

ScriptSession::Outcome ScriptSession::Wait(const ScriptStep& step) {
    const double now = app_.world().time();
    // Time is the world's, not the clock on the wall, and runs from the first call for this step.
    if (stepStart_ < 0) stepStart_ = now;
    double seconds = 0;
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one more frame.
    if (step.words.size() == 2 && ParseNumber(step.words[1], seconds))
        return now - stepStart_ >= seconds - 1e-9 ? Outcome::Next : Outcome::Again;
    // For `wait coins atleast 5 within 3` check is 2 and end is 4, the place of `within`; the
    // limit is read from word 5.
    const std::size_t check = 1 + QueryLength(step.words, 1);
    const std::size_t end = check + CheckLength(step.words, check);
    double within = kDefaultWithin;
    if (end < step.words.size()) ParseNumber(step.words[end + 1], within);
    const std::string actual = Query(step.words, 1);
    std::string error;
    // The check comes before the time limit, so a condition already true costs no frame and one
    // that comes true on the last frame still passes.
    if (Holds(step, check, actual, error)) return Outcome::Next;
    // An error here means the check itself cannot be judged, such as a name never kept, so waiting
    // longer would not help.
    if (!error.empty()) return Fail(step, error);
    if (now - stepStart_ >= within - 1e-9)
        return Fail(step,
                    "still not so after " + Seconds(within) + " s: it reads \"" + actual + "\"");
    return Outcome::Again;
}

// The same check as in Wait, made once: a value that does not hold now fails the step.
ScriptSession::Outcome ScriptSession::Expect(const ScriptStep& step) {
    const std::size_t check = 1 + QueryLength(step.words, 1);
    const std::string actual = Query(step.words, 1);
    std::string error;
    if (Holds(step, check, actual, error)) return Outcome::Next;
    return Fail(step, error.empty() ? "it reads \"" + actual + "\"" : error);
}

ScriptSession::Outcome ScriptSession::Shot(const ScriptStep& step) {
    std::error_code ec;
    // The error code form keeps a failure here from throwing; the step's result rests on what
    // SaveShot reports.
    std::filesystem::create_directories(shotDir_, ec);
    const std::filesystem::path file = shotDir_ / (step.words[1] + ".png");
    if (platform::Status saved = app_.SaveShot(file); !saved) return Fail(step, saved.error());
    std::fprintf(stderr, "%s:%d: wrote %s\n", script_.name.c_str(), step.line,
                 file.string().c_str());
    return Outcome::Next;
}

void ScriptSession::Autoplay(const std::string& mode) {
    platform::World& world = app_.world();
    // The player is looked for at the world's root, where CreateObject below puts it, and not
    // under the scene's root.
    GameObject* existing = FindScriptObject(world, nullptr, "/" + std::string(kAutoPlayName));
    if (existing && mode == "off") world.Destroy(*existing);
    if (existing || mode == "off") return;  // playing already: stop first to change the way
    auto& player = world.CreateObject(std::string(kAutoPlayName)).AddComponent<AutoPlay>();
    // The player's lane keys, through the window's key path.
    platform::App* app = &app_;
    // The lane's key is looked up at each press, so a change of the player's keys during the run
    // is followed. The app is captured by pointer and must outlive the player object.
    if (mode == "keys")
        player.pressLane = [app](int lane, bool down) {
            app->DeliverKey({PlayerOptions::laneKey(lane), down, false, 0});
        };
}

void ScriptSession::Dump(const GameObject& object, const std::string& path) const {
    // A hidden object ends its branch: neither it nor anything below it is printed.
    if (!object.activeInHierarchy()) return;
    const auto* label = object.GetComponent<platform::Label>();
    std::fprintf(stderr, "%s%s\n", path.c_str(),
                 label ? (" \"" + label->text() + "\"").c_str() : "");
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Dump(object.child(i), path + "/" + object.child(i).name());
}

// True when the whole rectangle lies in the window, not just a part. Being covered by something
// else is not considered.
bool ScriptSession::WithinWindow(const GameObject& object) const {
    if (!object.activeInHierarchy()) return false;
    const platform::Camera& camera = app_.world().system<platform::Input>().camera();
    const platform::Rect r =
        platform::WorldRect(object.transform(), object.transform().localRect());
    const platform::Vec2 size = camera.screenSize();
    // Two opposite corners are enough for an upright rectangle, and as both are held against all
    // four edges it does not matter which way the screen's y runs.
    for (platform::Vec2 corner : {platform::Vec2{r.x, r.y}, platform::Vec2{r.xMax(), r.yMax()}}) {
        const platform::Vec2 px = camera.WorldToScreen(corner);
        constexpr float kSlack = 0.5f;  // rounding at the window's edge
        if (px.x < -kSlack || px.y < -kSlack || px.x > size.x + kSlack || px.y > size.y + kSlack)
            return false;
    }
    return true;
}

// Sets the point from which `elapsed`, `sounds`, `played` and `haptics` count. A device that does
// not record leaves its own starting point as it was.
void ScriptSession::Mark() {
    markTime_ = app_.world().time();
    if (auto* rec = dynamic_cast<platform::RecordingBackend*>(app_.services().audio.get()))
        markPlayback_ = rec->playbacks().size();
    if (auto* h = dynamic_cast<platform::RecordingHaptics*>(app_.services().haptics.get()))
        markPulses_ = h->pulses();
}

// Answers in plain text without changing the game. The parser has made sure that a query with an
// argument has one at words[at + 1]. Something missing is answered with a word such as "missing"
// or "(no label)", so the check decides whether the step fails.
std::string ScriptSession::Query(const std::vector<std::string>& words, std::size_t at) const {
    const std::string& q = words[at];
    platform::World& world = app_.world();
    if (q == "label" || q == "number" || q == "active" || q == "onscreen" || q == "picture") {
        GameObject* obj = FindScriptObject(world, scene_.root, words[at + 1]);
        if (q == "active") return !obj ? "missing" : obj->activeInHierarchy() ? "yes" : "no";
        if (q == "onscreen") return !obj ? "missing" : WithinWindow(*obj) ? "yes" : "no";
        if (q == "picture") {
            const auto* image = obj ? obj->GetComponent<platform::Image>() : nullptr;
            const platform::SpriteCache* sprites = world.services().sprites;
            if (!image || !sprites) return !obj ? "(no object)" : "(no image)";
            return std::string(sprites->NameOf(image->sprite()));
        }
        const auto* label = obj ? obj->GetComponent<platform::Label>() : nullptr;
        if (!obj || !label) return !obj ? "(no object)" : "(no label)";
        return q == "number" ? LastNumber(label->text()) : label->text();
    }
    if (q == "at") {
        GameObject* obj = FindScriptObject(world, scene_.root, words[at + 1]);
        if (!obj || !obj->activeInHierarchy()) return !obj ? "missing" : "hidden";
        const platform::Vec2 p = world.system<platform::Input>().camera().WorldToScreen(
            obj->transform().position().xy());
        return ScreenPoint(p);
    }
    if (q == "tiles") return FieldTiles(world);
    if (q == "advert" || q == "loads") return AdvertState(world, q == "loads" ? words[at + 1] : "");
    if (q == "screen") return std::string(ShownScreen(scene_));
    if (q == "coins") return std::to_string(scene_.data->GetGold());
    if (q == "stars") return std::to_string(scene_.data->GetStar());
    if (q == "store") return std::to_string(scene_.data->store().GetInt(words[at + 1]));
    if (q == "progress") return StoredProgress(scene_);
    // How many of the last run's presses were rated (their mean shows on the results).
    if (q == "offsets") return std::to_string(scene_.run->stats.offsets.count());
    // The run under way, or the last one: its modes and its endless laps.
    if (q == "mode")
        return std::string(RunMode(scene_.run->stats.strict, scene_.run->stats.endless));
    if (q == "laps") return std::to_string(scene_.run->stats.laps);
    if (q == "busy") return scene_.loader->isBusy() ? "yes" : "no";
    if (q == "focused") {
        const platform::Button* b = scene_.focus ? scene_.focus->focused() : nullptr;
        if (!b) return "none";
        // The root's name is cut off with its slash, so the answer can be used as a path in a
        // script and a longer name that merely begins like the root's is left alone.
        const std::string path = PathOf(b->gameObject()), root = scene_.root->name() + "/";
        return path.starts_with(root) ? path.substr(root.size()) : path;
    }
    if (q == "elapsed") {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", world.time() - markTime_);
        return text;
    }
    if (q == "songs") {
        std::string out;
        if (const ListLevelV2* list = scene_.menuManager->ListLevelMenu)
            for (const InfoDataLevel* level : list->Data.items())
                out += (out.empty() ? "" : " ") + std::to_string(level->idLevel);
        return out;
    }
    if (q == "haptics") {
        const auto* h =
            dynamic_cast<const platform::RecordingHaptics*>(app_.services().haptics.get());
        return h ? std::to_string(h->pulses() - markPulses_) : "(not recorded: use --headless)";
    }
    const auto* rec = dynamic_cast<const platform::RecordingBackend*>(app_.services().audio.get());
    if (!rec) return "(not recorded: use --headless)";
    const auto& all = rec->playbacks();
    if (q == "music") {
        // Searched from the newest playback back, because the last start of the main music decides
        // and earlier ones may have ended. The mark plays no part here.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (!it->clip || it->clip->name() != "Music/MainMusic") continue;
            if (it->stopped || it->endTime <= rec->now()) return "stopped";
            return rec->IsAudible(it->voice) ? "audible" : "muted";
        }
        return "stopped";
    }
    // sounds / played
    std::string out;
    // Names come in the order of starting, one for each playback, so a sound heard twice is listed
    // twice. `sounds` leaves out those started at no volume, while `played` keeps them.
    for (std::size_t i = markPlayback_; i < all.size(); ++i) {
        if (!all[i].clip || !all[i].started() || (q == "sounds" && all[i].startLevel <= 0))
            continue;
        out += (out.empty() ? "" : " ") + all[i].clip->name();
    }
    return out;
}

// Turns the value of a check into the text to compare with. Text without a leading $ passes
// unchanged, so "5+3" stays those three characters.
bool ScriptSession::Resolve(const std::string& value, std::string& out, std::string& error) const {
    if (value.empty() || value[0] != '$') {
        out = value;
        return true;
    }
    // The whole name is tried before any arithmetic, so a value kept as "best-run" is found and
    // not read as a subtraction.
    if (auto kept = kept_.find(std::string_view(value).substr(1)); kept != kept_.end()) {
        out = kept->second;  // a kept value as it read, words and all
        return true;
    }
    // Terms of $name or whole numbers, joined by + and -.
    long long sum = 0;
    std::size_t i = 0;
    int sign = 1;
    while (i < value.size()) {
        // Starting one past the term's first character leaves a sign there to the number itself:
        // in "$coins+-5" the last term is "-5" and is added.
        std::size_t end = value.find_first_of("+-", i + 1);
        if (end == std::string::npos) end = value.size();
        std::string term = value.substr(i, end - i);
        if (term.starts_with('$')) {
            auto kept = kept_.find(std::string_view(term).substr(1));
            if (kept == kept_.end()) {
                error = "nothing kept as " + term;
                return false;
            }
            term = kept->second;
        }
        double number = 0;
        if (!ParseNumber(term, number)) {
            error = "'" + term + "' in " + value + " is not a number";
            return false;
        }
        // Terms are rounded before they are added, so a kept 2.6 counts as 3 and the result is a
        // whole number.
        sum += sign * static_cast<long long>(std::llround(number));
        if (end < value.size()) sign = value[end] == '-' ? -1 : 1;
        i = end + 1;
    }
    out = std::to_string(sum);
    return true;
}

// False with an empty error means the check does not hold at present, and Wait tries again. False
// with an error means it cannot be judged, and both Wait and Expect fail the step with that text.
bool ScriptSession::Holds(const ScriptStep& step, std::size_t at, const std::string& actual,
                          std::string& error) const {
    const std::string& op = step.words[at];
    std::string expected;
    if (!Resolve(step.words[at + 1], expected, error)) return false;
    // The first four operators compare text, so "5" is not "5.0"; `atleast` and `near` compare
    // numbers.
    if (op == "is") return actual == expected;
    if (op == "not") return actual != expected;
    if (op == "has") return HasWords(actual, expected);
    if (op == "lacks") return !HasWords(actual, expected);
    double a = 0, e = 0, tolerance = 0;
    // A reading that is not a number yet, such as an empty label, is no error, so a `wait` keeps
    // trying. A bad expected value is one, as it comes from the script.
    if (!ParseNumber(actual, a)) return false;
    if (!ParseNumber(expected, e)) {
        error = "'" + expected + "' is not a number";
        return false;
    }
    if (op == "atleast") return a >= e;
    // Just `near` is left here. Its tolerance may be a kept value too, and the bounds count: near
    // 100 with 5 accepts 95 to 105.
    std::string tol;
    if (!Resolve(step.words[at + 2], tol, error)) return false;
    if (!ParseNumber(tol, tolerance)) {
        error = "'" + tol + "' is not a number";
        return false;
    }
    return std::abs(a - e) <= tolerance;
}

}  // namespace keyrain
