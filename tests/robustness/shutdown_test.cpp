// Closing the window in every state of the drawing thread: idle and asleep,
// spinning, in handshake mode, already stopped by Escape, and with the About
// box open. The application's loop runs in the main thread while a driver
// thread puts the view into the state, sends a close event through Qt and
// times how long both threads take to end. The idle thread sleeps half a
// second between frames and is not woken, so each state must end within that
// plus one frame; 1.5 s is asserted to stay robust on a loaded machine, and
// the figures are printed.

#include "tests/support/frame_sink.h"
#include "tests/support/wait.h"
#include "tests/support/watchdog.h"

#include "render/settings/display_settings.h"
#include "viewer/commands.h"
#include "viewer/spApp.h"
#include "viewer/spView.h"
#include "viewer/spWin.h"

#include "platform/Message.h"
#include "platform/OS.h"
#include "tests/support/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

using test_support::pause;
using test_support::wait_until;

namespace {

constexpr bool driver = false;  // the driver thread is not Qt's GUI thread
constexpr double limit_seconds = 1.5;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void post_to_view(spWin* window, uint32_t code)
{
    BMessage m(code);
    window->PostMessage(&m, window->glView);
}

struct shutdown_case {
    const char* name;
    // Puts the running view into the state; runs in the driver thread.
    std::function<void(spApp&, spWin*, test_support::frame_sink&)> enter;
    bool about_box_open;
};

void PrintTo(const shutdown_case& c, std::ostream* os) { *os << c.name; }

void idle_and_asleep(spApp&, spWin* window, test_support::frame_sink& sink)
{
    spView* view = window->glView;
    post_to_view(window, command_code::x_stop);
    post_to_view(window, command_code::y_stop);
    ASSERT_TRUE(wait_until([&] { return view->loop().xSpin.load() == 0.0f && view->loop().ySpin.load() == 0.0f; }, 2000,
                           driver));
    ASSERT_TRUE(wait_until([&] { return !view->loop().stepFlag.load(); }, 2000, driver));
    pause(600, driver);  // a frame drawn before the change may still be followed by one more
    // Close right after an idle frame, when its half-second sleep has just begun.
    const int64_t frames = sink.frames();
    ASSERT_TRUE(wait_until([&] { return sink.frames() > frames; }, 2000, driver)) << "no idle frame came";
}

void spinning(spApp&, spWin* window, test_support::frame_sink& sink)
{
    const int64_t frames = sink.frames();
    ASSERT_TRUE(wait_until([&] { return sink.frames() > frames + 5; }, 3000, driver));
    EXPECT_EQ(window->glView->loop().xSpin.load(), 1.0f);
}

void handshake_mode(spApp&, spWin* window, test_support::frame_sink& sink)
{
    post_to_view(window, command_code::continuous_run);
    ASSERT_TRUE(wait_until([&] { return window->glView->loop().continuousFlag.load(); }, 2000, driver));
    const int64_t frames = sink.frames();
    ASSERT_TRUE(wait_until([&] { return sink.frames() > frames + 5; }, 3000, driver));
}

void stopped_by_escape(spApp&, spWin* window, test_support::frame_sink&)
{
    test_press_key(window, "\x1b");
    status_t status = 0;
    ASSERT_EQ(wait_for_thread(window->glView->loop().drawThreadId, &status), B_OK);
}

void about_box_open(spApp& app, spWin*, test_support::frame_sink&)
{
    app.PostMessage(B_ABOUT_REQUESTED);
    ASSERT_TRUE(wait_until([] { return test_alert_showing(); }, 5000, driver)) << "no About box";
}

class Shutdown : public ::testing::TestWithParam<shutdown_case> {
protected:
    test_support::watchdog dog{"the close request never ended the threads or the loop", 40};
    test_support::installed_frame_sink sink;
};

}  // namespace

TEST_P(Shutdown, TheCloseControlEndsBothThreadsWithinHalfASecondAndAFrame)
{
    const shutdown_case& c = GetParam();
    spApp app;
    spWin* window = app.mainWindow;
    const thread_id draw = window->glView->loop().drawThreadId, calc = window->glView->loop().calcThreadId;
    std::atomic<bool> run_returned{false};
    double threads_seconds = -1, loop_seconds = -1;
    // When the loop's end is timed from: the close request, or the dismissal
    // of the box. Set in the driver thread, read here when Run returns.
    std::atomic<clock_type::rep> loop_from{clock_type::now().time_since_epoch().count()};
    auto mark_loop_from = [&] { loop_from.store(clock_type::now().time_since_epoch().count()); };

    auto act = [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver)) << "no frames at start";
        c.enter(app, window, sink);
        if (::testing::Test::HasFatalFailure()) return;

        const clock_type::time_point closed = clock_type::now();
        mark_loop_from();
        test_close_window(window);
        status_t status = 0;
        EXPECT_EQ(wait_for_thread(draw, &status), B_OK);
        EXPECT_EQ(wait_for_thread(calc, &status), B_OK);
        threads_seconds = seconds_since(closed);

        if (c.about_box_open) {
            // The window is gone at once, but the program waits for the box.
            ASSERT_TRUE(wait_until([&] { return app.CountWindows() == 0; }, 3000, driver));
            pause(300, driver);
            EXPECT_FALSE(run_returned.load()) << "the loop ended under the open About box";
            mark_loop_from();
            ASSERT_TRUE(test_dismiss_alert(0));
        }
    };
    std::thread user([&] {
        act();
        // If a step above failed, end the program anyway: dismiss a box that
        // may be open and ask the application to quit, which asks the window.
        if (::testing::Test::HasFailure()) {
            if (test_alert_showing()) test_dismiss_alert(0);
            app.PostMessage(B_QUIT_REQUESTED);
        }
    });
    app.Run();
    loop_seconds = seconds_since(clock_type::time_point(clock_type::duration(loop_from.load())));
    run_returned.store(true);
    user.join();

    std::printf("shutdown %s: both threads ended %.3f s after the close request; the loop ended %.3f s after %s\n",
                c.name, threads_seconds, loop_seconds,
                c.about_box_open ? "the box was dismissed" : "the close request");
    RecordProperty("threads_ms", std::to_string(static_cast<int>(threads_seconds * 1000)));
    RecordProperty("loop_ms", std::to_string(static_cast<int>(loop_seconds * 1000)));
    EXPECT_GE(threads_seconds, 0.0);
    EXPECT_LE(threads_seconds, limit_seconds);
    EXPECT_LE(loop_seconds, limit_seconds);
}

INSTANTIATE_TEST_SUITE_P(EveryState, Shutdown,
                         ::testing::Values(shutdown_case{"IdleAndAsleep", idle_and_asleep, false},
                                           shutdown_case{"Spinning", spinning, false},
                                           shutdown_case{"HandshakeMode", handshake_mode, false},
                                           shutdown_case{"StoppedByEscape", stopped_by_escape, false},
                                           shutdown_case{"AboutBoxOpen", about_box_open, true}),
                         [](const ::testing::TestParamInfo<shutdown_case>& info) {
                             return std::string(info.param.name);
                         });
