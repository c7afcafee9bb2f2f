// Misuse stops the program with a message naming what went wrong; static
// state goes back to its launch value with the world.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/easing.h"
#include "platform/core/inplace_function.h"
#include "platform/core/name.h"
#include "platform/core/program_name.h"
#include "platform/core/routine.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "platform/device/log.h"
#include "platform/input/ui_input.h"
#include "platform/text/command_line.h"
#include "platform/text/rich_text.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// Registers itself in Awake, so adding the component is all it takes to make it reachable through
// Get and TryGet.
class Radio : public Behaviour, public Singleton<Radio> {
protected:
    void Awake() override { RegisterInstance(); }
};

TEST(Singleton, GetReachesTheFirstManagerUntilItsObjectGoes) {
    testing::TestWorld tw;
    EXPECT_EQ(Radio::TryGet(), nullptr);
    GameObject& first = tw.world.CreateObject("first");
    Radio& radio = first.AddComponent<Radio>();
    tw.world.CreateObject("second").AddComponent<Radio>();
    EXPECT_EQ(&Radio::Get(), &radio) << "the first one created keeps the instance";
    // The object goes at the end of the frame, hence the Frame call before the check. The second
    // Radio is still alive then but does not take over: the instance is simply gone.
    tw.world.Destroy(first);
    tw.Frame();
    EXPECT_EQ(Radio::TryGet(), nullptr);
}

TEST(SingletonDeathTest, GetWithoutTheManagerNamesIt) {
    EXPECT_DEATH(Radio::Get(), "Radio::Get\\(\\): there is no Radio");
}

TEST(InplaceFunctionDeathTest, CallingAnEmptyOneSaysSo) {
    InplaceFunction<void()> set = [] {};
    // Moving out leaves the source empty, so calling it must stop just as calling one that was
    // never filled does.
    InplaceFunction<void()> moved = std::move(set);
    EXPECT_DEATH(set(), "InplaceFunction: called while empty");
    EXPECT_DEATH(InplaceFunction<int(int)>{}(1), "InplaceFunction: called while empty");
}

TEST(TweensDeathTest, AChannelOverAnotherObjectIsRefused) {
    testing::TestWorld tw;
    Tweens& tweens = tw.world.system<Tweens>();
    GameObject& owner = tw.world.CreateObject("Owner");
    GameObject& other = tw.world.CreateObject("Other");
    // The legal call comes first, so the stop below can only come from the mismatch between the
    // tween's object and the channel's. A tween ends with its own object, and one writing into
    // another object could outlive what it writes to.
    tweens.To(owner, transform_channel::LocalX(owner.transform()), 5.f, 1.f);  // fine
    EXPECT_DEATH(tweens.To(owner, transform_channel::LocalX(other.transform()), 5.f, 1.f),
                 "belongs to \"Other\" but the tween to \"Owner\"; start it on \"Other\"");
}

// Each misuse of the engine, made in a world of its own, and what its stop says. Every one
// of these stops in every build type, not only where asserts are kept.
struct MisuseCase {
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and build all they
    // need themselves.
    void (*misuse)();
    const char* message;  // a regular expression
};

class Holder : public Behaviour {};
// Spawns a root object as it goes.
class Spawner : public Behaviour {
protected:
    // Clear destroys this object, which then creates another in the middle of the clearing. That
    // is the one moment at which the world refuses new objects.
    void OnDestroy() override { world().CreateObject("Late"); }
};

// A free coroutine with no behaviour behind it, so that a case can take its handle and resume it
// by hand.
Routine WaitsAFrame() {
    co_await NextFrame{};
}

const MisuseCase kMisuses[] = {
    {"NameLongerThanItsRoom", [] { Name name(std::string(Name::kMax + 1, 'x')); },
     "Name: \"x{40}\" has 40 characters, more than the 39"},
    {"FifthClickListener",
     [] {
         testing::TestWorld tw;
         Button& button = tw.world.CreateObject("Play").AddComponent<Button>();
         // Fills the button to its limit, which is allowed; the one call after the loop is the
         // misuse.
         for (int i = 0; i < Button::kMaxListeners; ++i)
             button.AddOnClick([] {});
         button.AddOnClick([] {});
     },
     "Button \"Play\": a click listener more than the 4 a button holds"},
    {"RoutineResumedBeforeItWasStarted",
     [] {
         Routine routine = WaitsAFrame();
         // Release hands over the raw coroutine handle, which goes round StartRoutine and so
         // resumes a routine nobody has started.
         routine.Release().resume();
     },
     "Routine: resumed before it was started"},
    {"StartingAnEmptyRoutine",
     [] {
         testing::TestWorld tw;
         tw.world.CreateObject("Owner").AddComponent<Holder>().StartRoutine("blink", Routine{});
     },
     "StartRoutine\\(\"blink\"\\): the routine is empty"},
    {"TweenStartValueAfterItBegan",
     [] {
         testing::TestWorld tw;
         GameObject& owner = tw.world.CreateObject("Owner");
         Tween tween = tw.world.system<Tweens>().To(
             owner, transform_channel::LocalX(owner.transform()), 5.f, 1.f);
         // One frame lets the tween take its first step. From sets the start value, so it has to
         // come before that.
         tw.Frame();
         tween.From(1.f);
     },
     "Tween::From on \"Owner\": the tween has begun"},
    {"TweenOnAnObjectOfAnotherWorld",
     [] {
         testing::TestWorld here, there;
         GameObject& owner = there.world.CreateObject("Far");
         // The object and its channel agree with each other; only the Tweens system comes from the
         // other world.
         here.world.system<Tweens>().To(owner, transform_channel::LocalX(owner.transform()), 5.f,
                                        1.f);
     },
     "Tweens: \"Far\" belongs to another world"},
    {"TweenOverAChannelWithoutGetOrSet",
     [] {
         testing::TestWorld tw;
         tw.world.system<Tweens>().To(tw.world.CreateObject("Owner"), Channel{}, 1.f, 1.f);
     },
     "Tweens: a value tween on \"Owner\" has a channel without get or set"},
    {"ShakeOfOneFloat",
     [] {
         testing::TestWorld tw;
         GameObject& owner = tw.world.CreateObject("Owner");
         // LocalX moves a single float, while a shake needs at least two to pick a direction in.
         tw.world.system<Tweens>().Shake(owner, transform_channel::LocalX(owner.transform()), 1.f,
                                         5.f);
     },
     "Tweens: a shake on \"Owner\" moves 2 to 4 floats, not 1"},
    {"ObjectMadeItsOwnAncestor",
     [] {
         testing::TestWorld tw;
         GameObject& top = tw.world.CreateObject("Top");
         GameObject& child = tw.world.CreateObject("Child", &top);
         // Top would become the child of its own child, a loop that no walk up the parents could
         // leave.
         top.SetParent(&child);
     },
     "SetParent: \"Child\" is \"Top\" or one of its children"},
    {"ParentFromAnotherWorld",
     [] {
         testing::TestWorld here, there;
         here.world.CreateObject("Child", &there.world.CreateObject("Far"));
     },
     "CreateObject\\(\"Child\"\\): the parent \"Far\" belongs to another world"},
    {"ObjectMadeWhileTheWorldIsCleared",
     [] {
         testing::TestWorld tw;
         tw.world.CreateObject("Spawner").AddComponent<Spawner>();
         tw.world.Clear();
     },
     "World::Clear: \"Late\" was made while the world was being cleared"},
    {"CurveOfTooManyKeys",
     [] {
         AnimationCurve curve{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0},
                              {5, 0}, {6, 0}, {7, 0}, {8, 0}};
     },
     "AnimationCurve: 9 keys, more than the 8"},
    {"CurveKeysOutOfOrder",
     [] {
         // The key at 0.5 follows the one at 1. Equal times are fine, as the limits test further
         // down shows; going back is not. The pattern leaves room after the digits because the
         // printed precision is not fixed here.
         AnimationCurve curve{{0, 0}, {1, 1}, {0.5f, 2}};
     },
     "AnimationCurve: the key at 0.5.* comes after one at 1.*; keys go in order of time"},
    {"OptionWithoutDashes",
     [] {
         CommandLine cli("game");
         bool on = false;
         cli.Flag("fast", "", on);
     },
     "CommandLine: the option \"fast\" is to be spelled --fast"},
    {"OptionDeclaredTwice",
     [] {
         CommandLine cli("game");
         bool on = false;
         cli.Flag("--fast", "", on);
         cli.Flag("--fast", "", on);
     },
     "CommandLine: the option --fast is declared twice"},
    {"CodePointPastTheEnd",
     [] {
         // The text has two bytes, so positions 0 and 1 can be read and 2 is already the end. A
         // caller's loop has to test the position before each call.
         std::size_t pos = 2;
         NextCodePoint("ab", pos);
     },
     "NextCodePoint: position 2 is past the end of a text of 2 bytes"},
    {"ProgramNameNotLowercase", [] { SetProgramName("Keyrain"); },
     "SetProgramName\\(\"Keyrain\"\\): a program's name is 1 to 31 of a-z, 0-9 and '-'"},
    {"ProgramNameEmpty", [] { SetProgramName(""); }, "a program's name is 1 to 31"},
    {"ProgramNameTooLong", [] { SetProgramName(std::string(kMaxProgramName + 1, 'k')); },
     "a program's name is 1 to 31"},
};

class MisuseDeathTest : public ::testing::TestWithParam<MisuseCase> {};

// A death test runs its statement in a child process, so a stop, or a program name set on the way,
// leaves the test program itself untouched. The message is matched as a regular expression against
// what the child writes to stderr, which is why parentheses in the table are escaped.
TEST_P(MisuseDeathTest, StopsAndSaysWhatWentWrong) {
    EXPECT_DEATH(GetParam().misuse(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Engine, MisuseDeathTest, ::testing::ValuesIn(kMisuses),
                         [](const auto& param) { return std::string(param.param.name); });

// The engine's stops and log lines carry the name the program gave itself, no other.
TEST(Misuse, StopsAndLogLinesAreSignedWithTheProgramsName) {
    // Holds as long as nothing in this process sets a name outside a death test; the cases that
    // call SetProgramName do so in a child.
    EXPECT_EQ(ProgramName(), "app") << "before the program names itself";
    EXPECT_DEATH(
        {
            SetProgramName("tile-game2");
            Misuse("a stop");
        },
        "^tile-game2: a stop");
    // Logging an error does not end the program, so the abort is there to give EXPECT_DEATH its
    // death. The name has the full 31 characters, which shows that the longest allowed one is
    // printed uncut.
    EXPECT_DEATH(
        {
            SetProgramName(std::string(kMaxProgramName, 'k'));
            Log::Error("a line");
            std::abort();
        },
        "^k{31}: error: a line");
}

// At the edges of what is allowed, nothing stops.
TEST(Misuse, TheLimitsThemselvesAreAllowed) {
    // Exactly 39 characters, one fewer than the case in the table that stops.
    const std::string longest(Name::kMax, 'x');
    EXPECT_EQ(Name(longest).view(), longest);
    testing::TestWorld tw;
    Button& button = tw.world.CreateObject("Play").AddComponent<Button>();
    int clicks = 0;
    for (int i = 0; i < Button::kMaxListeners; ++i)
        button.AddOnClick([&clicks] { ++clicks; });
    button.Click();
    EXPECT_EQ(clicks, Button::kMaxListeners);
    // Eight keys is the most a curve holds, and the first two share time 0, which makes a jump
    // there and not an error.
    const AnimationCurve curve{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}};
    EXPECT_FLOAT_EQ(curve.Evaluate(6), 2) << "eight keys, two at the same time";
}

int gSongCount = 0;
// Registers the reset when the program starts, before any world exists. A static that changes
// during play needs one of these, or its value leaks from one world into the next.
const StaticReset kResetSongCount{[] { gSongCount = 0; }};

TEST(StaticState, AWorldsTeardownPutsStaticsBackToTheirLaunchValues) {
    {
        // Lives in a scope of its own so that its teardown, which runs the registered resets,
        // happens before the check below.
        testing::TestWorld tw;
        gSongCount = 12;
        tw.Frame();
        EXPECT_EQ(gSongCount, 12) << "kept while the world lives";
    }
    EXPECT_EQ(gSongCount, 0);
    // The same resets can be run by hand with no world alive.
    gSongCount = 3;
    ResetStaticState();
    EXPECT_EQ(gSongCount, 0);
}

}  // namespace
}  // namespace keyrain::platform
