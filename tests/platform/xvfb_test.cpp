// BGLView on a real X server: starts its own Xvfb, draws a colour through
// EGL on X11 and reads the window back with XGetImage. Skips without Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/gl_procs.h"
#include "tests/support/process.h"
#include "tests/support/watchdog.h"
#include "tests/support/xvfb.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "tests/support/platform/TestSupport.h"
#include "platform/Window.h"

// Last: Xlib defines macros (None, Status) that clash with C++ headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Sets the caller's flag from its destructor, which lets the test see that the window was really
// destroyed. The flag is held by reference and must outlive the window.
class DeleteWatch : public BWindow {
public:
    explicit DeleteWatch(bool& deleted)
        : BWindow(BRect(50, 50, 250, 200), "xvfb", B_TITLED_WINDOW, 0), fDeleted(deleted)
    {
    }
    ~DeleteWatch() override { fDeleted = true; }

private:
    bool& fDeleted;
};

TEST(Xvfb, GLViewClearsItsWindowOnScreen)
{
    if (!test_support::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    test_support::watchdog dog("the Xvfb GL test hung", 30);
    test_support::xvfb_server server;
    ASSERT_TRUE(server.start(90)) << "could not start Xvfb";
    // Qt chooses its platform plugin when its application object is made, so both variables must
    // be set before the BApplication.
    setenv("DISPLAY", server.display_name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    auto* app = new BApplication("application/x-vnd.gl_sp-xvfb");
    ASSERT_EQ(test_platform_name(), "xcb");
    bool deleted = false;
    auto* window = new DeleteWatch(deleted);
    auto* view = new BGLView(BRect(0, 0, 200, 150), "gl", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DOUBLE | BGL_DEPTH);
    window->AddChild(view);
    window->Show();
    test_process_events(300);  // mapped and exposed

    view->LockGL();
    GLProcs gl;
    gl.ClearTo(1, 0.5f, 0);
    // The view is double buffered: the clear lands in the back buffer and reaches the window only
    // with this swap, made while the GL lock is still held.
    view->SwapBuffers();
    view->UnlockGL();
    test_process_events(100);

    const unsigned long xWindow = test_native_window_id(view);
    ASSERT_NE(xWindow, 0u);
    // A second connection sees only what the server holds, not this process's own GL state.
    Display* display = XOpenDisplay(server.display_name().c_str());
    ASSERT_NE(display, nullptr);
    // One pixel from the middle of the 200 x 150 view.
    XImage* image = XGetImage(display, xWindow, 100, 75, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XCloseDisplay(display);
    // 1, 0.5 and 0 become FF, 80 (127.5 rounded up) and 00; the mask drops bits above the 24
    // colour bits.
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFF8000u) << std::hex << pixel;

    window->Lock();
    window->Quit();
    delete app;
    EXPECT_TRUE(deleted);
}

}  // namespace
