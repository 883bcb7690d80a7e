// End to end, as a user: a view is turned by the trackball, fitted to the
// window, zoomed about the pointer and given the triad in the real viewer
// under Xvfb and kept with View > Save View State...; the viewer
// started again with --state shows the same pixels, and gl_sp_snapshot
// --state writes the same PNG as View > Save Picture... of that view.
//
// Screen layout: the window's content area is 700 x 700 at (100, 100); the
// menu bar is its top 20 rows (View at x 275), the GL view the rest.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

namespace {

using namespace std::chrono_literals;
using test_support::poll_until;

#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds settle{1200};
constexpr std::chrono::milliseconds dialog_limit{30000};
constexpr std::chrono::milliseconds change_limit{15000};
#else
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds dialog_limit{8000};
constexpr std::chrono::milliseconds change_limit{6000};
#endif

std::string read_file(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
        std::fclose(f);
    }
    return text;
}

class ViewState : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test_support::on_path("Xvfb") || !test_support::on_path("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        folder_ = "/tmp/gl_sp_e2e_state_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf " + folder_ + " && mkdir -p " + folder_).c_str()), 0);
        log_ = folder_ + "/viewer.log";
    }
    void TearDown() override { std::system(("rm -rf " + folder_).c_str()); }

    void start(test_support::x_viewer& x, const std::vector<std::string>& argv)
    {
        ASSERT_TRUE(x.open(160, folder_ + "/xvfb.log")) << "could not start Xvfb";
        ASSERT_TRUE(x.start(argv, {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="}, log_))
            << "the viewer's window never appeared\n"
            << read_file(log_);
    }

    void xdotool(test_support::x_viewer& x, const std::string& args)
    {
        ASSERT_TRUE(x.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    }

    // The GL view's visible part.
    static test_support::screen_picture view(test_support::x_viewer& x) { return x.grab(100, 120, 700, 680); }

    // The picture once two grabs a little apart agree (the frame has been
    // drawn and nothing moves).
    static test_support::screen_picture still_view(test_support::x_viewer& x)
    {
        test_support::screen_picture last = view(x);
        poll_until(
            [&] {
                std::this_thread::sleep_for(300ms);
                test_support::screen_picture now = view(x);
                const bool same = now.differing(last) == 0;
                last = std::move(now);
                return same;
            },
            change_limit);
        return last;
    }

    // Chooses View > `item_y` and answers the file dialog with `path`.
    void view_menu_to_file(test_support::x_viewer& x, int item_y, const std::string& path)
    {
        xdotool(x, "mousemove 363 108 click 1");
        xdotool(x, "mousemove 410 " + std::to_string(item_y) + " click 1");
        ASSERT_TRUE(poll_until([&] { return !x.other_windows().empty(); }, dialog_limit)) << "no file dialog";
        const test_support::x_window dialog = x.other_windows().front().id;
        std::this_thread::sleep_for(800ms);  // the dialog lists its folder
        xdotool(x, "key ctrl+a");
        xdotool(x, "type --delay 30 '" + path + "'");
        xdotool(x, "key Return");
        ASSERT_TRUE(poll_until(
            [&] {
                for (const test_support::shown_window& w : x.other_windows())
                    if (w.id == dialog) return false;
                return true;
            },
            dialog_limit))
            << "the file dialog stayed";
    }

    std::string folder_;
    std::string log_;
};

constexpr int save_picture_item = 261;
constexpr int save_state_item = 283;
constexpr int open_state_item = 305;
constexpr int triad_item = 437;

// A view away from the start (turned by a trackball drag, the model centred,
// then Fit to Window's pivot, zoom and pan, the wheel's zoom about the
// pointer off the centre, the triad, no spin, other settings) is saved; the viewer started again
// from the file shows the very same pixels; gl_sp_snapshot --state writes
// byte for byte the PNG of Save Picture.
TEST_F(ViewState, ASavedStateShowsTheSamePictureInTheViewerAndInTheSnapshot)
{
    const std::string state = folder_ + "/view.state";
    const std::string saved_picture = folder_ + "/view.png";
    test_support::screen_picture before;
    {
        test_support::x_viewer x;
        start(x, {GL_SP_PATH, "rez=7", "n=3", "follow=12"});
        // No spin: Rotation > X Rotation > No Spin, and the same for Y.
        xdotool(x, "key alt+r");
        xdotool(x, "key Right Return");
        xdotool(x, "key alt+r");
        xdotool(x, "key Down Right Return");
        xdotool(x, "mousemove 400 400 mousedown 1 mousemove 437 380 mousemove 460 371 mouseup 1");
        xdotool(x, "mousemove 363 108 click 1");
        xdotool(x, "mousemove 410 195 click 1");  // Centre the Model
        // Fit to Window: the drawing thread answers it at its next frame;
        // the wheel waits for the fitted picture.
        const test_support::screen_picture unfitted = still_view(x);
        xdotool(x, "key ctrl+f");
        ASSERT_TRUE(poll_until([&] { return view(x).differing(unfitted) > 0; }, change_limit)) << "no fit";
        still_view(x);
        xdotool(x, "mousemove 300 520 click 4 click 4");  // two notches in, about the pointer
        xdotool(x, "mousemove 363 108 click 1");
        xdotool(x, "mousemove 410 " + std::to_string(triad_item) + " click 1");  // Orientation Triad
        xdotool(x, "key c");                                                     // colours by magnitude
        before = still_view(x);
        view_menu_to_file(x, save_state_item, state);
        view_menu_to_file(x, save_picture_item, saved_picture);
        ASSERT_TRUE(poll_until([&] { return access(saved_picture.c_str(), F_OK) == 0; }, dialog_limit));
        ASSERT_TRUE(poll_until([&] { return access(state.c_str(), F_OK) == 0; }, dialog_limit));
        x.send_delete_window();
        EXPECT_EQ(test_support::wait_exit(x.pid(), 10000ms), 0) << read_file(log_);
        x.forget_process();
    }
    const std::string text = read_file(state);
    EXPECT_EQ(text.rfind("gl_sp view state 1\n", 0), 0u) << text;
    for (const char* line : {"\nrez=7\n", "\nn=3\n", "\nfollow=12\n", "\ncolor_by_magnitude=1\n", "\ncamera.x_spin=0\n",
                             "\ncamera.y_spin=0\n", "\ncamera.centre_model=1\n", "\ncamera.pivot_set=1\n",
                             "\ncamera.triad=1\n", "\nview.width=800\n", "\npicture.height=680\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no " << line << " in\n" << text;
    EXPECT_EQ(text.find("\ncamera.zoom=1\n"), std::string::npos) << "the wheel's zoom is not kept\n" << text;
    EXPECT_EQ(text.find("\ncamera.turn=1,0,0,0\n"), std::string::npos) << "the drag's turn is not kept\n" << text;
    EXPECT_EQ(text.find("\ncamera.pan_x=0\n"), std::string::npos) << "the pan is not kept\n" << text;
    EXPECT_EQ(text.find("\ncamera.pan_y=0\n"), std::string::npos) << "the pan is not kept\n" << text;
    EXPECT_EQ(text.find("\ncamera.pivot=0,0,0\n"), std::string::npos) << "the fit's pivot is not kept\n" << text;

    // The viewer again, from the file alone.
    {
        test_support::x_viewer x;
        start(x, {GL_SP_PATH, "--state", state});
        const test_support::screen_picture after = still_view(x);
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        EXPECT_EQ(after.differing(before), 0) << "gl_sp --state shows another picture";
        EXPECT_GT(after.count([](int r, int g, int b) { return r + g + b > 60; }), 1000) << "nothing is drawn";

        // Open View State... of a bad file names it in a box and changes nothing.
        const std::string bad = folder_ + "/bad.state";
        {
            FILE* f = std::fopen(bad.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("gl_sp view state 1\nrez=5\ncamera.zom=2\n", f);
            std::fclose(f);
        }
        view_menu_to_file(x, open_state_item, bad);
        EXPECT_TRUE(poll_until([&] { return !x.other_windows().empty(); }, dialog_limit)) << "no box for a bad file";
        ASSERT_FALSE(x.other_windows().empty());
        xdotool(x, "windowfocus --sync " + std::to_string(x.other_windows().front().id) + " key Return");  // Close
        EXPECT_TRUE(poll_until([&] { return x.other_windows().empty(); }, dialog_limit)) << "the box stayed";
        EXPECT_TRUE(poll_until([&] { return view(x).differing(before) == 0; }, change_limit))
            << "a refused file changed the view (" << view(x).differing(before) << " pixels differ)";
        x.send_delete_window();
        test_support::wait_exit(x.pid(), 10000ms);
        x.forget_process();
    }

    // The snapshot of the state, byte for byte the saved picture.
    const std::string snapshot = folder_ + "/snapshot.png";
    const test_support::tool_result run =
        test_support::run_tool(GL_SP_SNAPSHOT_PATH, {"--state", state, "--out", snapshot}, 120.0);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
    const std::string shot = read_file(snapshot);
    const std::string picture = read_file(saved_picture);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(shot == picture) << "the snapshot of the state is not Save Picture's PNG (" << shot.size() << " and "
                                 << picture.size() << " bytes)";
    test_support::rgb_image image;
    std::string error;
    ASSERT_TRUE(test_support::read_png(snapshot, image, error)) << error;
    EXPECT_EQ(image.width, 700);
    EXPECT_EQ(image.height, 680);
}

// Open View State... in a running viewer puts the file's view on it: the
// screen becomes the picture gl_sp --state shows of the same file.
TEST_F(ViewState, OpenViewStateInARunningViewerShowsTheFilesView)
{
    const std::string state = folder_ + "/open.state";
    {
        FILE* f = std::fopen(state.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(
            "gl_sp view state 1\n# turned and zoomed, no spin\nrez=6\nrender_axes=0\ncamera.x_angle=40\n"
            "camera.y_angle=-25\ncamera.x_spin=0\ncamera.y_spin=0\ncamera.zoom=1.5\ncamera.centre_model=1\n",
            f);
        std::fclose(f);
    }
    test_support::screen_picture expected;
    {
        test_support::x_viewer x;
        start(x, {GL_SP_PATH, "--state", state});
        expected = still_view(x);
        x.send_delete_window();
        test_support::wait_exit(x.pid(), 10000ms);
        x.forget_process();
    }
    test_support::x_viewer x;
    start(x, {GL_SP_PATH});
    const test_support::screen_picture start_picture = view(x);
    view_menu_to_file(x, open_state_item, state);
    EXPECT_TRUE(poll_until([&] { return view(x).differing(expected) == 0; }, change_limit))
        << "Open View State did not give the picture of gl_sp --state (" << view(x).differing(expected)
        << " pixels differ)";
    EXPECT_GT(expected.differing(start_picture), 1000);
    EXPECT_TRUE(x.other_windows().empty()) << "a box after a good file";
    x.send_delete_window();
    EXPECT_EQ(test_support::wait_exit(x.pid(), 10000ms), 0);
    x.forget_process();
}

}  // namespace
