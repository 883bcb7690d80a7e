/*
 * Drives a program on a private X server and watches it from outside, over an X connection of its
 * own. open must succeed first, since the window, clipboard and screen calls use the connection it
 * makes; start then launches the program and polls until its main window shows. Later calls look
 * that window up again by title and keep the last hit for when the lookup finds nothing.
 */
#include "tests/support/x_viewer.h"

#include "tests/support/process.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

// Last: Xlib defines macros (None, Status) that clash with C++ headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test_support {

using namespace std::chrono_literals;

// Adds up the test's results as 0 or 1. The bound is written i + 2 < size() because size() - 2
// would wrap round for an empty picture, which a failed grab returns; that one counts 0.
int screen_picture::count(bool (*test)(int r, int g, int b)) const
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += test(rgb[i], rgb[i + 1], rgb[i + 2]);
    return n;
}

// Compares whole triples, so a pixel counts once however many of its channels differ. Only the
// length both pictures share is compared and widths are not checked, so places match only between
// pictures of the same width.
int screen_picture::differing(const screen_picture& other) const
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size() && i + 2 < other.rgb.size(); i += 3) {
        n += std::memcmp(&rgb[i], &other.rgb[i], 3) != 0;
    }
    return n;
}

x_viewer::~x_viewer()
{
    // Ended as a user's kill would, so that it removes what it made (its
    // runtime folder); killed outright only when that does not end it.
    if (pid_ > 0 && wait_exit(pid_, 0ms) < 0) {
        kill(pid_, SIGTERM);
        if (wait_exit(pid_, 5000ms) < 0) {
            kill(pid_, SIGKILL);
            wait_exit(pid_, 2000ms);
        }
    }
    // Closed here while the server still runs: xvfb_ is a member, so its destructor stops Xvfb
    // only after this body ends.
    if (display_) XCloseDisplay(display_);
}

bool x_viewer::open(int first_display, const std::string& xvfb_log)
{
    if (xvfb_.start(first_display, xvfb_log)) display_ = XOpenDisplay(xvfb_.display_name().c_str());
    return display_ != nullptr;
}

bool x_viewer::start(const std::vector<std::string>& argv, const std::vector<std::string>& env_changes,
                     const std::string& log)
{
    std::vector<std::string> changes{"DISPLAY=" + xvfb_.display_name()};
    changes.insert(changes.end(), env_changes.begin(), env_changes.end());
    // A window of an earlier run must not pass for this one's, as main_window falls back on this
    // value.
    window_ = 0;
    pid_ = start_process(argv, changes, log);
    if (pid_ <= 0) return false;
    return poll_until([&] { return (window_ = find_main_window()) != 0; }, 15s, 100ms);
}

// Looks only at the root's direct children, where top-level windows sit as long as no window
// manager wraps them in frames. Both title parts must be there, and the first match in the
// server's bottom-to-top order wins.
x_window x_viewer::find_main_window(bool mapped_only)
{
    Window root = DefaultRootWindow(display_), parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display_, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attrs;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::strstr(name, "gl_sp") && std::strstr(name, "[+/-]") &&
                    XGetWindowAttributes(display_, children[i], &attrs) &&
                    (!mapped_only || attrs.map_state == IsViewable)) {
                    found = children[i];
                }
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    return found;
}

x_window x_viewer::main_window()
{
    if (const x_window w = find_main_window()) window_ = w;
    return window_;
}

std::vector<shown_window> x_viewer::other_windows()
{
    // Refreshes window_ first: once the native window has been replaced, the stale id would let
    // the main window through the filter below.
    main_window();
    std::vector<shown_window> found;
    Window root = DefaultRootWindow(display_), parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            if (children[i] != window_ && XGetWindowAttributes(display_, children[i], &attrs) &&
                attrs.map_state == IsViewable && attrs.width > 1 && attrs.height > 1) {
                found.push_back({children[i], attrs.x, attrs.y, attrs.width, attrs.height});
            }
        }
        if (children) XFree(children);
    }
    return found;
}

std::string x_viewer::title() { return window_title(main_window()); }

std::string x_viewer::window_title(x_window window)
{
    std::string text;
    char* name = nullptr;
    if (window && XFetchName(display_, window, &name) && name) {
        text = name;
        XFree(name);
    }
    return text;
}

std::string x_viewer::clipboard_text(std::chrono::milliseconds limit)
{
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom into = XInternAtom(display_, "GL_SP_TEST_CLIPBOARD", False);
    // The answer to a selection request is addressed to a window, so one is made for it; it is
    // never mapped and so never shows up in other_windows.
    const Window requester = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display_, clipboard, utf8, into, requester, CurrentTime);
    XFlush(display_);
    std::string text;
    XEvent event;
    bool answered = false;
    poll_until(
        [&] {
            while (XCheckTypedWindowEvent(display_, requester, SelectionNotify, &event)) answered = true;
            return answered;
        },
        limit);
    // When there is no owner, or the owner cannot supply the text, the answer still comes but with
    // property None (0); that and a timeout both end in an empty string.
    if (answered && event.xselection.property != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units, so up to 64 MiB are read, and True deletes the property
        // once it has been read to its end.
        if (XGetWindowProperty(display_, requester, into, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
    }
    XDestroyWindow(display_, requester);
    XFlush(display_);
    return text;
}

shown_window x_viewer::geometry(x_window window)
{
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, window, &attrs)) return {0, 0, 0, 0, 0};
    return {window, attrs.x, attrs.y, attrs.width, attrs.height};
}

std::vector<unsigned long> x_viewer::property(x_window window, const char* name)
{
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // At most 1024 items are read and a longer list is cut there. A window without the property
    // still gives Success, but no data, and so an empty list.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &left, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs.
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

std::string x_viewer::atom_name(unsigned long atom)
{
    std::string text;
    if (char* name = XGetAtomName(display_, atom)) {
        text = name;
        XFree(name);
    }
    return text;
}

screen_picture x_viewer::grab(int x, int y, int width, int height)
{
    screen_picture p;
    p.width = width;
    p.height = height;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, width, height, AllPlanes, ZPixmap);
    // The picture then keeps the size asked for but has no bytes, so an empty rgb, not the width,
    // tells a failed read.
    if (!image) return p;
    p.rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            // The shifts fit a visual with red in bits 16-23, green in 8-15 and blue in 0-7: pixel
            // 0x123456 gives 0x12, 0x34, 0x56.
            p.rgb.push_back(static_cast<uint8_t>((pixel & image->red_mask) >> 16));
            p.rgb.push_back(static_cast<uint8_t>((pixel & image->green_mask) >> 8));
            p.rgb.push_back(static_cast<uint8_t>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return p;
}

bool x_viewer::xdotool(const std::string& args)
{
    // The shell reads this line, so the caller must quote what has spaces or special characters in
    // args; the DISPLAY prefix holds for this one command.
    const std::string command = "DISPLAY=" + xvfb_.display_name() + " xdotool " + args;
    return std::system(command.c_str()) == 0;
}

void x_viewer::send_delete_window()
{
    const Window window = main_window();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

}  // namespace test_support
