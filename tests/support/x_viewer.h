#pragma once

// The real viewer on an Xvfb of the test's own, as a user meets it: started
// with its words and environment, its main window found, the screen read
// back, xdotool run against the display, a window manager's close request
// sent. No Xlib header comes in through here: Xlib's macros (None, Bool,
// Status) would break the test framework's headers.

#include "tests/support/xvfb.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace test_support {

// An X window id (Xlib's Window).
using x_window = unsigned long;

// Pixels of a part of the screen, row by row, three bytes each.
struct screen_picture {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;

    // How many pixels pass `test`.
    int count(bool (*test)(int r, int g, int b)) const;
    // How many pixels differ from `other`'s at the same place.
    int differing(const screen_picture& other) const;
};

// A viewable top-level window and where it is.
struct shown_window {
    x_window id;
    int x, y, width, height;
};

// Polls `condition` every `every` until it holds or `limit` passes; returns
// whether it held.
template <typename Condition>
bool poll_until(Condition condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds every = std::chrono::milliseconds(20))
{
    const auto begin = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - begin > limit) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

class x_viewer {
public:
    x_viewer() = default;
    x_viewer(const x_viewer&) = delete;
    x_viewer& operator=(const x_viewer&) = delete;
    // Ends a viewer still running (SIGTERM, then SIGKILL if it lives on),
    // then closes the display and stops Xvfb.
    ~x_viewer();

    // Starts Xvfb on the first free display from `first_display` and opens
    // it. False if either fails.
    bool open(int first_display, const std::string& xvfb_log);
    const std::string& display_name() const { return xvfb_.display_name(); }

    // Starts `argv` on this display with `env_changes` (added to or
    // overriding DISPLAY), its output to `log`, and waits up to 15 s for
    // its main window. False if the process did not start or no window came.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env_changes,
               const std::string& log);
    pid_t pid() const { return pid_; }
    // Forgets the process (it has been waited for).
    void forget_process() { pid_ = -1; }

    // The viewable (or any, when `mapped_only` is false) top-level window
    // whose name names the program and carries the main window's key hint;
    // the boxes and dialogs are named otherwise. 0 if none.
    x_window find_main_window(bool mapped_only = true);
    // The main window as it is now: Qt may replace the native window once
    // the GL view joins it, so the one found at start may be gone. While
    // none is found (unmapped, closed) the last one stands.
    x_window main_window();
    // Viewable top-level windows other than the main window (the About
    // box, a file dialog, a message).
    std::vector<shown_window> other_windows();
    // The main window's title.
    std::string title();
    // Where a top-level window is and how large (its id 0 when it is gone).
    shown_window geometry(x_window window);
    // The items of a window's property of 32-bit items (a WINDOW, an ATOM,
    // _MOTIF_WM_HINTS), empty when the window has none; and the name of an atom.
    std::vector<unsigned long> property(x_window window, const char* name);
    std::string atom_name(unsigned long atom);
    // Any window's title ("" when it has none).
    std::string window_title(x_window window);

    // The text on the clipboard (the CLIPBOARD selection, as UTF-8), asked
    // of its owner as any X client asks; "" when there is none or the owner
    // does not answer within `limit`.
    std::string clipboard_text(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // The screen's pixels in the rectangle given.
    screen_picture grab(int x, int y, int width, int height);
    // Runs `xdotool args` on this display; whether it ended with 0.
    bool xdotool(const std::string& args);
    // Asks the main window to close, as a window manager's close button
    // does (WM_DELETE_WINDOW through the X server).
    void send_delete_window();

private:
    xvfb_server xvfb_;
    _XDisplay* display_ = nullptr;
    pid_t pid_ = -1;
    x_window window_ = 0;
};

}  // namespace test_support
