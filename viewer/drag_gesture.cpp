/*
 * Sorts pointer events into clicks and drags by comparing each position with where the button went
 * down.
 */
#include "viewer/drag_gesture.h"

#include <cmath>

drag_gesture::result drag_gesture::press(float x, float y, bool left)
{
    // A press during a gesture, such as another button's, must not move the press point.
    if (!left || active_) return result{};
    active_ = true;
    dragging_ = false;
    press_x_ = last_x_ = x;
    press_y_ = last_y_ = y;
    return result{};
}

drag_gesture::result drag_gesture::motion(float x, float y)
{
    result out;
    if (!dragging_) {
        // Exactly 3 pixels is still a click. The last point stays at the press, so a first move of
        // 5 pixels hands on all 5.
        if (std::hypot(x - press_x_, y - press_y_) <= slop) return out;
        dragging_ = true;
    }
    out.dx = x - last_x_;
    out.dy = y - last_y_;
    last_x_ = x;
    last_y_ = y;
    return out;
}

drag_gesture::result drag_gesture::move(float x, float y, bool left)
{
    if (!active_) return result{};
    result out = motion(x, y);
    // The button let go without its release reaching us: the gesture ends
    // here, and is no click.
    if (!left) active_ = false;
    return out;
}

drag_gesture::result drag_gesture::release(float x, float y, bool left)
{
    if (!active_ || left) return result{};
    // A release that lands past the slop therefore ends a drag, not a click.
    result out = motion(x, y);
    active_ = false;
    if (!dragging_) {
        out.clicked = true;
        out.x = press_x_;
        out.y = press_y_;
    }
    dragging_ = false;
    return out;
}
