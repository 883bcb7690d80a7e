// The view's commands: the message codes of the menus, the key table, and
// the mouse (a left-button drag turns the scene, the wheel zooms). All run in
// the window's thread; each change is one store to one value that the drawing
// thread picks up at its next read, or one call of the loop's view controls.

#include "viewer/spView.h"

#include "viewer/commands.h"
#include "viewer/key_table.h"

#include "render/settings/display_settings.h"

#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cmath>

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// True when `item` is one of the menu items of `menu` or of its submenus.
// Compares addresses only: an unknown pointer is never followed.
bool menu_holds(const BMenu* menu, const void* item)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const BMenuItem* candidate = menu->ItemAt(i);
        if (candidate == item) return true;
        if (candidate->Submenu() && menu_holds(candidate->Submenu(), item)) return true;
    }
    return false;
}

bool window_holds_item(const BWindow* window, const void* item)
{
    if (!window) return false;
    for (int32_t i = 0; i < window->CountChildren(); ++i) {
        const auto* menu = dynamic_cast<const BMenu*>(window->ChildAt(i));
        if (menu && menu_holds(menu, item)) return true;
    }
    return false;
}

// Degrees of turn per pixel of a fixed-axis drag, and the zoom of one wheel
// notch or one Zoom In. (What is a click and what a drag: drag_gesture.h.)
constexpr float drag_degrees_per_pixel = 0.5f;
constexpr float zoom_step = 1.1f;

}  // namespace

void spView::MessageReceived(BMessage* message)
{
    const wake_after woken{loop_};
    switch (message->what) {
    case command_code::x_positive: loop_.xSpin.store(1.0f, relaxed); return;
    case command_code::x_negative: loop_.xSpin.store(-1.0f, relaxed); return;
    case command_code::x_stop: loop_.xSpin.store(0.0f, relaxed); return;
    case command_code::y_positive: loop_.ySpin.store(1.0f, relaxed); return;
    case command_code::y_negative: loop_.ySpin.store(-1.0f, relaxed); return;
    case command_code::y_stop: loop_.ySpin.store(0.0f, relaxed); return;
    case command_code::z_positive: loop_.zSpin.store(1.0f, relaxed); return;
    case command_code::z_negative: loop_.zSpin.store(-1.0f, relaxed); return;
    case command_code::z_stop: loop_.zSpin.store(0.0f, relaxed); return;
    case command_code::magnetic_field_on: set_setting(setting::render_b, true); return;
    case command_code::magnetic_field_off: set_setting(setting::render_b, false); return;
    case command_code::current_on: set_setting(setting::render_j, true); return;
    case command_code::current_off: set_setting(setting::render_j, false); return;
    case command_code::field_lines: flip_setting(setting::field_lines); return;
    case command_code::colour_by_magnitude: flip_setting(setting::color_by_magnitude); return;
    case command_code::reset_view: loop_.reset_view(); return;
    case command_code::zoom_in: loop_.zoom_by(zoom_step); return;
    case command_code::zoom_out: loop_.zoom_by(1.0f / zoom_step); return;
    case command_code::resume_drawing: loop_.resume(); return;
    case command_code::centre_model: {
        const bool now = !loop_.centre_model();
        loop_.set_centre_model(now);
        MarkSource(message, now);
        return;
    }
    case B_MOUSE_DOWN:
    case B_MOUSE_MOVED:
    case B_MOUSE_UP: MouseMessage(message); return;
    case B_MOUSE_WHEEL_CHANGED: {
        float notches = 0.0f;
        if (message->FindFloat("be:wheel_delta_y", &notches) != B_OK || !std::isfinite(notches)) return;
        // About the pointer, where the backend says where it is.
        float x = 0.0f, y = 0.0f;
        if (message->FindFloat("x", &x) == B_OK && message->FindFloat("y", &y) == B_OK)
            loop_.zoom_at(std::pow(zoom_step, -notches), x, y);
        else
            loop_.zoom_by(std::pow(zoom_step, -notches));
        return;
    }
    case command_code::seed_next_click: seed_armed_ = true; return;
    case command_code::probe_picked:
        if (apply_pick(loop_.marks(), *message)) PostProbesChanged();
        return;
    case command_code::clear_seeds:
        loop_.marks().clear_seeds();
        PostProbesChanged();
        return;
    case command_code::clear_pins:
        loop_.marks().clear_pins();
        PostProbesChanged();
        return;
    case command_code::fit_to_window: loop_.fit_to_window(); return;
    case command_code::look_plus_x: loop_.look_along(look_axis::plus_x); return;
    case command_code::look_minus_x: loop_.look_along(look_axis::minus_x); return;
    case command_code::look_plus_y: loop_.look_along(look_axis::plus_y); return;
    case command_code::look_minus_y: loop_.look_along(look_axis::minus_y); return;
    case command_code::look_plus_z: loop_.look_along(look_axis::plus_z); return;
    case command_code::look_minus_z: loop_.look_along(look_axis::minus_z); return;
    case command_code::show_triad: {
        const bool now = !loop_.camera().triad();
        loop_.camera().set_triad(now);
        MarkSource(message, now);
        return;
    }
    case command_code::fixed_axis_drag: {
        const bool now = !loop_.camera().fixed_axis_drag();
        loop_.camera().set_fixed_axis_drag(now);
        MarkSource(message, now);
        return;
    }
    case command_code::step: loop_.stepFlag.store(true, relaxed); return;
    case command_code::continuous_run: {
        const bool now = !loop_.continuousFlag.load(relaxed);
        loop_.continuousFlag.store(now, relaxed);
        MarkSource(message, now);
        return;
    }
    default: BGLView::MessageReceived(message); return;
    }
}

void spView::MarkSource(BMessage* message, bool marked)
{
    // Any sender may post a continuous-run message with any "source": only an
    // item of this window's own menus is marked.
    void* source = nullptr;
    if (message->FindPointer("source", &source) != B_OK || !source) return;
    if (!window_holds_item(Window(), source)) return;
    static_cast<BMenuItem*>(source)->SetMarked(marked);
}

void spView::MouseMessage(BMessage* message)
{
    float x = 0.0f, y = 0.0f;
    int32_t buttons = 0;
    if (message->FindFloat("x", &x) != B_OK || message->FindFloat("y", &y) != B_OK ||
        message->FindInt32("buttons", &buttons) != B_OK || !std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    const bool left = (buttons & B_PRIMARY_MOUSE_BUTTON) != 0;
    drag_gesture::result step;
    switch (message->what) {
    case B_MOUSE_DOWN:
        if (!drag_.active()) {
            carry_x_ = carry_y_ = 0.0f;
            // The keys held at the press make a click a pin or a seed.
            press_modifiers_ = 0;
            message->FindInt32("modifiers", &press_modifiers_);
        }
        step = drag_.press(x, y, left);
        break;
    case B_MOUSE_MOVED: step = drag_.move(x, y, left); break;
    default: step = drag_.release(x, y, left); break;
    }
    if (step.clicked) {
        Click(step.x, step.y, press_modifiers_);
        return;
    }
    if (step.dx == 0.0f && step.dy == 0.0f) return;
    if (!loop_.camera().fixed_axis_drag()) {
        loop_.trackball_by(step.dx, step.dy);
        return;
    }
    // Whole degrees go to the loop; the rest waits for the next move.
    const float turn_x = step.dx * drag_degrees_per_pixel + carry_x_;
    const float turn_y = step.dy * drag_degrees_per_pixel + carry_y_;
    const float whole_x = std::trunc(turn_x), whole_y = std::trunc(turn_y);
    carry_x_ = turn_x - whole_x;
    carry_y_ = turn_y - whole_y;
    if (whole_x != 0.0f || whole_y != 0.0f) loop_.turn_by(int32_t(whole_x), int32_t(whole_y));
}

void spView::KeyDown(const char* bytes, int32_t numBytes)
{
    const wake_after woken{loop_};
    const key_action action = numBytes == 1 ? action_for_key(bytes[0]) : nullptr;
    if (action) {
        action(loop_);
        return;
    }
    if (numBytes == 1) BGLView::KeyDown(bytes, numBytes);
}

void spView::Click(float x, float y, int32_t modifiers)
{
    int32_t click = 0;
    if (seed_armed_ || (modifiers & B_CONTROL_KEY) != 0) click |= click_seed;
    if ((modifiers & B_SHIFT_KEY) != 0) click |= click_pin;
    seed_armed_ = false;
    if (picker_.click(loop_.marks(), x, y, click, this, command_code::probe_picked) != probe_picker::outcome::picked) {
        return;
    }
    PostProbesChanged();
    loop_.wake();
}

void spView::PostProbesChanged()
{
    if (BWindow* window = Window()) window->PostMessage(command_code::probes_changed);
}
