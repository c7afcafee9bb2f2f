#include "platform/input/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pointer_driver.h"
#include "support/test_world.h"

namespace keyrain::platform {
namespace {

std::vector<std::string> Names(int from, int count) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i)
        out.push_back("item" + std::to_string(i));
    return out;
}

// Rows show their item's text as the row object's name and click to record it.
struct Adapter : ListAdapter {
    RecyclingListView* view = nullptr;
    ListItems<std::string>* items = nullptr;
    float height = 100;
    int created = 0;
    std::vector<std::string> clicked;

    float rowHeight() const override { return height; }
    std::unique_ptr<ListViewsHolder> CreateViewsHolder(int) override {
        ++created;
        auto h = std::make_unique<ListViewsHolder>();
        h->root = &view->world().CreateObject("row", &view->content());
        ListViewsHolder* raw = h.get();
        h->root->AddComponent<Button>().AddOnClick(
            [this, raw] { clicked.push_back(items->at(raw->itemIndex)); });
        return h;
    }
    void UpdateViewsHolder(ListViewsHolder& h) override { h.root->SetName(items->at(h.itemIndex)); }
};

// A 600 x 500 viewport centred on the canvas: five 100-unit rows fit.
struct ListViewTest : ::testing::Test {
    testing::TestWorld tw;
    Input& input = tw.world.system<Input>();
    testing::PointerDriver pointer{input};
    GameObject& canvas = tw.world.CreateObject("Canvas");
    RecyclingListView* view = nullptr;
    Adapter adapter;
    ListItems<std::string> items;

    void SetUp() override {
        input.SetDeviceKind(DeviceKind::Android);
        canvas.transform().MakeRect({720, 1280});
        GameObject& o = tw.world.CreateObject("List", &canvas);
        o.transform().MakeRect({600, 500});
        view = &o.AddComponent<RecyclingListView>();
        adapter.view = view;
        adapter.items = &items;
        view->SetAdapter(&adapter);
        items.Bind(*view);
    }

    // Every bound row shows its own item, sits where that item belongs, and
    // exactly the rows the viewport overlaps are bound.
    void ExpectRowsMatch() {
        const auto& s = view->settings();
        const float stride = adapter.height + s.spacing;
        const float viewTop = 250;  // world y of the viewport's top edge
        int bound = 0;
        for (std::size_t i = 0; i < view->holderCount(); ++i) {
            const ListViewsHolder& h = view->holder(i);
            if (h.itemIndex < 0) {
                EXPECT_FALSE(h.root->activeSelf());
                continue;
            }
            ++bound;
            EXPECT_TRUE(h.root->activeSelf());
            EXPECT_EQ(h.root->name(), items.at(h.itemIndex));
            const float top = viewTop + view->scrollOffset() - s.paddingTop -
                              static_cast<float>(h.itemIndex) * stride;
            EXPECT_NEAR(h.root->transform().position().y, top, 1e-3) << h.itemIndex;
            EXPECT_GT(top, viewTop - 500);             // overlaps the viewport...
            EXPECT_LT(top - adapter.height, viewTop);  // ...from below and above
        }
        int expected = 0;
        for (int i = 0; i < items.count(); ++i) {
            const float top =
                viewTop + view->scrollOffset() - s.paddingTop - static_cast<float>(i) * stride;
            if (top > viewTop - 500 && top - adapter.height < viewTop) ++expected;
        }
        EXPECT_EQ(bound, expected) << "offset " << view->scrollOffset();
    }
    int BoundRows() const {
        int n = 0;
        for (std::size_t i = 0; i < view->holderCount(); ++i)
            n += view->holder(i).itemIndex >= 0;
        return n;
    }
};

TEST_F(ListViewTest, ScrollingThroughAHundredItemsUsesAtMostSevenHolders) {
    items.Reset(Names(0, 100));
    EXPECT_EQ(BoundRows(), 5);
    ExpectRowsMatch();
    // Down through the whole list in uneven steps, then back up.
    for (float offset = 0; offset < 9600; offset += 37) {
        view->SetScrollOffset(offset);
        tw.Frame();
        ASSERT_LE(view->holderCount(), 7u);
        ExpectRowsMatch();
    }
    EXPECT_EQ(view->scrollOffset(), 9500);  // 100 rows less the viewport
    EXPECT_EQ(view->FindHolder(99)->root->name(), "item99");
    for (float offset = 9500; offset > 0; offset -= 230) {
        view->SetScrollOffset(offset);
        tw.Frame();
        ExpectRowsMatch();
    }
    EXPECT_LE(adapter.created, 7);
}

TEST_F(ListViewTest, ItemChangesRebindVisibleRowsAndKeepTheOffset) {
    items.Reset(Names(0, 100));
    view->SetScrollOffset(1050);  // rows 10..15 partly visible
    ExpectRowsMatch();
    items.InsertAt(0, {"new"});
    EXPECT_EQ(view->scrollOffset(), 1050);
    EXPECT_EQ(view->FindHolder(10)->root->name(), "item9");
    ExpectRowsMatch();
    items.RemoveRange(0, 6);
    EXPECT_EQ(view->FindHolder(10)->root->name(), "item15");
    ExpectRowsMatch();
    items.RemoveRange(90, 1000);  // clamped: removes to the end
    EXPECT_EQ(items.count(), 90);
    view->SetScrollOffset(view->maxScrollOffset());
    const float end = view->scrollOffset();
    items.Append(Names(500, 10));  // the end edge is not pinned
    EXPECT_EQ(view->scrollOffset(), end);
    ExpectRowsMatch();
    items.Reset(Names(0, 3));  // shorter than the viewport: back to the top
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(BoundRows(), 3);
    ExpectRowsMatch();
    items.Reset({});
    EXPECT_EQ(BoundRows(), 0);
    EXPECT_LE(adapter.created, 7);
}

TEST_F(ListViewTest, PaddingAndSpacingPlaceRowsAndBoundTheScroll) {
    auto& s = view->settings();
    s.paddingTop = 20;
    s.paddingBottom = 30;
    s.spacing = 10;
    items.Reset(Names(0, 10));
    // 20 + 10 rows * 100 + 9 gaps * 10 + 30 = 1140 units of content.
    EXPECT_EQ(view->maxScrollOffset(), 640);
    ExpectRowsMatch();
    for (float offset : {5.f, 115.f, 300.f, 640.f}) {
        view->SetScrollOffset(offset);
        ExpectRowsMatch();
    }
}

TEST_F(ListViewTest, DragMovesTheContentAndTheGlideDiesDown) {
    items.Reset(Names(0, 100));
    pointer.Down({0, -100});
    tw.Frame();
    for (int y : {-50, 0, 50, 100}) {
        pointer.MoveTo({0, static_cast<float>(y)});
        tw.Frame();
    }
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(view->scrollOffset(), 200);  // the content followed the finger
    pointer.Up({0, 100});
    tw.Frame();
    EXPECT_FALSE(view->isDragging());
    const float released = view->scrollOffset();
    EXPECT_GT(view->velocity(), 0);
    tw.Run(0.5);
    EXPECT_GT(view->scrollOffset(), released + 50);  // it glides on...
    tw.Run(10);
    EXPECT_EQ(view->velocity(), 0);  // ...and stops
    const float rest = view->scrollOffset();
    tw.Frames(5);
    EXPECT_EQ(view->scrollOffset(), rest);
    ExpectRowsMatch();
    EXPECT_LE(adapter.created, 7);
}

TEST_F(ListViewTest, PulledPastTheTopItStretchesThenSpringsBack) {
    items.Reset(Names(0, 100));
    pointer.Down({0, 0});
    tw.Frame();
    pointer.MoveTo({0, -200});
    tw.Frame();
    EXPECT_LT(view->scrollOffset(), 0);
    EXPECT_GT(view->scrollOffset(), -200);  // less than the finger went
    ExpectRowsMatch();
    pointer.Up({0, -200});
    tw.Frame();
    // Caught while springing back, it goes on from where it is, without a jump.
    const float caught = view->scrollOffset();
    pointer.Down({0, 0});
    tw.Frame();
    pointer.MoveTo({0, -12});
    tw.Frame();
    EXPECT_LT(view->scrollOffset(), caught);
    EXPECT_GT(view->scrollOffset(), caught - 12);
    pointer.Up({0, -12});
    tw.Run(1);
    EXPECT_EQ(view->scrollOffset(), 0);
    EXPECT_EQ(view->velocity(), 0);
}

TEST_F(ListViewTest, ATapClicksItsRowButADragDoesNot) {
    items.Reset(Names(0, 100));
    view->SetScrollOffset(300);  // item3 at the top, item5 across the centre
    pointer.Tap(tw, {0, 0});
    EXPECT_EQ(adapter.clicked, (std::vector<std::string>{"item5"}));
    pointer.Drag(tw, {0, 0}, {0, 40}, 2);  // 40 units > 10 px threshold
    EXPECT_EQ(adapter.clicked.size(), 1u);
    view->SetScrollOffset(340);           // at rest again; item3 sticks out 40 above the top
    pointer.Drag(tw, {0, 0}, {0, 6}, 2);  // a wobble within the threshold still clicks
    EXPECT_EQ(adapter.clicked, (std::vector<std::string>{"item5", "item5"}));
    // The part of a row outside the viewport is clipped: no click above the list.
    ASSERT_NE(view->FindHolder(3), nullptr);
    pointer.Tap(tw, {0, 270});
    EXPECT_EQ(adapter.clicked.size(), 2u);
}

TEST_F(ListViewTest, ATouchOnAGlidingListStopsItWithoutPickingARow) {
    items.Reset(Names(0, 100));
    pointer.Drag(tw, {0, -200}, {0, 100}, 3);
    tw.Frames(3);
    ASSERT_GT(view->velocity(), 100);
    pointer.Tap(tw, {0, 0});
    EXPECT_TRUE(adapter.clicked.empty());
    const float held = view->scrollOffset();
    tw.Frames(5);
    EXPECT_EQ(view->scrollOffset(), held);
    pointer.Tap(tw, {0, 0});  // at rest, a tap picks again
    EXPECT_EQ(adapter.clicked.size(), 1u);
}

TEST_F(ListViewTest, WheelScrollsByStepsWithinTheEnds) {
    input.SetDeviceKind(DeviceKind::Other);
    items.Reset(Names(0, 100));
    input.InjectMouseMove(pointer.Pixels({0, 0}));
    input.InjectWheel(-2);  // down the list
    tw.Frame();
    EXPECT_EQ(view->scrollOffset(), 2 * view->settings().wheelStep);
    input.InjectWheel(10);
    tw.Frame();
    EXPECT_EQ(view->scrollOffset(), 0);
    input.InjectMouseMove(pointer.Pixels({0, 400}));  // off the list: nothing scrolls
    input.InjectWheel(-1);
    tw.Frame();
    EXPECT_EQ(view->scrollOffset(), 0);
}

TEST_F(ListViewTest, CountChangesStopTheGlideUnlessAskedToKeepIt) {
    for (bool keep : {false, true}) {
        view->settings().keepVelocityOnCountChange = keep;
        items.Reset(Names(0, 100));
        view->SetScrollOffset(0);
        pointer.Drag(tw, {0, -200}, {0, 100}, 3);
        ASSERT_GT(view->velocity(), 0);
        items.Append(Names(100, 5));
        EXPECT_EQ(view->velocity() > 0, keep);
    }
}

}  // namespace
}  // namespace keyrain::platform
