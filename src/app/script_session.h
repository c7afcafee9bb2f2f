// A scripted session: the real game driven by a small text script through the
// same input path as a player, one step a line:
//
//   tap PATH [twice]             press and release over the object (two frames a
//                                press); fails when the press would land elsewhere
//   wait SECONDS                 let simulated time pass
//   wait QUERY OP VALUE [within S]   until it holds; fails after S seconds (default 10)
//   expect QUERY OP VALUE        must hold now
//   keep NAME QUERY              remember the value; later VALUEs may say $NAME,
//                                or sums such as $NAME-100 or $a+$b
//   mark                         sounds, haptics and elapsed count from here
//   back                         Escape, or a phone's back key, through the back router
//   key NAME [down|up]           a key pressed (down, then up a frame later) through the
//                                window's key path; NAME as platform/app/key.h names it
//                                ("D", "Space", "Enter", "Tab", "Left", ...), "Shift+Tab"
//                                with the shift held; down or up alone holds or lets go
//   pad BUTTON [down|up]         a gamepad button the same way: A, B, X, Y, Up, Down,
//                                Left, Right, Start, Back, LB, RB
//   autoplay on|off|keys         the game plays the tiles itself (keys: with the lane keys,
//                                through the window's key path), or stops
//   focus out|in                 the app leaves the foreground, or comes back
//   drop FILE                    FILE is dropped on the window (a relative FILE is in the
//                                shot folder)
//   shot NAME                    writes NAME.png into the shot folder
//   log QUERY                    prints the value
//   dump [PATH]                  prints the shown objects under PATH
//
// PATH names objects from the scene's root ("Menu/BottomBar/SettingsTab"), or
// from the world's roots when it starts with "/". A segment Name[Sub=Text]
// picks the child called Name whose descendant at Sub is a label reading
// Text; of several matches a shown one wins. Words are split at spaces;
// "double quotes" keep them together; # starts a comment.
//
// QUERY: label PATH | number PATH (the last whole number in the label) |
// active PATH (yes, no, missing) | onscreen PATH (shown and wholly inside the
// window) | picture PATH (the image's sprite) | screen | coins | stars |
// store KEY | progress (every stored value) | songs (the menu list's song
// numbers) | sounds (clips heard since mark) | played (started, heard or not) |
// music (audible, muted, stopped) | haptics (pulses since mark) | elapsed
// (seconds since mark) | busy (a transition runs: yes, no) | focused (the
// PATH of the button in focus, or none) | advert (the
// full-screen advert up: none, app-open, interstitial, rewarded, ...) |
// loads FORMAT (loads the ad network was asked for, with --ads) | at PATH (the object's
// centre in screen pixels, "x,y") | tiles (the tiles still to press, lowest first, each
// "X,BOTTOM,TOP,KIND" in screen pixels, KIND tap, long, pair or held) | offsets (the last
// run's rated presses) | mode (normal, strict, endless, strict endless) | laps (its
// endless laps).
// OP: is, not, has (a word or words of it; a trailing * ends a word anywhere),
// lacks, atleast N, near N TOLERANCE.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/inplace_function.h"
#include "platform/core/math.h"
#include "platform/core/result.h"

namespace keyrain {

namespace platform {
class App;
class GameObject;
class World;
}  // namespace platform
namespace scene {
struct GameScene;
}

struct ScriptStep {
    int line = 0;
    std::vector<std::string> words;  // the command, then its arguments
};

struct Script {
    std::string name;  // for messages: usually the file's name
    std::vector<ScriptStep> steps;
};

// Fails naming the line of the first step it cannot understand.
platform::Result<Script> ParseScript(std::string name, std::string_view text);

// The object at a script PATH, or null.
platform::GameObject* FindScriptObject(platform::World& world, platform::GameObject* sceneRoot,
                                       std::string_view path);

class ScriptSession {
public:
    ScriptSession(platform::App& app, scene::GameScene& scene, Script script,
                  std::filesystem::path shotDir);

    // After every step of the world: runs the steps that can run now. Ends
    // the app when the script is done (0) or a step fails (1).
    void Frame();
    bool done() const { return next_ >= script_.steps.size() || !failure_.empty(); }
    // The value of a QUERY ("screen", "at PATH", ...), as `log` prints it; "error: ..." for
    // one that cannot be asked.
    std::string Answer(std::string_view query) const;
    // Empty while every step has held.
    const std::string& failure() const { return failure_; }
    // What `focus out|in` tells: the app's own handler of the foreground.
    platform::InplaceFunction<void(bool)> onFocus;
    // Each step that holds is said on standard error too ("NAME:LINE: ok STEP").
    bool trace = false;

private:
    enum class Outcome { Next, Again, Failed };
    Outcome Run(const ScriptStep& step);
    Outcome Tap(const ScriptStep& step);
    Outcome Press(const ScriptStep& step);
    Outcome Wait(const ScriptStep& step);
    Outcome Expect(const ScriptStep& step);
    Outcome Shot(const ScriptStep& step);
    // Why a press at `world` would not reach `target`, or empty.
    std::string WhyMissed(const platform::GameObject& target, platform::Vec2 world) const;
    // Shown, with its whole rectangle inside the window.
    bool WithinWindow(const platform::GameObject& object) const;
    void Autoplay(const std::string& mode);
    void Dump(const platform::GameObject& object, const std::string& path) const;
    // The query's value as text; `words` start at the query's name.
    std::string Query(const std::vector<std::string>& words, std::size_t at) const;
    // A VALUE with its $names and sums worked out; false (and `error`) when it cannot be.
    bool Resolve(const std::string& value, std::string& out, std::string& error) const;
    // Whether `actual` passes the check that starts at words[at] (the OP).
    bool Holds(const ScriptStep& step, std::size_t at, const std::string& actual,
               std::string& error) const;
    Outcome Fail(const ScriptStep& step, const std::string& why);
    void Mark();

    platform::App& app_;
    scene::GameScene& scene_;
    Script script_;
    std::filesystem::path shotDir_;
    std::size_t next_ = 0;
    std::string failure_;
    std::map<std::string, std::string, std::less<>> kept_;
    // The step in progress: a tap's pointer, a wait's deadline.
    static constexpr std::int64_t kScriptFinger = 900;  // clear of the autoplay's fingers
    bool pointerDown_ = false;
    bool tapTouch_ = false;  // the press went down as a finger
    int pressesDone_ = 0;
    platform::Vec2 tapAt_{};  // screen pixels of the press
    double stepStart_ = -1;
    // Since the last mark.
    double markTime_ = 0;
    std::size_t markPlayback_ = 0;
    int markPulses_ = 0;
};

}  // namespace keyrain
