#pragma once

// A left-button gesture on the view, told apart: a press and release that
// stays within `slop` pixels of the press is a click (the hook for picking a
// point), anything farther is a drag, and every move of a drag hands on its
// motion since the last one. The first motion of a drag is measured from
// the press point, so the pixels within the slop are not lost. Window
// thread; positions in the view's pixels.

struct drag_gesture {
    static constexpr float slop = 3.0f;

    struct result {
        float dx = 0.0f, dy = 0.0f;  // a drag's motion to hand on (0, 0: none)
        bool clicked = false;        // a click ended at (x, y)
        float x = 0.0f, y = 0.0f;
    };

    // `left`: whether the left button is held after the event.
    result press(float x, float y, bool left);
    result move(float x, float y, bool left);
    result release(float x, float y, bool left);

    bool active() const { return active_; }
    bool dragging() const { return dragging_; }

private:
    // A move or a release at (x, y): the drag's motion, a drag begun.
    result motion(float x, float y);

    bool active_ = false;    // the left button went down on the view
    bool dragging_ = false;  // it has moved past the slop
    float press_x_ = 0.0f, press_y_ = 0.0f;
    float last_x_ = 0.0f, last_y_ = 0.0f;
};
