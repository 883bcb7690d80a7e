#pragma once

// What a click on the view does, apart from the window: the point under the
// pixel (x, y) of the view (render/scene/pick.h), picked in the view of the
// frame shown last with the settings of the click's moment, becomes the
// probe; with `pin` it is pinned too, with `seed` a seed of lines. A click on
// nothing (no frame shown yet, off the drawable, no shell or item under it)
// changes nothing.
//
// The shell is picked at once. The drawn items are picked on a thread of the
// picker's own, since walking a large frame takes seconds: the window never
// waits for it, a later click or stop_all stops it (at the frame's next grid
// point), and when it ends with a point it posts `reply` to the handler
// given, with the point in the bytes field "point" (a vec3d) and the int32
// "click" (click_seed | click_pin); apply_pick then takes the point.
//
// The picker is for the window's thread; apply_pick for any thread.

#include "viewer/probe_marks.h"

#include "render/settings/frame_control.h"

#include <cstdint>
#include <memory>
#include <thread>

class BHandler;
class BMessage;

constexpr int32_t click_seed = 1;
constexpr int32_t click_pin = 2;

class probe_picker {
public:
    probe_picker() = default;
    ~probe_picker() { stop_all(); }
    probe_picker(const probe_picker&) = delete;
    probe_picker& operator=(const probe_picker&) = delete;

    enum class outcome : uint8_t {
        nothing,  // nothing was picked
        picked,   // the shell's point is in `marks` already
        pending,  // the items are being picked; the answer comes as `reply`
    };
    // `target` must be in a looper (its window) that outlives the picker's
    // thread: stop_all before the window goes.
    outcome click(probe_marks& marks, float x, float y, int32_t click, BHandler* target, uint32_t reply);

    // Stops the pick in progress, if any, and waits for its thread.
    void stop_all();

private:
    struct job {
        frame_control control;
        std::thread thread;
    };
    std::unique_ptr<job> job_;
};

// Takes the point of a reply message into `marks` as the click says; false
// when the message holds none.
bool apply_pick(probe_marks& marks, const BMessage& reply);
