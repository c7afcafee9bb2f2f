/*
 * Steers a focus ring over buttons with Move and Press and checks, by object name, which button
 * holds the focus. Each test creates its buttons, then calls BuildRing, then runs a frame before
 * it asks anything. Buttons count their clicks in a shared map keyed by name, and FocusOn walks
 * the focus to a named starting button so that cases do not depend on each other.
 */
#include "platform/input/ui_focus.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/input/list_view.h"
#include "platform/input/ui_input.h"
#include "support/pointer_driver.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

// A 720 x 1280 canvas, one pixel per unit, with the focus ring built last (drawn on top).
struct FocusTest : ::testing::Test {
    // Declared first: input and canvas are initialised from its world, and members are built in
    // declaration order.
    testing::TestWorld tw;
    Input& input = tw.world.system<Input>();
    GameObject& canvas = tw.world.CreateObject("Canvas");
    std::map<std::string, int> clicks;
    // Null until BuildRing runs; Focused and FocusOn dereference it, so they come after that call.
    FocusRing* focus = nullptr;

    void SetUp() override { canvas.transform().MakeRect({720, 1280}); }
    // The component sits on the holder, not on the ring object it shows and hides, so its own
    // object stays active while the ring is off.
    void BuildRing() {
        GameObject& holder = tw.world.CreateObject("Focus", &canvas);
        GameObject& ring = tw.world.CreateObject("Ring", &holder);
        ring.transform().MakeRect({10, 10});
        focus = &holder.AddComponent<FocusRing>();
        focus->ring = &ring;
    }
    GameObject& Rect(const std::string& name, Vec2 centre, Vec2 size,
                     GameObject* parent = nullptr) {
        GameObject& o = tw.world.CreateObject(name, parent ? parent : &canvas);
        o.transform().MakeRect(size);
        o.transform().SetAnchoredPosition(centre);
        return o;
    }
    Button& MakeButton(const std::string& name, Vec2 centre, Vec2 size = {160, 100},
                       GameObject* parent = nullptr) {
        Button& b = Rect(name, centre, size, parent).AddComponent<Button>();
        // Indexing creates the entry at 0, so a button never pressed reads 0. Buttons of one name
        // share a count, as the list's "Play" buttons do.
        int* count = &clicks[name];  // a map's values stay put
        b.AddOnClick([count] { ++*count; });
        return b;
    }
    std::string Focused() const {
        const Button* b = focus->focused();
        return b ? b->gameObject().name() : "none";
    }
    // Moves from nothing to `name` by reading order, so each case starts where it says.
    void FocusOn(const std::string& name) {
        // After Hide the next move starts at the first button, and further Next moves go on in
        // reading order: F is reached after five more. The limit of 10 ends the walk when the name
        // cannot be reached, and the assertion then reports it.
        focus->Hide();
        focus->Move(FocusMove::Next);
        for (int i = 0; i < 10 && Focused() != name; ++i)
            focus->Move(FocusMove::Next);
        ASSERT_EQ(Focused(), name);
    }
};

// A B C over D . E over a wide F.
TEST_F(FocusTest, ArrowsGoToTheNearestButtonThatWayAndTabReadsInRowsAround) {
    // Y grows upwards, so 300 is the top row. D lies straight under A and E under C, while F spans
    // x -300..300 below both.
    MakeButton("A", {-200, 300});
    MakeButton("B", {0, 300});
    MakeButton("C", {200, 300});
    MakeButton("D", {-200, 100});
    MakeButton("E", {200, 100});
    MakeButton("F", {0, -300}, {600, 100});
    BuildRing();
    tw.Frame();
    focus->Move(FocusMove::Down);
    EXPECT_EQ(Focused(), "A") << "the first move shows the focus on the first button";
    // With no button that way an arrow leaves the focus where it is (A Left, F Down). Next and
    // Previous cross rows (C to D) and wrap at the ends (F to A).
    const struct {
        const char* from;
        FocusMove move;
        const char* to;
    } cases[] = {
        {"A", FocusMove::Right, "B"},    {"B", FocusMove::Left, "A"},
        {"A", FocusMove::Down, "D"},     {"D", FocusMove::Down, "F"},
        {"D", FocusMove::Right, "E"},    {"E", FocusMove::Up, "C"},
        {"A", FocusMove::Left, "A"},     {"F", FocusMove::Down, "F"},
        {"C", FocusMove::Next, "D"},     {"D", FocusMove::Previous, "C"},
        {"A", FocusMove::Previous, "F"}, {"F", FocusMove::Next, "A"},
    };
    for (const auto& c : cases) {
        FocusOn(c.from);
        focus->Move(c.move);
        EXPECT_EQ(Focused(), c.to) << c.from << " moving " << static_cast<int>(c.move);
    }
}

TEST_F(FocusTest, PressClicksTheFocusedButtonOnlyWhileTheRingShowsAndAMousePressHidesIt) {
    Button& a = MakeButton("A", {0, 0});
    BuildRing();
    tw.Frame();
    EXPECT_FALSE(focus->Press()) << "nothing focused yet";
    focus->Move(FocusMove::Next);
    tw.Frame();
    ASSERT_TRUE(focus->ring->activeSelf());
    // The ring frames the button with its margin.
    const Vec2 framed = a.transform().size() + Vec2{20, 20};
    // The button is 160 x 100, so the ring must be 180 x 120: ten units more on each side.
    EXPECT_EQ(focus->ring->transform().size(), framed);
    EXPECT_EQ(focus->ring->transform().position().xy(), a.transform().position().xy());
    EXPECT_TRUE(focus->Press());
    EXPECT_EQ(clicks["A"], 1);
    a.SetInteractable(false);
    EXPECT_FALSE(focus->Press()) << "a button that takes no clicks is not pressed";
    a.SetInteractable(true);
    testing::PointerDriver pointer{input};
    // A covers only x -80..80 and y -50..50, so this press misses it and the count of 1 below
    // comes from Press alone.
    pointer.Down({300, 500});
    tw.Frame();
    EXPECT_FALSE(focus->isShown());
    EXPECT_FALSE(focus->ring->activeSelf());
    EXPECT_FALSE(focus->Press());
    EXPECT_EQ(clicks["A"], 1);
}

// A popup over the screen takes the focus to its own button; closed, the focus is back.
TEST_F(FocusTest, APopupTakesTheFocusAndGivesItBack) {
    MakeButton("A", {-200, 300});
    MakeButton("B", {200, 300});
    GameObject& popup = Rect("Popup", {0, 0}, {720, 1280});
    // The blocker spans the whole canvas and was created after A and B, so it lies over both.
    popup.AddComponent<PointerBlocker>();
    MakeButton("OK", {0, 0}, {160, 100}, &popup);
    popup.SetActive(false);
    BuildRing();
    tw.Frame();
    FocusOn("B");
    popup.SetActive(true);
    // No Move is made here or after the popup closes: the frame alone must hand the focus over.
    tw.Frame();
    EXPECT_EQ(Focused(), "OK");
    std::vector<Button*> reachable;
    focus->Reachable(reachable);
    ASSERT_EQ(reachable.size(), 1u) << "the buttons under the popup are out of reach";
    popup.SetActive(false);
    tw.Frame();
    EXPECT_EQ(Focused(), "B");
}

// Rows of a long list: down goes row by row, scrolling each into view, and leaves at the end.
TEST_F(FocusTest, DownStepsThroughAListScrollingEachRowIntoViewThenLeavesIt) {
    struct Rows : ListAdapter {
        RecyclingListView* view = nullptr;
        FocusTest* test = nullptr;
        float rowHeight() const override { return 100; }
        // The button is a child of the row's root, which is how ItemOfFocus later finds the row it
        // belongs to.
        std::unique_ptr<ListViewsHolder> CreateViewsHolder(int) override {
            auto h = std::make_unique<ListViewsHolder>();
            h->root = &view->world().CreateObject("Row", &view->content());
            test->MakeButton("Play", {200, 0}, {160, 80}, h->root);
            return h;
        }
        void UpdateViewsHolder(ListViewsHolder&) override {}
    } rows;
    GameObject& list = Rect("List", {0, 100}, {600, 500});
    auto& view = list.AddComponent<RecyclingListView>();
    // Both pointers are set before SetAdapter, because CreateViewsHolder dereferences them.
    rows.view = &view;
    rows.test = this;
    view.SetAdapter(&rows);
    // Eight rows of 100 need 800 units in a view 500 high, so the last rows start out of view and
    // must be scrolled in.
    view.SetItemCount(8);
    MakeButton("Below", {200, -400});
    BuildRing();
    tw.Frame();
    focus->Move(FocusMove::Next);
    int item = 0;
    // Looks the item up through the holders afresh each time, since a recycled holder can show
    // another item after a scroll. Gives -1 when the focus is on nothing or outside the list.
    const auto ItemOfFocus = [&] {
        for (std::size_t i = 0; i < view.holderCount(); ++i)
            if (focus->focused() && focus->focused()->gameObject().parent() == view.holder(i).root)
                return view.holder(i).itemIndex;
        return -1;
    };
    ASSERT_EQ(ItemOfFocus(), 0);
    for (item = 1; item < 8; ++item) {
        focus->Move(FocusMove::Down);
        tw.Frame();
        ASSERT_EQ(ItemOfFocus(), item);
        // The type is qualified because the fixture's Rect method hides its name here. The 0.01
        // below allows for float rounding.
        const platform::Rect r = focus->focused()->worldRect(), viewport = view.worldRect();
        EXPECT_GE(r.y, viewport.y - 0.01f) << "row " << item << " wholly in view";
        EXPECT_LE(r.yMax(), viewport.yMax() + 0.01f) << "row " << item;
    }
    EXPECT_FLOAT_EQ(view.scrollOffset(), view.maxScrollOffset());
    focus->Move(FocusMove::Down);
    EXPECT_EQ(Focused(), "Below");
    // Going back up enters the list at its last row, item 7, not at its first.
    focus->Move(FocusMove::Up);
    EXPECT_EQ(ItemOfFocus(), 7);
}

}  // namespace
}  // namespace keyrain::platform
