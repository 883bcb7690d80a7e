// The drawing loop end to end, as a user meets it: the real viewer under
// Xvfb, closed by a real close request (WM_DELETE_WINDOW through the X
// server) from a frame of any size, repainted after Escape when a menu closes
// over it or the window grows, paused while unmapped, resized far beyond
// what the GL can draw, and started with settings on its command line.
//
// Screen layout: the window's content area is 700 x 700 at (100, 100); the
// menu bar is its top 20 rows, the GL view the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

namespace {

using namespace std::chrono_literals;
using test_support::on_path;
using test_support::poll_until;
using test_support::wait_exit;

// Sanitizer builds run the viewer several times slower.
#ifdef GL_SP_SANITIZED
constexpr int slowdown = 6;
#else
constexpr int slowdown = 1;
#endif
// Closing during a big frame: under ThreadSanitizer the close during the
// coloured lines too large to keep took 7.3 s (a normal build ends within
// 600 ms), so those builds are allowed twenty times the normal limit.
#ifdef GL_SP_THREAD_SANITIZED
constexpr int quit_slowdown = 20;
#else
constexpr int quit_slowdown = slowdown;
#endif
// For a menu, a repaint or the next frame to reach the screen.
constexpr std::chrono::milliseconds change_limit = 3000ms * slowdown;

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixels of the screen, and how many of them are lit.
using shot = test_support::screen_picture;

int lit(const shot& p)
{
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) n += (p.rgb[i] | p.rgb[i + 1] | p.rgb[i + 2]) > 40;
    return n;
}

// User plus system CPU time of a process so far, in seconds.
double cpu_seconds(pid_t pid)
{
    std::istringstream in(read_text("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    // The name (field 2) may hold spaces: skip to its closing parenthesis.
    std::getline(in, field, ')');
    double ticks = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The most address space a process has taken so far, in kB (VmPeak).
long long peak_kb(pid_t pid)
{
    std::istringstream in(read_text("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmPeak:", 0) == 0) return std::stoll(line.substr(7));
    }
    return 0;
}

class DrawingLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(x_.open(170, "/tmp/gl_sp_loop_e2e_xvfb.log")) << "could not start Xvfb";
        log_ = "/tmp/gl_sp_loop_e2e_" + std::to_string(getpid()) + ".log";
    }

    void start_viewer(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> argv{GL_SP_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> changes{"QT_QPA_PLATFORM="};
        changes.insert(changes.end(), env.begin(), env.end());
        ASSERT_TRUE(x_.start(argv, changes, log_)) << "the viewer's window never appeared\n" << read_text(log_);
    }
    pid_t viewer() const { return x_.pid(); }

    shot screenshot(int x = 100, int y = 120, int width = 700, int height = 680)
    {
        return x_.grab(x, y, width, height);
    }

    void xdotool(const std::string& args, std::chrono::milliseconds settle = 400ms)
    {
        ASSERT_TRUE(x_.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    }
    std::string window_id() { return std::to_string(x_.main_window()); }

    // Closes the window and expects exit status 0 within `limit`.
    void close_and_expect_exit(std::chrono::milliseconds limit, const std::string& what)
    {
        std::chrono::milliseconds took{};
        x_.send_delete_window();
        const int status = wait_exit(viewer(), limit * slowdown, &took);
        EXPECT_EQ(status, 0) << what << ": closing did not end the program with 0 within " << (limit * slowdown).count()
                             << " ms\n"
                             << read_text(log_);
        if (status >= 0) {
            std::printf("%s: the close request ended the viewer in %lld ms\n", what.c_str(),
                        static_cast<long long>(took.count()));
        }
    }

    // Waits until the viewer's CPU time grows by less than 1.5 s a second
    // (the work on every core is over, one thread goes on), and a second more.
    void wait_until_on_one_core()
    {
        double last = cpu_seconds(viewer());
        EXPECT_TRUE(poll_until(
            [&] {
                std::this_thread::sleep_for(500ms);
                const double now = cpu_seconds(viewer());
                const bool one_core = now - last < 0.75;
                last = now;
                return one_core;
            },
            60s * slowdown, 0ms))
            << "the frame never went on on one core";
        std::this_thread::sleep_for(1000ms);
    }

    std::string log_;
    test_support::x_viewer x_;
};

// Colours on traced lines at rez 30 over all shells with the boost: too large
// to keep, found so on every core, then drawn glyph by glyph on one after its
// ranges are traced.
const std::vector<std::string> coloured_lines_too_large_to_keep = {"field_lines=1", "color_by_magnitude=1", "rez=30",
                                                                   "render_shell=0", "follow_boost=1"};

struct big_frame {
    const char* what;
    std::vector<std::string> words;
    // Closes once the work on every core is over and one thread draws the
    // frame glyph by glyph (its CPU time grows by less than 1.5 s a second),
    // instead of 2.5 s into the first frame.
    bool close_once_on_one_core = false;
};
void PrintTo(const big_frame& c, std::ostream* os) { *os << c.what; }

class QuitFromABigFrame : public DrawingLoop, public ::testing::WithParamInterface<big_frame> {};

}  // namespace

// Frames that take seconds to minutes: the close request ends the program
// within the idle sleep plus a little, the frame in progress abandoned.
TEST_P(QuitFromABigFrame, EndsWithinTheIdleSleepAndABit)
{
    start_viewer(GetParam().words);
    std::this_thread::sleep_for(2500ms);  // well into the first frame
    if (GetParam().close_once_on_one_core) wait_until_on_one_core();
    ASSERT_LT(wait_exit(viewer(), 0ms), 0) << "the viewer ended by itself\n" << read_text(log_);
    close_and_expect_exit(600ms * quit_slowdown / slowdown, GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, QuitFromABigFrame,
    ::testing::Values(big_frame{"whole_volume_rez_41", {"rez=41", "render_shell=0"}},
                      big_frame{"whole_volume_rez_41_boost", {"rez=41", "render_shell=0", "follow_boost=1"}},
                      big_frame{"whole_volume_rez_80_boost", {"rez=80", "render_shell=0", "follow_boost=1"}},
                      big_frame{"coloured_lines_rez_30_boost", coloured_lines_too_large_to_keep, true},
                      // One grid point's chains take seconds to minutes.
                      big_frame{"chains_of_1e8_links", {"follow=100000000"}},
                      big_frame{"chains_of_2147483647_links", {"follow=2147483647"}},
                      // Lines cut by their most points, a quarter second each.
                      big_frame{"lines_of_2147483647_units", {"field_lines=1", "follow=2147483647"}}),
    [](const ::testing::TestParamInfo<big_frame>& info) { return std::string(info.param.what); });

// A frame that cannot have the memory it needs, under a real limit on the
// viewer's address space (800 MB above what it takes with a small traced frame
// on every core): a box says so, the viewer goes on, and settings that make
// the frame small (t, f and g: no lines and no chains) draw again. The
// lines of 40,000 units need well over the 800 MB however much address space
// the small frame's threads had reserved (20,000 units fitted on a machine
// whose threads reserved more before the limit was taken). What the small
// frame takes is measured under a limit too, one far above it: under any
// limit the threads' malloc arenas are capped, which leaves gigabytes of
// reservations out.
TEST_F(DrawingLoop, AFrameWithoutTheMemoryItNeedsGivesABoxAndTheViewerGoesOn)
{
#ifdef GL_SP_SANITIZED
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    ASSERT_TRUE(x_.start({"/bin/sh", "-c", "ulimit -v 1000000000 && exec \"$0\" \"$@\"", GL_SP_PATH, "field_lines=1"},
                         {"QT_QPA_PLATFORM="}, log_))
        << "the viewer's window never appeared\n"
        << read_text(log_);
    std::this_thread::sleep_for(2500ms);
    const long long taken_kb = peak_kb(viewer());
    ASSERT_GT(taken_kb, 0);
    close_and_expect_exit(1000ms, "with a small traced frame");
    x_.forget_process();

    const std::string limit = std::to_string(taken_kb + 800 * 1024);
    ASSERT_TRUE(x_.start({"/bin/sh", "-c", "ulimit -v " + limit + " && ulimit -c 0 && exec \"$0\" \"$@\"", GL_SP_PATH,
                          "field_lines=1", "follow=40000"},
                         {"QT_QPA_PLATFORM="}, log_))
        << "the viewer's window never appeared under the limit\n"
        << read_text(log_);
    test_support::x_window box = 0;
    const auto box_shown = [&] {
        for (const test_support::shown_window& w : x_.other_windows()) {
            if (x_.window_title(w.id).find("Not Enough Memory") != std::string::npos) box = w.id;
        }
        return box != 0;
    };
    ASSERT_TRUE(poll_until(box_shown, 60s * slowdown)) << "no box about the memory\n" << read_text(log_);
    ASSERT_LT(wait_exit(viewer(), 0ms), 0) << "the viewer died\n" << read_text(log_);

    // As a user would: the box's button, then the keys in the main window.
    xdotool("windowfocus --sync " + std::to_string(box) + " key Return", 500ms);
    const shot before = screenshot();
    xdotool("windowfocus --sync " + window_id() + " key t f g", 500ms);
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(before) > 1000; }, 30s * slowdown))
        << "no picture after the change\n"
        << read_text(log_);
    close_and_expect_exit(2000ms, "after running out of memory");
}

// Coloured chains too large to keep (121 grid points, two chains of 100,000
// links each: 24 million glyphs, over the kept frame's 2^24), drawn glyph by
// glyph after their ranges, some seconds a frame.
const std::vector<std::string> coloured_chains_too_large_to_keep = {"color_by_magnitude=1", "follow=100000"};

// Escape while that frame is drawn glyph by glyph lets it finish and be
// shown (the picture changes once more), and then all work stops: no core
// stays busy (with the legends' ranges, say) after it, which would take
// about 2 s of CPU time in 2 s. (A sanitizer build takes longer to put the
// frame away, and its runtime has work of its own.)
TEST_F(DrawingLoop, EscapeOnAColouredFrameTooLargeToKeepLeavesEveryCoreIdle)
{
    start_viewer(coloured_chains_too_large_to_keep);
    std::this_thread::sleep_for(2500ms);
    wait_until_on_one_core();
    const shot at_escape = screenshot();
    xdotool("key Escape", 0ms);
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(at_escape) > 1000; }, 120s * slowdown, 200ms))
        << "the frame in progress at Escape was never shown";
    std::this_thread::sleep_for(1000ms * slowdown);
    const double start = cpu_seconds(viewer());
    std::this_thread::sleep_for(2000ms);
    const double after = cpu_seconds(viewer()) - start;
    std::printf("CPU time in the 2 s after Escape: %.2f s\n", after);
    EXPECT_LT(after, slowdown > 1 ? 1.0 : 0.2) << "work went on after Escape";
    close_and_expect_exit(1000ms, "after Escape");
}

// A frame of several seconds: Escape while it is drawn lets it finish, and it
// is shown (the screen changes once more); then nothing changes, for twice as
// long as a frame takes. View > Resume Drawing (Ctrl+R) turns the picture
// again, frame after frame, and Escape still stops it.
TEST_F(DrawingLoop, EscapeShowsTheFrameInProgressAndResumeDrawingTurnsAgain)
{
    // Mesa's drawing of the kept frame sets the pace, in sanitized builds too.
    start_viewer({"rez=70", "render_shell=0"});
    const auto frame_limit = 120s * slowdown;
    // Waits for the next change of the picture; returns when it came.
    const auto next_change = [&](const std::string& what) {
        const shot now = screenshot();
        EXPECT_TRUE(poll_until([&] { return screenshot().differing(now) > 1000; }, frame_limit, 50ms))
            << what << "\n"
            << read_text(log_);
        return std::chrono::steady_clock::now();
    };
    next_change("no first picture");
    const auto shown = next_change("the picture does not turn");
    const auto again = next_change("the picture does not turn");
    const auto period = std::chrono::duration_cast<std::chrono::milliseconds>(again - shown);
    std::printf("a frame every %lld ms\n", static_cast<long long>(period.count()));
    ASSERT_GT(period, 1000ms) << "the frames are too quick for Escape to land inside one";

    // Right after a frame came: the next one is under way.
    const shot at_escape = screenshot();
    xdotool("key Escape", 0ms);
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(at_escape) > 1000; }, frame_limit, 50ms))
        << "the frame in progress at Escape was never shown";
    std::this_thread::sleep_for(300ms);
    const shot last = screenshot();
    std::this_thread::sleep_for(period * 2 + 1000ms);
    EXPECT_EQ(screenshot().differing(last), 0) << "the drawing went on after the frame in progress";
    ASSERT_LT(wait_exit(viewer(), 0ms), 0) << "the viewer ended\n" << read_text(log_);

    xdotool("key ctrl+r", 0ms);
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(last) > 1000; }, frame_limit, 50ms))
        << "Resume Drawing did not draw again";
    next_change("after Resume Drawing the picture does not go on turning");
    const shot resumed = screenshot();
    xdotool("key Escape", 0ms);
    poll_until([&] { return screenshot().differing(resumed) > 1000; }, frame_limit, 50ms);
    std::this_thread::sleep_for(300ms);
    const shot stopped = screenshot();
    std::this_thread::sleep_for(period * 2 + 1000ms);
    EXPECT_EQ(screenshot().differing(stopped), 0) << "Escape after Resume Drawing did not stop the drawing";
    close_and_expect_exit(1000ms, "after Escape, Resume Drawing and Escape");
}

#ifndef GL_SP_SANITIZED
// With nothing spinning the loop draws a frame every half second; a command
// that changes the picture (a key's setting, colour mode, the wheel's zoom)
// draws one at once, and one that changes nothing (keys outside the key
// table, the mouse moving without a drag) draws none. Frames are counted as
// the viewer swaps them (the preload probe's count).
TEST_F(DrawingLoop, OnlyACommandThatChangesThePictureDrawsAFrame)
{
    const std::string counted = "/tmp/gl_sp_loop_e2e_" + std::to_string(getpid()) + ".count";
    std::remove(counted.c_str());
    start_viewer({}, {"LD_PRELOAD=" GL_SP_GRAB_PROBE, "GL_SP_COUNT_FILE=" + counted});
    const auto frames = [&] { return std::atoll(read_text(counted).c_str()); };
    ASSERT_TRUE(poll_until([&] { return frames() > 0; }, change_limit)) << "no frame counted";
    // Rotation > X Rotation > No Spin, and the same for Y, from the keyboard.
    xdotool("key alt+r");
    xdotool("key Right Return");
    xdotool("key alt+r");
    xdotool("key Down Right Return", 1000ms);
    xdotool("mousemove 400 400", 1000ms);

    // The frames during `commands` (xdotool's own chain, 100 ms apart), and
    // the most the idle pace alone gives in that time.
    struct counted_run {
        long long frames;
        long long idle_most;
    };
    const auto run = [&](const std::string& commands) {
        const long long before = frames();
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_TRUE(x_.xdotool(commands)) << commands;
        std::this_thread::sleep_for(150ms);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        return counted_run{frames() - before, took.count() / 500 + 2};
    };
    const counted_run idle = run("sleep 2");
    EXPECT_LE(idle.frames, idle.idle_most) << "the idle loop does not sleep";

    std::string unknown;
    for (const char* key :
         {"3", "6", "7", "8", "9", "q", "w", "e", "u", "i", "3", "6", "7", "8", "9", "q", "w", "e", "u", "i"})
        unknown += std::string("key ") + key + " sleep 0.1 ";
    unknown += "mousemove 420 420 sleep 0.1 mousemove 440 430 sleep 0.1 mousemove 400 400 sleep 0.1";
    const counted_run nothing = run(unknown);
    std::printf(
        "frames: %lld while idle for 2 s, %lld for 20 unknown keys and 3 mouse moves (idle pace: at most %lld)\n",
        idle.frames, nothing.frames, nothing.idle_most);
    EXPECT_LE(nothing.frames, nothing.idle_most) << "commands that change nothing drew frames";

    std::string changing;
    for (int i = 0; i < 5; ++i) changing += "key 4 sleep 0.1 key 4 sleep 0.1 key c sleep 0.1 key c sleep 0.1 ";
    changing += "click 4 sleep 0.1 click 5 sleep 0.1 click 4 sleep 0.1 click 5 sleep 0.1";
    const counted_run changed = run(changing);
    std::printf("frames: %lld for 20 keys and 4 wheel notches that change the picture\n", changed.frames);
    EXPECT_GE(changed.frames, changed.idle_most + 6) << "commands that change the picture did not wake the loop";
    close_and_expect_exit(1000ms, "after the counted commands");
    std::remove(counted.c_str());
}
#endif

// After Escape the picture is frozen, but the window system's requests are
// answered: a menu opened and closed over it leaves no trace, and a larger
// window shows the picture again instead of black.
TEST_F(DrawingLoop, TheFrozenPictureIsRepaintedAfterAMenuAndAResize)
{
    start_viewer();
    std::this_thread::sleep_for(1500ms);
    xdotool("key Escape", 800ms);
    const shot frozen = screenshot();
    ASSERT_GT(lit(frozen), 2000) << "no picture";
    EXPECT_EQ(screenshot().differing(frozen), 0) << "Escape did not freeze the picture";

    xdotool("mousemove 227 108 click 1");  // the Model menu, over the picture
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(frozen) > 100; }, change_limit))
        << "the menu did not open over the picture";
    xdotool("key Escape", 600ms);
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(frozen) == 0; }, change_limit))
        << "the menu left a trace";

    xdotool("windowsize " + window_id() + " 900 900", 1000ms);
    EXPECT_TRUE(poll_until([&] { return lit(screenshot(100, 120, 900, 880)) > lit(frozen) * 3 / 4; }, change_limit))
        << "the larger window was not repainted";
    close_and_expect_exit(1000ms, "after Escape and the repaints");
}

// Unmapped, the viewer draws nothing (its CPU time stands still); mapped
// again, the picture turns at once.
TEST_F(DrawingLoop, UnmappedItDrawsNothingAndMappedItTurnsAgain)
{
    start_viewer();
    std::this_thread::sleep_for(1000ms);
    const double mapped_start = cpu_seconds(viewer());
    std::this_thread::sleep_for(1000ms);
    const double mapped = cpu_seconds(viewer()) - mapped_start;
    EXPECT_GT(mapped, 0.3) << "the viewer was not drawing while mapped";

    xdotool("windowunmap --sync " + window_id(), 500ms);
    const double hidden_start = cpu_seconds(viewer());
    std::this_thread::sleep_for(2000ms);
    const double hidden = cpu_seconds(viewer()) - hidden_start;
    std::printf("CPU time: %.2f s in 1 s mapped, %.2f s in 2 s unmapped\n", mapped, hidden);
    EXPECT_LT(hidden, 0.1) << "the viewer kept drawing while unmapped";

    xdotool("windowmap --sync " + window_id(), 500ms);
    const shot a = screenshot();
    EXPECT_GT(lit(a), 2000) << "no picture after mapping";
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(a) > 1000; }, change_limit))
        << "the picture does not turn after mapping";
    close_and_expect_exit(1000ms, "after unmapping and mapping");
}

// A window far larger than the GL can draw (llvmpipe: 16384 each way) and
// back: the viewer survives, draws, and closes.
TEST_F(DrawingLoop, AWindowLargerThanTheGlTakesAndBack)
{
    start_viewer();
    std::this_thread::sleep_for(1000ms);
    xdotool("windowsize " + window_id() + " 32767 32767", 3000ms);
    ASSERT_LT(wait_exit(viewer(), 0ms), 0) << "the viewer died at 32767 x 32767\n" << read_text(log_);
    xdotool("windowsize " + window_id() + " 700 700", 2000ms);
    ASSERT_LT(wait_exit(viewer(), 0ms), 0) << "the viewer died on the way back\n" << read_text(log_);
    // A frame of the huge size may still be on its way to the screen.
    bool turning = false;
    shot a;
    const auto begin = std::chrono::steady_clock::now();
    while (!turning && std::chrono::steady_clock::now() - begin < 20s * slowdown) {
        a = screenshot();
        std::this_thread::sleep_for(300ms);
        turning = lit(a) > 2000 && screenshot().differing(a) > 1000;
    }
    EXPECT_TRUE(turning) << "no turning picture after the way back";
    // (A sanitizer build may still be swapping a huge frame, which no stop
    // request shortens: the limit here is about ending cleanly.)
    close_and_expect_exit(10000ms, "after 32767 x 32767");
}

// Start-up words: a bad one is named on one line and ends the viewer with 2
// before any window; --help and --version print and end it with 0.
TEST_F(DrawingLoop, StartUpWordsAndOptions)
{
    struct bad_case {
        std::vector<std::string> args;
        const char* named;
    };
    const bad_case bad[] = {
        {{"rez=x"}, "rez=x"},
        {{"bogus=1"}, "bogus"},
        {{"follow_boost=2"}, "follow_boost=2"},
        {{"rez=99999999999999999999999"}, "rez=99999999999999999999999': value is outside the 32-bit range"},
        {{"rez=5", "--frobnicate"}, "--frobnicate"},
        // The camera's words are options, and the refusal says which.
        {{"centre_model=1"}, "centre_model=1': not a display setting; the camera starts so with --centre-model"},
        {{"fit=1"}, "with --fit"}};
    for (const bad_case& c : bad) {
        std::vector<std::string> args = c.args;
        const test_support::tool_result r = test_support::run_tool(
            GL_SP_PATH, args, 20.0 * slowdown, {"DISPLAY=" + x_.display_name(), "QT_QPA_PLATFORM="});
        EXPECT_TRUE(r.exited) << c.named;
        EXPECT_EQ(r.exit_code, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(x_.find_main_window(false), 0u) << "a window appeared for " << c.named;
    }
    const test_support::tool_result help =
        test_support::run_tool(GL_SP_PATH, {"--help"}, 20.0 * slowdown, {"DISPLAY="});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("NAME=VALUE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--no-vsync"), std::string::npos) << help.out;
    for (const char* option : {"--centre-model", "--fit", "--triad", "--fixed-axis-drag"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    EXPECT_NE(help.out.find("+ / -"), std::string::npos) << "no key table\n" << help.out;
    const test_support::tool_result version =
        test_support::run_tool(GL_SP_PATH, {"--version"}, 20.0 * slowdown, {"DISPLAY="});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("gl_sp ", 0), 0u) << version.out;
}

#ifndef GL_SP_SANITIZED
// The lit pixels of a frame the probe saved (binary PPM, three bytes a
// pixel; lit as `lit` counts them), or -1 if it is not a saved frame.
int lit_pixels(const std::string& ppm)
{
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, top = 0;
    if (!(in >> magic >> width >> height >> top) || magic != "P6" || width <= 0 || height <= 0) return -1;
    const size_t start = static_cast<size_t>(in.tellg()) + 1;
    if (ppm.size() < start + static_cast<size_t>(width) * height * 3) return -1;
    int n = 0;
    for (size_t i = start; i + 2 < ppm.size(); i += 3) {
        const auto byte = [&](size_t k) { return static_cast<uint8_t>(ppm[k]); };
        n += (byte(i) | byte(i + 1) | byte(i + 2)) > 40;
    }
    return n;
}

// A key pressed while a turning frame of more than a second is drawn: the
// next frame shown already has the key's change (one shell instead of all of
// them: some 40% fewer lit pixels), so the frame in flight was never shown.
// Frames are saved as the viewer hands them to the window (the preload
// probe), and counted as it swaps them.
TEST_F(DrawingLoop, AKeyDuringAFrameShowsItsChangeNextNotTheFrameInFlight)
{
    const std::string prefix = "/tmp/gl_sp_loop_e2e_" + std::to_string(getpid()) + ".flight";
    const std::string counted = prefix + ".count";
    std::remove(counted.c_str());
    start_viewer({"rez=70", "render_shell=0"}, {"LD_PRELOAD=" GL_SP_GRAB_PROBE, "GL_SP_COUNT_FILE=" + counted,
                                                "GL_SP_GRAB_FRAMES=2,3", "GL_SP_GRAB_PREFIX=" + prefix});
    const auto frames = [&] { return std::atoll(read_text(counted).c_str()); };
    const auto frame_limit = 120s * slowdown;
    ASSERT_TRUE(poll_until([&] { return frames() >= 1; }, frame_limit)) << "no first frame\n" << read_text(log_);
    ASSERT_TRUE(poll_until([&] { return frames() >= 2; }, frame_limit, 5ms)) << "no second frame";
    // Frame 2 was just swapped: frame 3 is under way, and turns the view.
    const auto swapped = std::chrono::steady_clock::now();
    xdotool("key s", 0ms);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(poll_until([&] { return frames() >= 3; }, frame_limit)) << "no frame after the key";
    const auto next = std::chrono::steady_clock::now();
    std::printf(
        "the key went %lld ms after a swap; the next frame came %lld ms after the key\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(pressed - swapped).count()),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(next - pressed).count()));
    close_and_expect_exit(1000ms, "after the key");

    const int before = lit_pixels(read_text(prefix + ".2.ppm"));
    const int after = lit_pixels(read_text(prefix + ".3.ppm"));
    ASSERT_GE(before, 0) << "frame 2 was not saved";
    ASSERT_GE(after, 0) << "frame 3 was not saved";
    std::printf("lit pixels: %d before the key, %d in the next frame\n", before, after);
    EXPECT_GT(before, 100000) << "the frame before the key is not the whole volume";
    EXPECT_LT(after, before * 3 / 4) << "the first frame after the key is the whole volume still: the frame in flight";
    for (const char* name : {".2.ppm", ".3.ppm", ".count"}) std::remove((prefix + name).c_str());
}
#endif

#ifndef GL_SP_SANITIZED
// `gl_sp rez=5 follow_boost=1` draws, as its first frame, what the plain
// viewer draws after those keys at the same angles: the spin comes back to
// the first frame's angles every 180 frames, and frames are saved byte for
// byte as the viewer hands them to the window.
TEST_F(DrawingLoop, StartUpWordsGiveTheFrameOfTheirKeys)
{
    const std::string prefix = "/tmp/gl_sp_loop_e2e_" + std::to_string(getpid());
    const std::string probe = "LD_PRELOAD=" GL_SP_GRAB_PROBE;
    start_viewer({"rez=5", "follow_boost=1"}, {probe, "GL_SP_GRAB_FRAMES=1", "GL_SP_GRAB_PREFIX=" + prefix + ".words"});
    std::this_thread::sleep_for(1500ms);
    close_and_expect_exit(1000ms, "started with words");
    const std::string words_frame = read_text(prefix + ".words.1.ppm");
    ASSERT_GT(words_frame.size(), 1000u) << "the first frame was not saved";

    start_viewer({}, {probe, "GL_SP_GRAB_FRAMES=1,541,721", "GL_SP_GRAB_PREFIX=" + prefix + ".keys"});
    xdotool("key --delay 20 minus minus minus minus minus minus b", 100ms);
    // 540 frames at the idle-free pace: several seconds on a software renderer.
    const auto begin = std::chrono::steady_clock::now();
    while (read_text(prefix + ".keys.721.ppm").empty() && std::chrono::steady_clock::now() - begin < 60s)
        std::this_thread::sleep_for(200ms);
    close_and_expect_exit(1000ms, "started plain");
    const std::string plain_first = read_text(prefix + ".keys.1.ppm");
    const std::string after_keys = read_text(prefix + ".keys.541.ppm");
    ASSERT_FALSE(after_keys.empty()) << "frame 541 was not saved";
    EXPECT_NE(plain_first, words_frame) << "the words changed nothing";
    EXPECT_TRUE(after_keys == words_frame) << "the keys' frame at the same angles differs";
    EXPECT_TRUE(read_text(prefix + ".keys.721.ppm") == words_frame);
    for (const char* name : {".words.1.ppm", ".keys.1.ppm", ".keys.541.ppm", ".keys.721.ppm"})
        std::remove((prefix + name).c_str());
}
#endif
