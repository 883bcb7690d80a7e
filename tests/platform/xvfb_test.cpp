// BGLView on a real X server: starts its own Xvfb, draws a colour through
// EGL on X11 and reads the window back with XGetImage. Skips without Xvfb.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "GLProcs.h"
#include "Watchdog.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/TestSupport.h"
#include "platform/Window.h"

// Last: Xlib defines macros (None, Status) that clash with C++ headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// An Xvfb on the first free display number from :90, stopped at the end.
class Xvfb {
public:
    bool Start()
    {
        for (int n = 90; n < 140; ++n) {
            struct stat st;
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0)
                continue;
            fDisplay = ":" + std::to_string(n);
            std::string program = "Xvfb";
            // -noreset: without it the server resets when its last client
            // leaves (our readiness probe), and a client connecting during
            // the reset is refused.
            std::string screen = "-screen", number = "0", size = "1280x1024x24",
                        noListen = "-nolisten", tcp = "tcp", noReset = "-noreset";
            char* argv[] = {program.data(), fDisplay.data(), screen.data(), number.data(),
                            size.data(), noListen.data(), tcp.data(), noReset.data(), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            const int rc = posix_spawnp(&fPid, "Xvfb", &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0)
                return false;
            for (int tries = 0; tries < 500; ++tries) {  // up to 5 s
                if (Display* d = XOpenDisplay(fDisplay.c_str())) {
                    XCloseDisplay(d);
                    return true;
                }
                int status;
                if (waitpid(fPid, &status, WNOHANG) == fPid) {
                    fPid = 0;
                    break;  // that number was taken after all; try the next
                }
                usleep(10000);
            }
            if (fPid > 0) {  // never came up: stop it before trying the next number
                kill(fPid, SIGKILL);
                waitpid(fPid, nullptr, 0);
                fPid = 0;
            }
        }
        return false;
    }
    ~Xvfb()
    {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            waitpid(fPid, nullptr, 0);
        }
    }
    const std::string& DisplayName() const { return fDisplay; }

private:
    pid_t fPid = 0;
    std::string fDisplay;
};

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
    if (!onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    Watchdog dog("the Xvfb GL test hung", 30);
    Xvfb server;
    ASSERT_TRUE(server.Start()) << "could not start Xvfb";
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    auto* app = new BApplication("application/x-vnd.gl_sp-xvfb");
    ASSERT_EQ(test_platform_name(), "xcb");
    bool deleted = false;
    auto* window = new DeleteWatch(deleted);
    auto* view = new BGLView(BRect(0, 0, 200, 150), "gl", B_FOLLOW_ALL, 0,
                             BGL_RGB | BGL_DOUBLE | BGL_DEPTH);
    window->AddChild(view);
    window->Show();
    test_process_events(300);  // mapped and exposed

    view->LockGL();
    GLProcs gl;
    gl.ClearTo(1, 0.5f, 0);
    view->SwapBuffers();
    view->UnlockGL();
    test_process_events(100);

    const unsigned long xWindow = test_native_window_id(view);
    ASSERT_NE(xWindow, 0u);
    Display* display = XOpenDisplay(server.DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    XImage* image = XGetImage(display, xWindow, 100, 75, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFF8000u) << std::hex << pixel;

    window->Lock();
    window->Quit();
    delete app;
    EXPECT_TRUE(deleted);
}

}  // namespace
