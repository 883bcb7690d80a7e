#include "platform/qt/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gl_sp_qt {

void exit_if_no_display()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && platform[0] && std::strncmp(platform, "xcb", 3) != 0)
        return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !display[0]) {
        std::fprintf(stderr,
                     "gl_sp: cannot open an X display (DISPLAY is not set); run it under X11, "
                     "or headless with: xvfb-run -a ./build/gl_sp\n");
        std::exit(1);
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr,
                     "gl_sp: cannot open the X display \"%s\"; run it under X11, or headless "
                     "with: xvfb-run -a ./build/gl_sp\n",
                     display);
        std::exit(1);
    }
    XCloseDisplay(x);
}

}  // namespace gl_sp_qt
