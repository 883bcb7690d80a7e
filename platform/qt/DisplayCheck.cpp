/*
 * Picks the platform name for Qt by first proving that an X display can be opened, and ends the
 * process with a message when it cannot. The test connection is held in a file-level pointer from
 * choose_platform() until close_display_probe().
 */
#include "platform/qt/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gl_sp_qt {

namespace {

const char* env(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so DISPLAY="" is reported as not set.
    return value && value[0] ? value : nullptr;
}

// "xcb", or "xcb:options" as given.
bool names_xcb(const char* platform)
{
    // A match on three characters means platform[3] is at worst the terminator, so reading it
    // stays in bounds; "xcbfoo" is rejected there.
    return std::strncmp(platform, "xcb", 3) == 0 && (platform[3] == '\0' || platform[3] == ':');
}

std::string requested_text(const char* requested)
{
    return requested ? std::string("the Qt platform \"") + requested + "\" cannot show the viewer's OpenGL view, "
                     : std::string();
}

[[noreturn]] void no_display(const char* requested, const char* display)
{
    const std::string cause =
        display ? std::string("cannot open the X display \"") + display + "\""
                : std::string(env("WAYLAND_DISPLAY") ? "this Wayland session has no X display for XWayland"
                                                     : "cannot open an X display") +
                      " (DISPLAY is not set)";
    std::fprintf(stderr, "gl_sp: %s%s; run it under X11 or XWayland, or headless with: xvfb-run -a ./build/gl_sp\n",
                 requested_text(requested).c_str(), cause.c_str());
    std::exit(1);
}

Display* probe = nullptr;
bool headless = false;  // run_headless() was called

}  // namespace

void run_headless() { headless = true; }

void close_display_probe()
{
    if (probe) XCloseDisplay(probe);
    // Cleared so that a repeated call does not close the connection twice.
    probe = nullptr;
}

const char* choose_platform()
{
    static std::string chosen;
    if (headless) return "offscreen";
    const char* requested = env("QT_QPA_PLATFORM");
    // From here on, non-null means a request that is being overridden, which is what the messages
    // mention.
    if (requested && names_xcb(requested)) requested = nullptr;
    const char* display = env("DISPLAY");
    if (!display) no_display(requested, nullptr);
    Display* x = XOpenDisplay(nullptr);
    if (!x) no_display(requested, display);
    // Kept open until Qt has its own connection: a server with no other
    // client (a bare Xvfb) resets when its last client leaves and refuses
    // connections meanwhile.
    probe = x;
    if (requested) {
        std::fprintf(stderr, "gl_sp: %sso it runs on X11 (display \"%s\")\n", requested_text(requested).c_str(),
                     display);
    }
    const char* given = env("QT_QPA_PLATFORM");
    // Keeps options: "xcb:opt" passes whole, while "wayland" or unset gives "xcb".
    chosen = given && names_xcb(given) ? given : "xcb";
    return chosen.c_str();
}

}  // namespace gl_sp_qt
