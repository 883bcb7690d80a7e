// A left-button gesture on the view: a click (no motion past the slop) is no
// turn, a drag hands on all of its motion, the first step from the press.

#include "viewer/drag_gesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One scripted mouse event. `left` is the button state reported with it, so a release carries
// false, and a press with false stands for another button.
struct event {
    char kind;  // 'd' press, 'm' move, 'u' release
    float x, y;
    bool left;
};

// Clicks are counted, not flagged, so a gesture that reported two would fail. Without a click the
// position stays 0, 0.
struct outcome {
    float dx = 0, dy = 0;  // motion handed on, summed
    int clicks = 0;
    float click_x = 0, click_y = 0;
};

// Each call starts a fresh gesture, so no state passes from one case to the next.
outcome play(const std::vector<event>& events)
{
    drag_gesture g;
    outcome o;
    for (const event& e : events) {
        // Any kind other than 'd' or 'm' is played as a release.
        const drag_gesture::result r = e.kind == 'd'   ? g.press(e.x, e.y, e.left)
                                       : e.kind == 'm' ? g.move(e.x, e.y, e.left)
                                                       : g.release(e.x, e.y, e.left);
        // Summed over presses and releases too: the drag from 10 to 40 must give 30, however the
        // steps share it out.
        o.dx += r.dx;
        o.dy += r.dy;
        if (r.clicked) {
            ++o.clicks;
            o.click_x = r.x;
            o.click_y = r.y;
        }
    }
    return o;
}

}  // namespace

TEST(DragGesture, AClickIsNoTurnAndADragHandsOnAllItsMotion)
{
    const struct {
        const char* name;
        std::vector<event> events;
        // Expected totals. In the unseen let-go case the move to 25 still counts, but 90 and 99 do
        // not.
        float dx, dy;
        int clicks;
    } cases[] = {
        {"press and release in place", {{'d', 10, 20, true}, {'u', 10, 20, false}}, 0, 0, 1},
        {"a jitter within the slop", {{'d', 10, 20, true}, {'m', 12, 21, true}, {'u', 11, 22, false}}, 0, 0, 1},
        {"a drag right",
         {{'d', 10, 20, true}, {'m', 12, 20, true}, {'m', 30, 20, true}, {'u', 40, 20, false}},
         30,
         0,
         0},
        {"a drag that comes back is still no click",
         {{'d', 10, 20, true}, {'m', 30, 20, true}, {'m', 10, 20, true}, {'u', 10, 20, false}},
         0,
         0,
         0},
        {"moved only at the release", {{'d', 0, 0, true}, {'u', 0, 9, false}}, 0, 9, 0},
        {"the other buttons are no gesture", {{'d', 0, 0, false}, {'m', 50, 50, false}, {'u', 60, 60, false}}, 0, 0, 0},
        {"the button let go unseen: a move without it ends the drag",
         {{'d', 0, 0, true}, {'m', 20, 0, true}, {'m', 25, 0, false}, {'m', 90, 0, false}, {'u', 99, 0, false}},
         25,
         0,
         0},
        {"a second press while held changes nothing",
         {{'d', 0, 0, true}, {'d', 50, 50, true}, {'m', 0, 10, true}, {'u', 0, 10, false}},
         0,
         10,
         0},
    };
    for (const auto& c : cases) {
        const outcome o = play(c.events);
        // EXPECT lets the remaining cases run after a failure; the name tells which one failed.
        EXPECT_FLOAT_EQ(o.dx, c.dx) << c.name;
        EXPECT_FLOAT_EQ(o.dy, c.dy) << c.name;
        EXPECT_EQ(o.clicks, c.clicks) << c.name;
    }
    // The click is where the button went down.
    const outcome o = play({{'d', 10, 20, true}, {'m', 12, 21, true}, {'u', 11, 22, false}});
    // The three events have different positions, so 10, 20 can only come from the press.
    EXPECT_EQ(o.click_x, 10);
    EXPECT_EQ(o.click_y, 20);
}
