// The whole application in one process, headless: the About box, quitting by
// the menu and by the close control, and closing while the About box is open.
// The application's loop runs in the main thread; a driver thread acts as the
// user through the real UI paths.

#include "tests/support/frame_sink.h"
#include "tests/support/wait.h"
#include "tests/support/watchdog.h"

#include "render/settings/display_settings.h"
#include "viewer/spApp.h"
#include "viewer/spView.h"
#include "viewer/key_table.h"
#include "viewer/spWin.h"

#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "tests/support/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using test_support::pause;
using test_support::wait_until;

namespace {

constexpr bool driver = false;  // the driver thread is not Qt's GUI thread

// An About box that counts how often it was asked for.
class counting_app : public spApp {
public:
    void AboutRequested() override
    {
        const int now = ++in_about;
        max_in_about = std::max(max_in_about.load(), now);
        ++about_calls;
        spApp::AboutRequested();
        --in_about;
    }
    std::atomic<int> in_about{0};
    std::atomic<int> max_in_about{0};
    std::atomic<int> about_calls{0};
};

BMenuItem* file_item(spWin* window, const char* label)
{
    for (int32_t i = 0; i < window->CountChildren(); ++i) {
        if (auto* bar = dynamic_cast<BMenuBar*>(window->ChildAt(i))) return bar->FindItem(label);
    }
    return nullptr;
}

class Application : public ::testing::Test {
protected:
    // Runs the application's loop here while `script` acts from another thread.
    template <typename App, typename Script>
    void run_with(App& app, Script script)
    {
        std::thread user([&] { script(); });
        app.Run();
        run_returned.store(true);
        user.join();
    }

    test_support::watchdog dog{"the application never quit", 40};
    test_support::installed_frame_sink sink;
    std::atomic<bool> run_returned{false};
};

}  // namespace

TEST_F(Application, AboutBoxHoldsTheApplicationWhileTheSceneTurns)
{
    setting::rez.store(3);  // small frames, so frames behind the box come fast in any build
    counting_app app;
    spWin* window = app.mainWindow;
    EXPECT_STREQ(app.Signature(), "application/x-vnd.Be-GL_sp");
    thread_id draw = window->glView->loop().drawThreadId;
    run_with(app, [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver));
        test_choose_item(file_item(window, "About"));
        ASSERT_TRUE(wait_until([&] { return test_alert_showing(); }, 5000, driver));
        EXPECT_EQ(test_alert_text(), sp_about_text);
        EXPECT_EQ(test_alert_title(), "");
        EXPECT_EQ(test_alert_buttons(), std::vector<std::string>{"fine"});
        // A second request waits for the first box.
        app.PostMessage(B_ABOUT_REQUESTED);
        const int64_t before = sink.frames();
        pause(400, driver);
        EXPECT_GT(sink.frames() - before, 5) << "the scene stopped behind the box";
        EXPECT_EQ(app.about_calls.load(), 1);
        ASSERT_TRUE(test_dismiss_alert(0));
        ASSERT_TRUE(wait_until([&] { return app.about_calls.load() == 2 && test_alert_showing(); }, 5000, driver));
        ASSERT_TRUE(test_dismiss_alert(0));
        ASSERT_TRUE(wait_until([&] { return app.in_about.load() == 0; }, 5000, driver));
        test_choose_item(file_item(window, "Quit"));
    });
    EXPECT_EQ(app.max_in_about.load(), 1);
    status_t status = 0;
    EXPECT_EQ(wait_for_thread(draw, &status), B_OK);
    EXPECT_EQ(status, 1);
}

TEST_F(Application, TheKeyTableBoxBlocksNothing)
{
    spApp app;
    spWin* window = app.mainWindow;
    run_with(app, [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver));
        test_choose_item(file_item(window, "Keys..."));
        ASSERT_TRUE(wait_until([&] { return test_alert_showing(); }, 5000, driver));
        EXPECT_EQ(test_alert_text(), keys_box_text());
        for (const char* key : {"x\t", "t\t", "c\t", "Esc\t", "Mouse"})
            EXPECT_NE(std::string(keys_box_text()).find(key), std::string::npos) << key;
        // Keys, menus and the About box go on while it is open.
        test_press_key(window, "2");
        ASSERT_TRUE(wait_until([&] { return !read_setting(setting::render_j); }, 5000, driver))
            << "the key did nothing";
        app.PostMessage(B_ABOUT_REQUESTED);
        ASSERT_TRUE(wait_until([&] { return test_alert_text() == sp_about_text; }, 5000, driver))
            << "the About box waited for the key table";
        ASSERT_TRUE(test_dismiss_alert(0));
        ASSERT_TRUE(wait_until([&] { return test_alert_text() == keys_box_text(); }, 5000, driver));
        ASSERT_TRUE(test_dismiss_alert(0));
        ASSERT_TRUE(wait_until([&] { return !test_alert_showing(); }, 5000, driver));
        test_choose_item(file_item(window, "Quit"));
    });
    EXPECT_TRUE(run_returned.load());
}

TEST_F(Application, QuitFromTheFileMenuStopsTheThreadsAndEndsTheLoop)
{
    spApp app;
    spView* view = app.mainWindow->glView;
    const thread_id draw = view->loop().drawThreadId, calc = view->loop().calcThreadId;
    run_with(app, [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver));
        test_choose_item(file_item(app.mainWindow, "Quit"));
    });
    status_t status = 0;
    EXPECT_EQ(wait_for_thread(draw, &status), B_OK);
    EXPECT_EQ(wait_for_thread(calc, &status), B_OK);
    EXPECT_EQ(app.CountWindows(), 0);
}

TEST_F(Application, TheCloseControlStopsTheThreadsAndEndsTheLoop)
{
    spApp app;
    const thread_id draw = app.mainWindow->glView->loop().drawThreadId;
    run_with(app, [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver));
        test_close_window(app.mainWindow);
    });
    status_t status = 0;
    EXPECT_EQ(wait_for_thread(draw, &status), B_OK);
    EXPECT_EQ(app.CountWindows(), 0);
}

TEST_F(Application, ClosingDuringTheAboutBoxEndsTheProgramWhenTheBoxIsDismissed)
{
    spApp app;
    spWin* window = app.mainWindow;
    run_with(app, [&] {
        ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000, driver));
        app.PostMessage(B_ABOUT_REQUESTED);
        ASSERT_TRUE(wait_until([&] { return test_alert_showing(); }, 5000, driver));
        // The box blocks nothing of the window: its menus and keys work.
        test_choose_item(file_item(window, "Off"));  // Magnetic Field > Off
        ASSERT_TRUE(wait_until([&] { return !setting::render_b.load(); }, 5000, driver)) << "the menu did nothing";
        test_press_key(window, "2");
        ASSERT_TRUE(wait_until([&] { return !setting::render_j.load(); }, 5000, driver)) << "the key did nothing";
        test_close_window(window);
        // The window stops its threads and goes at once...
        ASSERT_TRUE(wait_until([&] { return app.CountWindows() == 0; }, 5000, driver));
        const int64_t frames = sink.frames();
        pause(300, driver);
        EXPECT_EQ(sink.frames(), frames);
        // ...and the program waits for the box.
        EXPECT_FALSE(run_returned.load());
        ASSERT_TRUE(test_dismiss_alert(0));
    });
    EXPECT_TRUE(run_returned.load());
}
