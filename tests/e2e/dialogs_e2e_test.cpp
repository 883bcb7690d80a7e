// End to end, as a user: View > Colour Range..., View > Record Turntable...
// and Data > Export for ParaView... in the real viewer under Xvfb, their
// dialogs answered with the keyboard, their results read from the screen and
// from the files written.
//
// Screen layout: the window's content area is 700 x 700 at (100, 100); the
// menu bar is its top 20 rows (Data at x 320, View at x 363), each menu's
// items 22 rows apart from y 129.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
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
constexpr std::chrono::milliseconds work_limit{240000};
#else
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds dialog_limit{8000};
constexpr std::chrono::milliseconds change_limit{6000};
constexpr std::chrono::milliseconds work_limit{90000};
#endif

constexpr int data_menu_x = 320, view_menu_x = 363;
constexpr int export_paraview_item = 151;
constexpr int save_state_item = 283;
constexpr int colour_range_item = 349;
constexpr int record_turntable_item = 371;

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

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test_support::on_path("Xvfb") || !test_support::on_path("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        folder_ = "/tmp/gl_sp_e2e_dialogs_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf " + folder_ + " && mkdir -p " + folder_).c_str()), 0);
        log_ = folder_ + "/viewer.log";
    }
    void TearDown() override
    {
        if (x_.pid() > 0) {
            x_.send_delete_window();
            test_support::wait_exit(x_.pid(), 10000ms);
            x_.forget_process();
        }
        std::system(("rm -rf " + folder_).c_str());
    }

    // The viewer with `words`, its spins stopped.
    void start(const std::vector<std::string>& words)
    {
        std::vector<std::string> argv = {GL_SP_PATH};
        argv.insert(argv.end(), words.begin(), words.end());
        ASSERT_TRUE(x_.open(160, folder_ + "/xvfb.log")) << "could not start Xvfb";
        ASSERT_TRUE(x_.start(argv, {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="}, log_))
            << "the viewer's window never appeared\n"
            << read_file(log_);
        xdotool("key alt+r");
        xdotool("key Right Return");  // X Rotation > No Spin
        xdotool("key alt+r");
        xdotool("key Down Right Return");  // Y Rotation > No Spin
    }

    void xdotool(const std::string& args)
    {
        ASSERT_TRUE(x_.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    }

    test_support::screen_picture view() { return x_.grab(100, 120, 700, 680); }

    test_support::screen_picture still_view()
    {
        test_support::screen_picture last = view();
        poll_until(
            [&] {
                std::this_thread::sleep_for(300ms);
                test_support::screen_picture now = view();
                const bool same = now.differing(last) == 0;
                last = std::move(now);
                return same;
            },
            change_limit);
        return last;
    }

    // Opens the item at `item_y` of the menu at `menu_x` and waits for the
    // window it opens; its id.
    test_support::x_window open_dialog(int menu_x, int item_y)
    {
        xdotool("mousemove " + std::to_string(menu_x) + " 108 click 1");
        xdotool("mousemove " + std::to_string(menu_x + 50) + " " + std::to_string(item_y) + " click 1");
        EXPECT_TRUE(poll_until([&] { return !x_.other_windows().empty(); }, dialog_limit)) << "no dialog";
        if (x_.other_windows().empty()) return 0;
        std::this_thread::sleep_for(800ms);  // a file dialog lists its folder
        return x_.other_windows().front().id;
    }

    bool gone(test_support::x_window window)
    {
        return poll_until(
            [&] {
                for (const test_support::shown_window& w : x_.other_windows())
                    if (w.id == window) return false;
                return true;
            },
            dialog_limit);
    }

    // Answers a text dialog: each text replaces its field's, then Return.
    void answer_text_dialog(int menu_x, int item_y, const std::vector<std::string>& texts)
    {
        const test_support::x_window dialog = open_dialog(menu_x, item_y);
        ASSERT_NE(dialog, 0u);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) xdotool("key Tab");
            xdotool("key ctrl+a BackSpace");
            if (!texts[i].empty()) xdotool("type --delay 30 '" + texts[i] + "'");
        }
        xdotool("key Return");
        ASSERT_TRUE(gone(dialog)) << "the dialog stayed";
    }

    void answer_file_dialog(int menu_x, int item_y, const std::string& path)
    {
        answer_text_dialog(menu_x, item_y, {path});
    }

    test_support::x_viewer x_;
    std::string folder_;
    std::string log_;
};

// The range's two ends change the legend; a bad end gives a box naming it
// and changes nothing; empty ends give the range taken from what is drawn
// again.
TEST_F(Dialogs, ColourRangeSetsTheLegendsEndsAndABadEndChangesNothing)
{
    start({"rez=7", "color_by_magnitude=1"});
    const test_support::screen_picture drawn_range = still_view();

    answer_text_dialog(view_menu_x, colour_range_item, {"0.001", "1000"});
    EXPECT_TRUE(poll_until([&] { return view().differing(drawn_range) > 200; }, change_limit))
        << "the range's ends changed nothing on the screen";
    const test_support::screen_picture set_range = still_view();
    EXPECT_TRUE(x_.other_windows().empty()) << "a box after good ends";

    // A bad low end, with a good high end: a box names it, nothing changes.
    answer_text_dialog(view_menu_x, colour_range_item, {"abc", "50"});
    ASSERT_TRUE(poll_until([&] { return !x_.other_windows().empty(); }, dialog_limit)) << "no box for a bad end";
    const test_support::x_window box = x_.other_windows().front().id;
    EXPECT_NE(x_.window_title(box).find("Colour Range"), std::string::npos) << x_.window_title(box);
    xdotool("windowfocus --sync " + std::to_string(box) + " key Return");  // Close
    ASSERT_TRUE(gone(box)) << "the box stayed";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(view().differing(set_range), 0) << "a refused end changed the picture";

    // The low end above the high end is refused too.
    answer_text_dialog(view_menu_x, colour_range_item, {"10", "5"});
    ASSERT_TRUE(poll_until([&] { return !x_.other_windows().empty(); }, dialog_limit)) << "no box for ends reversed";
    xdotool("windowfocus --sync " + std::to_string(x_.other_windows().front().id) + " key Return");
    ASSERT_TRUE(poll_until([&] { return x_.other_windows().empty(); }, dialog_limit));

    // Both empty: the range from what is drawn, the first picture again.
    answer_text_dialog(view_menu_x, colour_range_item, {"", ""});
    EXPECT_TRUE(poll_until([&] { return view().differing(drawn_range) == 0; }, change_limit))
        << "empty ends did not give the drawn range back (" << view().differing(drawn_range) << " pixels differ)";
}

// Four frames of the turned view, the first byte for byte gl_sp_snapshot
// --state of that view; each frame its own angle.
TEST_F(Dialogs, RecordTurntableWritesTheFramesOfTheViewShown)
{
    start({"rez=5", "n=3"});
    xdotool("mousemove 400 400 mousedown 1 mousemove 437 380 mousemove 460 371 mouseup 1");
    still_view();
    const std::string frames = folder_ + "/turn";
    answer_text_dialog(view_menu_x, record_turntable_item, {"4", frames});
    ASSERT_TRUE(poll_until([&] { return access((frames + "/frame_0003.png").c_str(), F_OK) == 0; }, work_limit))
        << "no fourth frame\n"
        << read_file(log_);
    // The recording's end: a box only for a failure.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(x_.other_windows().empty()) << "a box after a good recording";
    std::vector<std::string> names = names_in(frames);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"frame_0000.png", "frame_0001.png", "frame_0002.png", "frame_0003.png"}));

    const std::string state = folder_ + "/turn.state";
    answer_file_dialog(view_menu_x, save_state_item, state);
    ASSERT_TRUE(poll_until([&] { return access(state.c_str(), F_OK) == 0; }, dialog_limit));
    const std::string snapshot = folder_ + "/snapshot.png";
    const test_support::tool_result run =
        test_support::run_tool(GL_SP_SNAPSHOT_PATH, {"--state", state, "--out", snapshot}, 120.0);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
    const std::string first = read_file(frames + "/frame_0000.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == read_file(snapshot)) << "the first frame is not the snapshot of the view";
    EXPECT_FALSE(first == read_file(frames + "/frame_0001.png")) << "the second frame is the first again";

    // A bad frame count: the snapshot tool's own line in a box, no frames.
    answer_text_dialog(view_menu_x, record_turntable_item, {"0", folder_ + "/none"});
    ASSERT_TRUE(poll_until([&] { return !x_.other_windows().empty(); }, dialog_limit)) << "no box for 0 frames";
    EXPECT_NE(x_.window_title(x_.other_windows().front().id).find("Record Turntable"), std::string::npos);
    EXPECT_NE(access((folder_ + "/none").c_str(), F_OK), 0);
}

// Quitting while a long recording runs ends it at once: the viewer exits,
// the program stops, and every frame left in the folder is a whole PNG.
TEST_F(Dialogs, QuittingDuringARecordingEndsItAndLeavesNoPartialFile)
{
    start({"rez=11"});
    const std::string frames = folder_ + "/long";
    answer_text_dialog(view_menu_x, record_turntable_item, {"360", frames});
    ASSERT_TRUE(poll_until([&] { return access((frames + "/frame_0001.png").c_str(), F_OK) == 0; }, work_limit))
        << "the recording never started";
    x_.send_delete_window();
    EXPECT_EQ(test_support::wait_exit(x_.pid(), 10000ms), 0) << read_file(log_);
    x_.forget_process();
    // The folder no longer grows, holds no temporary file, and each frame
    // reads as a PNG.
    std::vector<std::string> names = names_in(frames);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(names_in(frames).size(), names.size()) << "frames were still written after the viewer ended";
    EXPECT_LT(names.size(), 360u) << "the recording was not stopped";
    for (const std::string& name : names_in(frames)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("frame_", 0), 0u) << "a temporary file was left";
        test_support::rgb_image image;
        std::string error;
        EXPECT_TRUE(test_support::read_png(frames + "/" + name, image, error)) << error;
    }
}

// Export for ParaView writes the .vtp with the axes kept and a script beside
// it that Python compiles and that opens that file.
TEST_F(Dialogs, ExportForParaViewWritesTheFileAndAScriptThatCompiles)
{
    if (!test_support::on_path("python3")) GTEST_SKIP() << "python3 is not installed";
    start({"rez=5"});
    const std::string vtp = folder_ + "/knot.vtp", script = folder_ + "/knot.py";
    answer_file_dialog(data_menu_x, export_paraview_item, vtp);
    ASSERT_TRUE(poll_until([&] { return access(script.c_str(), F_OK) == 0; }, work_limit)) << "no script";
    // The .vtp is gl_sp_export --paraview's, axes and all, byte for byte.
    const std::string reference = folder_ + "/reference.vtp";
    const test_support::tool_result exported =
        test_support::run_tool(GL_SP_EXPORT_PATH, {"--paraview", "--out", reference, "rez=5"}, 120.0);
    ASSERT_TRUE(exported.exited && exported.exit_code == 0) << exported.err;
    const std::string polydata = read_file(vtp);
    ASSERT_FALSE(polydata.empty());
    EXPECT_TRUE(polydata == read_file(reference)) << "the .vtp is not the one gl_sp_export --paraview writes";
    const std::string text = read_file(script);
    EXPECT_NE(text.find("b'knot.vtp'"), std::string::npos) << text.substr(0, 400);
    const test_support::tool_result compiled =
        test_support::run_tool("/usr/bin/env", {"python3", "-m", "py_compile", script});
    EXPECT_TRUE(compiled.exited && compiled.exit_code == 0) << compiled.err;
    EXPECT_TRUE(x_.other_windows().empty()) << "a box after a good export";
}

}  // namespace
