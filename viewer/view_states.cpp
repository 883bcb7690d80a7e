/*
 * Gathers display settings, camera and sizes into one view_state and moves it to and from a text
 * file. Saving takes a state already captured, while opening reads and applies in one call. A
 * start state is only held here for a later caller to fetch.
 */
#include "viewer/view_states.h"

#include "viewer/spView.h"

#include "export/output_file.h"

#include "platform/Window.h"

#include <cstdio>
#include <optional>

namespace {

std::optional<view_state>& start_state()
{
    // Built empty on the first call, so it stays nullopt until set_start_view_state assigns it.
    static std::optional<view_state> state;
    return state;
}

}  // namespace

view_state current_view_state(const spView& view, const BWindow& window)
{
    view_state state;
    state.settings = read_display_values();
    state.camera = view.loop().saved_camera_now();
    // The part the window shows: the view's frame cut to the content area,
    // as Save Picture reads it.
    BRect area = view.Frame();
    const BRect bounds = window.Bounds();
    // Taken before the cut below: a frame from 20 to 1200 in a window ending at 800 gives
    // view_width 1180 but picture_width 780.
    state.view_width = static_cast<int32_t>(area.Width());
    state.view_height = static_cast<int32_t>(area.Height());
    if (area.right > bounds.right) area.right = bounds.right;
    if (area.bottom > bounds.bottom) area.bottom = bounds.bottom;
    state.picture_width = static_cast<int32_t>(area.Width());
    state.picture_height = static_cast<int32_t>(area.Height());
    return state;
}

bool save_view_state(const std::string& path, const view_state& state, std::string& error)
{
    if (written_straight_into(path)) {
        error = "cannot save '" + path + "': a view state goes to a file, not to a FIFO or a device";
        return false;
    }
    const std::string text = view_state_text(state);
    return write_text_file(path, text, error);
}

bool open_view_state(const std::string& path, spView& view, std::string& error)
{
    view_state state;
    if (!read_view_state_file(path, state, error)) return false;
    apply_view_state_settings(state);
    view.loop().set_saved_camera(state.camera);
    return true;
}

void set_start_view_state(const view_state& state) { start_state() = state; }

// Points into the static itself, so a later set_start_view_state changes what a held pointer
// shows.
const view_state* start_view_state() { return start_state() ? &*start_state() : nullptr; }
