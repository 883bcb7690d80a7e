#include "tests/support/xvfb.h"

#include "tests/support/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// Last: Xlib defines macros (None, Status) that clash with C++ headers.
#include <X11/Xlib.h>

namespace test_support {

namespace {

bool display_in_use(int n)
{
    struct stat st;
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    return stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0;
}

}  // namespace

bool xvfb_server::start(int first_display, const std::string& log)
{
    using namespace std::chrono_literals;
    for (int n = first_display; n < first_display + 50; ++n) {
        if (display_in_use(n)) continue;
        display_ = ":" + std::to_string(n);
        // -noreset: without it the server resets when its last client leaves
        // (the readiness probe below), and a client connecting during the
        // reset is refused.
        pid_ =
            start_process({"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {}, log);
        if (pid_ < 0) return false;
        const auto begin = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begin < 10s) {
            if (Display* d = XOpenDisplay(display_.c_str())) {
                XCloseDisplay(d);
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;  // that number was taken after all; try the next
            }
            std::this_thread::sleep_for(10ms);
        }
        if (pid_ > 0) {  // never came up: stop it before trying the next number
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    return false;
}

xvfb_server::~xvfb_server()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (wait_exit(pid_, std::chrono::milliseconds(3000)) < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace test_support
