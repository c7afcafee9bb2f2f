// The script format of a scripted session: what it accepts, how it says what
// it refuses, and how a path finds its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script_session.h"
#include "platform/render/label.h"
#include "support/test_world.h"

namespace keyrain {
namespace {

TEST(Script, StepsKeepTheirLinesAndQuotedWords) {
    auto script = ParseScript("s",
                              "# a comment\n\ntap Menu/Row[ID=4]/ButtonGold twice\n"
                              "  wait label \"A B/Text\" is \"Loading Complete!\" within 15\n"
                              "expect sounds is \"\"  # nothing heard\n"
                              "keep before progress\nexpect coins is $before-100\n");
    ASSERT_TRUE(script) << script.error();
    const std::vector<ScriptStep>& steps = script.value().steps;
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].words,
              (std::vector<std::string>{"tap", "Menu/Row[ID=4]/ButtonGold", "twice"}));
    EXPECT_EQ(steps[1].line, 4);
    // Quotes hold a path or text with spaces together as one word and are themselves dropped; the
    // indent before the step adds no empty word.
    EXPECT_EQ(steps[1].words, (std::vector<std::string>{"wait", "label", "A B/Text", "is",
                                                        "Loading Complete!", "within", "15"}));
    // An empty pair of quotes stays as a word of its own, so a check against nothing still has its
    // operand, while the comment after it is cut off.
    EXPECT_EQ(steps[2].words, (std::vector<std::string>{"expect", "sounds", "is", ""}));
}

TEST(Script, RefusesAStepItCannotRunNamingItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each error opens with the script's name and the line of the bad step: a valid "mark" before
    // "tap" makes it s:2, two blank lines before "shot" make it s:3. A "within" is refused after
    // "expect", and after "wait" when no number follows.
    const Case cases[] = {
        {"jump Menu", "s:1: unknown command 'jump'"},
        {"mark\ntap", "s:2: tap PATH, or tap PATH twice"},
        {"tap A thrice", "s:1: tap PATH, or tap PATH twice"},
        {"wait -1", "s:1: wait SECONDS"},
        {"wait colour is red", "s:1: unknown query 'colour'"},
        {"expect label", "s:1: label needs a path, key or format"},
        {"expect loads", "s:1: loads needs a path, key or format"},
        {"expect coins", "s:1: the query needs a check"},
        {"expect coins near 3", "s:1: the query needs a check"},
        {"expect coins is 3 within 2", "s:1: unexpected 'within'"},
        {"wait coins is 3 within soon", "s:1: unexpected 'within'"},
        {"autoplay maybe", "s:1: autoplay on|off"},
        {"focus away", "s:1: focus out|in"},
        {"keep x", "s:1: keep NAME QUERY"},
        {"key Hyper", "s:1: no key 'Hyper'"},
        {"key Shift+", "s:1: no key 'Shift+'"},
        {"key D sideways", "s:1: key NAME [down|up]"},
        {"pad Z", "s:1: no pad button 'Z'"},
        {"pad", "s:1: pad NAME [down|up]"},
        {"\n\nshot \"open", "s:3: a quote is not closed"},
    };
    for (const Case& c : cases) {
        auto script = ParseScript("s", c.text);
        // The refusal comes from the parse, so a bad step is found before any step has run.
        ASSERT_FALSE(script) << c.text;
        EXPECT_TRUE(script.error().starts_with(c.error)) << c.text << " -> " << script.error();
    }
}

TEST(Script, PathsPickByLabelPreferShownObjectsAndReachTheWorldsRoots) {
    testing::TestWorld tw;
    platform::World& world = tw.world;
    // Made before Managers, which is therefore the second root, the world.root(1) expected below.
    platform::GameObject& root = world.CreateObject("GamePlay");
    platform::GameObject& list = world.CreateObject("List", &root);
    std::vector<platform::GameObject*> rows;
    // Two rows share the label 2, so that the choice between equal matches shows.
    for (const char* id : {"1", "2", "2"}) {
        platform::GameObject& row = world.CreateObject("Row", &list);
        world.CreateObject("ID", &row).AddComponent<platform::Label>(id);
        world.CreateObject("Play", &row);
        rows.push_back(&row);
    }
    rows[1]->SetActive(false);  // a hidden row that showed song 2 before
    world.CreateObject("Managers");
    struct Case {
        const char* path;
        platform::GameObject* found;
    };
    // A bracket compares the label of the row's child of that name: ID=2 fits rows[1] and rows[2],
    // and the hidden rows[1] is passed over although it comes first. With no child called Name,
    // nothing matches.
    const Case cases[] = {
        {"List/Row", rows[0]},
        {"List/Row[ID=2]", rows[2]},  // the shown one of the two
        {"List/Row[ID=2]/Play", rows[2]->Find("Play")},
        {"List/Row[ID=3]", nullptr},
        {"List/Row[Name=1]", nullptr},
        {"List/Nothing", nullptr},
        {"/Managers", &world.root(1)},
        {"/GamePlay/List", &list},
        {"Managers", nullptr},  // relative paths start at the scene's root
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindScriptObject(world, &root, c.path), c.found) << c.path;
}

}  // namespace
}  // namespace keyrain
