// End to end, as a user: start the real viewer under Xvfb, look at the
// screen, press keys, choose menu items, close the window.
//
// Screen layout: the window's content area is 700 x 700 at (100, 100); the
// menu bar is its top 20 rows, the GL view the rest (cut off at the window's
// right and bottom edges).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

namespace {

using namespace std::chrono_literals;
using test_support::on_path;
using test_support::poll_until;
using test_support::start_process;
using test_support::wait_exit;
using clock_type = std::chrono::steady_clock;

// A second in a normal build; sanitizer builds run the viewer several times slower.
#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds close_limit{5000};
constexpr std::chrono::milliseconds settle{1200};         // after each xdotool command
constexpr std::chrono::milliseconds dialog_limit{30000};  // a file dialog to open, close, be answered
constexpr std::chrono::milliseconds change_limit{8000};   // a key's or a menu's change to be drawn
#else
constexpr std::chrono::milliseconds close_limit{1000};
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds dialog_limit{5000};
constexpr std::chrono::milliseconds change_limit{3000};
#endif

// A frame whose export takes seconds (12 million glyphs here; a sanitized
// viewer takes as long over a smaller one).
#ifdef GL_SP_SANITIZED
const std::vector<std::string> long_export_words = {"rez=16", "render_shell=0", "follow_boost=1"};
#else
const std::vector<std::string> long_export_words = {"rez=30", "render_shell=0", "follow_boost=1"};
#endif

std::string read_file(const char* path)
{
    std::string text;
    if (FILE* f = std::fopen(path, "r")) {
        char buf[4096];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
        std::fclose(f);
    }
    return text;
}

// The GL view's visible part, read back from the screen.
using picture = test_support::screen_picture;

// Opaque red axes; B glyphs (0.5, 0.5, 1) at half alpha over black; J glyphs
// (0, 1, 0) at half alpha; anything blue or green for the chains.
bool axis_red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
bool b_glyph(int r, int g, int b) { return b > 100 && r > 40 && g > 40 && b > r + 30; }
bool bright_green(int r, int g, int b) { return g > 115 && r < 40 && b < 40; }
bool bluish(int r, int g, int b) { return b > r + 40 && b > g + 40; }
bool greenish(int r, int g, int b) { return g > r + 40 && g > b + 40; }

// The box around the pixels that pass `test`: left, top, right, bottom
// (right and bottom past the last), all 0 when none.
struct box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

box bounding_box(const picture& p, bool (*test)(int r, int g, int b))
{
    box b{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            if (!test(px[0], px[1], px[2])) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    }
    return b.right == 0 ? box{} : b;
}

// The column with the most red axis pixels, and how many it has: the y axis
// seen edge on is one vertical red line.
std::pair<int, int> reddest_column(const picture& p)
{
    std::pair<int, int> best{-1, 0};
    for (int x = 0; x < p.width; ++x) {
        int n = 0;
        for (int y = 0; y < p.height; ++y) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            n += axis_red(px[0], px[1], px[2]);
        }
        if (n > best.second) best = {x, n};
    }
    return best;
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(x_.open(140, "/tmp/gl_sp_e2e_xvfb.log")) << "could not start Xvfb";
        log_ = "/tmp/gl_sp_e2e_" + std::to_string(getpid()) + ".log";
    }

    // `env` adds to or overrides the viewer's environment: the X display of
    // the test's Xvfb, no Qt platform asked for. `argv` is the program and
    // its words.
    // The settings shown (--show-settings): the title carries them, and the
    // tests read the viewer's state there.
    void start_viewer(const std::vector<std::string>& env = {},
                      const std::vector<std::string>& argv = {GL_SP_PATH, "--show-settings"})
    {
        std::vector<std::string> changes = {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="};
        changes.insert(changes.end(), env.begin(), env.end());
        ASSERT_TRUE(x_.start(argv, changes, log_)) << "the viewer's window never appeared\n" << read_file(log_.c_str());
        std::this_thread::sleep_for(1500ms);  // a few frames
    }

    // The viewer copied alone into the empty folder `folder` (made anew),
    // started there with `words`: nothing of the build is next to it.
    void start_viewer_alone(const std::string& folder, const std::vector<std::string>& words = {})
    {
        ASSERT_EQ(
            std::system(
                ("rm -rf " + folder + " && mkdir -p " + folder + " && cp " GL_SP_PATH " " + folder + "/gl_sp").c_str()),
            0);
        std::vector<std::string> argv = {folder + "/gl_sp"};
        argv.insert(argv.end(), words.begin(), words.end());
        start_viewer({}, argv);
    }

    // Chooses Data > Export... and answers its dialog with `path`.
    void export_to(const std::string& path)
    {
        xdotool("mousemove 320 108 click 1");  // Data
        xdotool("mousemove 355 129 click 1");  // Export...
        answer_file_dialog(path);
    }
    pid_t viewer() const { return x_.pid(); }

    // The view's count of `kind` once it has fallen below `below`, or the last
    // count seen when it does not within change_limit: on a loaded machine a
    // change may take several frames to reach the screen.
    int count_once_below(bool (*kind)(int r, int g, int b), int below)
    {
        int seen = screenshot().count(kind);
        poll_until([&] { return (seen = screenshot().count(kind)) < below; }, change_limit);
        return seen;
    }

    // The window's title (WM_NAME).
    std::string title() { return x_.title(); }
    std::vector<test_support::shown_window> other_windows() { return x_.other_windows(); }

    // Stops the spin from the keyboard: Rotation (Alt+R) > X Rotation >
    // No Spin, then the same for Y; the picture then stands still.
    void stop_spin()
    {
        xdotool("key alt+r");
        xdotool("key Right Return");
        xdotool("key alt+r");
        xdotool("key Down Right Return");
        ASSERT_TRUE(poll_until(
            [&] {
                const picture a = screenshot();
                std::this_thread::sleep_for(700ms);
                return screenshot().differing(a) == 0;
            },
            change_limit * 2, 0ms))
            << "the spin did not stop";
    }

    // View > Show Settings off (Ctrl+I): the settings' line leaves the view,
    // whose pictures then show the scene alone.
    void hide_settings()
    {
        xdotool("key ctrl+i");
        ASSERT_TRUE(poll_until([&] { return title().find("| rez") == std::string::npos; }, 3000ms)) << title();
    }

    // Types a path into the file dialog that has just opened and accepts it.
    void answer_file_dialog(const std::string& path)
    {
        ASSERT_TRUE(poll_until([&] { return !other_windows().empty(); }, dialog_limit)) << "no file dialog";
        const test_support::x_window dialog = other_windows().front().id;
        std::this_thread::sleep_for(800ms);  // the dialog lists its folder
        xdotool("key ctrl+a");
        xdotool("type --delay 30 '" + path + "'");
        xdotool("key Return");
        ASSERT_TRUE(poll_until(
            [&] {
                const std::vector<test_support::shown_window> shown = other_windows();
                return std::none_of(shown.begin(), shown.end(),
                                    [&](const test_support::shown_window& w) { return w.id == dialog; });
            },
            dialog_limit))
            << "the file dialog stayed";
    }

    // The GL view's visible part.
    picture screenshot() { return x_.grab(100, 120, 700, 680); }

    void xdotool(const std::string& args)
    {
        ASSERT_TRUE(x_.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    }

    std::string log_;
    test_support::x_viewer x_;
};

}  // namespace

TEST_F(Viewer, DrawsTurnsAnswersKeysAndMenusAndClosesWithStatusZero)
{
    start_viewer();
    const picture first = screenshot();
    EXPECT_GT(first.count(axis_red), 100) << "no red axes";
    EXPECT_GT(first.count(b_glyph), 300) << "no B glyphs";
    EXPECT_GT(first.count(bright_green), 200) << "no J glyphs";
    EXPECT_GT(first.count(bluish), 1000) << "no B chains";
    EXPECT_GT(first.count(greenish), 1000) << "no J chains";

    EXPECT_TRUE(poll_until([&] { return screenshot().differing(first) > 1000; }, change_limit))
        << "the picture does not turn";

    // '2' removes the J glyphs; no click was needed for the keys to arrive.
    const int green_before = screenshot().count(bright_green);
    xdotool("key 2");
    EXPECT_LT(count_once_below(bright_green, green_before / 5), green_before / 5) << "'2' did not remove the J glyphs";

    // Model > Magnetic Field > Off removes the B glyphs.
    const int b_before = screenshot().count(b_glyph);
    xdotool("mousemove 227 108 click 1");
    xdotool("mousemove 277 129");
    xdotool("mousemove 390 151 click 1");
    EXPECT_LT(count_once_below(b_glyph, b_before / 5), b_before / 5)
        << "Magnetic Field > Off did not remove the B glyphs";
    EXPECT_GT(screenshot().count(bluish), 1000) << "the B chains have their own switch";

    std::chrono::milliseconds took{};
    x_.send_delete_window();
    EXPECT_EQ(wait_exit(viewer(), close_limit, &took), 0)
        << "closing did not end the program with 0 within " << close_limit.count() << " ms\n"
        << read_file(log_.c_str());
    std::printf("closing the window ended the viewer in %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(Viewer, TheAboutBoxBlocksNothingAndTheProgramEndsWhenItIsDismissed)
{
    start_viewer();
    xdotool("mousemove 120 108 click 1");  // File
    xdotool("mousemove 150 129 click 1");  // About
    // The box, once the menu's popup has gone.
    ASSERT_TRUE(poll_until([&] { return other_windows().size() == 1; }, 5000ms)) << "no About box alone";

    // With the box open the window's menus work...
    const int b_before = screenshot().count(b_glyph);
    xdotool("mousemove 227 108 click 1");
    xdotool("mousemove 277 129");
    xdotool("mousemove 390 151 click 1");
    EXPECT_LT(count_once_below(b_glyph, b_before / 5), b_before / 5)
        << "Magnetic Field > Off did nothing behind the box";
    // ...and so do its keys: '2' removes the J glyphs.
    const int green_before = screenshot().count(bright_green);
    xdotool("key 2");
    EXPECT_LT(count_once_below(bright_green, green_before / 5), green_before / 5) << "'2' did nothing behind the box";

    // A close request closes the window at once; the program waits for the box.
    const auto asked = clock_type::now();
    x_.send_delete_window();
    EXPECT_TRUE(poll_until([&] { return x_.find_main_window() == 0; }, close_limit))
        << "the window did not close while the About box was open";
    std::printf("the window closed %lld ms after the close request, the About box open\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - asked).count()));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(wait_exit(viewer(), 0ms), -1) << "the program ended before the box was dismissed";
    const std::vector<test_support::shown_window> boxes = other_windows();
    ASSERT_EQ(boxes.size(), 1u) << "the About box went with the window";

    // Dismissing the box ends the program with status 0.
    const test_support::shown_window& box = boxes.front();
    xdotool("mousemove " + std::to_string(box.x + box.width / 2) + " " + std::to_string(box.y + 10) +
            " click 1 key Return");
    EXPECT_EQ(wait_exit(viewer(), 3000ms), 0) << read_file(log_.c_str());
}

// Whether a _MOTIF_WM_HINTS word lets the window manager offer `bit`: the
// word counts only when its flag is set, and its bit 0 ("all") turns the
// other bits into the ones left out.
bool motif_offers(const std::vector<unsigned long>& hints, int word, unsigned long bit)
{
    if (hints.size() < 3 || !(hints[0] & (1ul << (word - 1)))) return true;
    const unsigned long value = hints[word];
    return (value & 1) ? !(value & bit) : (value & bit) != 0;
}

// The About box belongs to the main window wherever the window is: it is the
// window's transient (a window manager keeps it above the window and shows
// them together), a dialog without minimise or maximise, and it opens
// centred on the window.
TEST_F(Viewer, TheAboutBoxIsADialogOfTheWindowCentredOnIt)
{
    constexpr int functions = 1, decorations = 2;  // the words of _MOTIF_WM_HINTS after its flags
    constexpr unsigned long minimise_function = 1ul << 3, maximise_function = 1ul << 4;
    constexpr unsigned long minimise_button = 1ul << 5, maximise_button = 1ul << 6;
    start_viewer();
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{480, 260}}) {
        SCOPED_TRACE("the window at " + std::to_string(x) + "," + std::to_string(y));
        const test_support::x_window window = x_.main_window();
        xdotool("windowmove --sync " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y));
        const test_support::shown_window main = x_.geometry(window);
        ASSERT_EQ(main.x, x) << "the window did not move";
        xdotool("mousemove " + std::to_string(x + 20) + " " + std::to_string(y + 8) + " click 1");   // File
        xdotool("mousemove " + std::to_string(x + 50) + " " + std::to_string(y + 29) + " click 1");  // About
        ASSERT_TRUE(poll_until([&] { return other_windows().size() == 1; }, 5000ms)) << "no About box alone";
        const test_support::shown_window box = other_windows().front();

        EXPECT_EQ(x_.property(box.id, "WM_TRANSIENT_FOR"), std::vector<unsigned long>{window})
            << "the box is not the main window's transient";
        const std::vector<unsigned long> type = x_.property(box.id, "_NET_WM_WINDOW_TYPE");
        ASSERT_FALSE(type.empty());
        EXPECT_EQ(x_.atom_name(type[0]), "_NET_WM_WINDOW_TYPE_DIALOG");
        const std::vector<unsigned long> hints = x_.property(box.id, "_MOTIF_WM_HINTS");
        EXPECT_FALSE(motif_offers(hints, functions, minimise_function)) << "the box may be minimised";
        EXPECT_FALSE(motif_offers(hints, functions, maximise_function)) << "the box may be maximised";
        EXPECT_FALSE(motif_offers(hints, decorations, minimise_button)) << "the box has a minimise button";
        EXPECT_FALSE(motif_offers(hints, decorations, maximise_button)) << "the box has a maximise button";

        EXPECT_NEAR(box.x + box.width / 2, main.x + main.width / 2, 3) << "not centred across the window";
        EXPECT_NEAR(box.y + box.height / 2, main.y + main.height / 2, 3) << "not centred down the window";

        xdotool("mousemove " + std::to_string(box.x + box.width / 2) + " " + std::to_string(box.y + 10) +
                " click 1 key Return");
        ASSERT_TRUE(poll_until([&] { return other_windows().empty(); }, close_limit)) << "the box stayed";
    }
    x_.send_delete_window();
    EXPECT_EQ(wait_exit(viewer(), close_limit), 0) << read_file(log_.c_str());
}

// Ctrl+3, Ctrl+[ and Ctrl+{ type the escape character; only the Escape key
// stops the drawing.
TEST_F(Viewer, OnlyTheEscapeKeyStopsTheDrawing)
{
    start_viewer();
    for (const char* keys : {"ctrl+3", "ctrl+bracketleft", "ctrl+shift+bracketleft"}) {
        xdotool(std::string("key ") + keys);
        const picture before = screenshot();
        EXPECT_TRUE(poll_until([&] { return screenshot().differing(before) > 1000; }, change_limit))
            << keys << " stopped the picture";
    }
    xdotool("key Escape");
    const picture frozen = screenshot();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(screenshot().differing(frozen), 0) << "Escape did not stop the drawing";
}

// With the spin stopped: a horizontal drag turns the scene about y (the y
// axis stays one vertical line and moves), Reset View (Ctrl+0) brings the
// start picture back exactly.
TEST_F(Viewer, ADragTurnsTheSceneAndResetViewBringsBackTheStart)
{
    start_viewer();
    stop_spin();
    hide_settings();
    xdotool("key ctrl+0");
    std::this_thread::sleep_for(300ms);
    const picture start = screenshot();
    const auto [start_column, start_red] = reddest_column(start);
    ASSERT_GT(start_red, 150) << "no vertical y axis at angles 0";

    xdotool("mousemove 400 400 mousedown 1");
    for (int x = 420; x <= 500; x += 20) xdotool("mousemove " + std::to_string(x) + " 400");
    xdotool("mouseup 1");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(start) > 5000; }, change_limit))
        << "the drag did not turn the picture";
    std::this_thread::sleep_for(300ms);  // the drag's last step drawn
    const picture turned = screenshot();
    const auto [turned_column, turned_red] = reddest_column(turned);
    EXPECT_GT(turned_red, 150) << "a horizontal drag tipped the y axis";
    EXPECT_GT(std::abs(turned_column - start_column), 20) << "the y axis did not move";
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(screenshot().differing(turned), 0) << "the scene spins on after the drag";

    xdotool("key ctrl+0");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(start) == 0; }, change_limit))
        << "Reset View did not bring back the start picture";
}

// The wheel zooms about the pointer: with the model centred and the pointer
// over its centre (the view's centre, at (400, 400) of the view), the lit
// area grows a notch at a time away from the user and shrinks towards them,
// about that point.
TEST_F(Viewer, TheWheelZoomsInAndOut)
{
    start_viewer();
    stop_spin();
    hide_settings();
    xdotool("key ctrl+0");
    xdotool("mousemove 363 108 click 1");  // View
    xdotool("mousemove 400 195 click 1");  // Centre the Model
    const box start = bounding_box(screenshot(), greenish);
    ASSERT_GT(start.width(), 300) << "no centred sphere";
    EXPECT_NEAR(start.width(), start.height(), 4) << "the sphere is not round";

    xdotool("mousemove 500 520 click 4 click 4");
    box bigger;
    EXPECT_TRUE(
        poll_until([&] { return (bigger = bounding_box(screenshot(), greenish)).width() > start.width() * 115 / 100; },
                   change_limit))
        << "wheel up did not enlarge the lit area: " << bigger.width() << " wide, " << start.width() << " before";
    xdotool("click 5 click 5 click 5 click 5");
    box smaller;
    EXPECT_TRUE(
        poll_until([&] { return (smaller = bounding_box(screenshot(), greenish)).width() < start.width() * 90 / 100; },
                   change_limit))
        << "wheel down did not shrink the lit area: " << smaller.width() << " wide, " << start.width() << " before";
    EXPECT_NEAR((smaller.left + smaller.right) / 2, (start.left + start.right) / 2, 3) << "not zoomed about the centre";
}

// The title is one fixed line: the program, its author and their address,
// ending in " [+/-]". It stays the same while the scene turns, and through
// keys, menus and View > Show Settings.
TEST_F(Viewer, TheTitleIsOneFixedLine)
{
    start_viewer();
    const std::string fixed = title();
    EXPECT_EQ(fixed.rfind("gl_sp", 0), 0u) << fixed;
    ASSERT_GE(fixed.size(), 6u);
    EXPECT_EQ(fixed.substr(fixed.size() - 6), " [+/-]") << fixed;
    EXPECT_NE(fixed.find('@'), std::string::npos) << "no address to write to: " << fixed;
    EXPECT_EQ(fixed.find("rez"), std::string::npos) << fixed;

    // Read every 50 ms while the scene turns for 3 s. The pictures that show
    // it turning are taken at uneven times: the spin (2 degrees a frame)
    // comes back to the same angle every 180 frames, so one picture alone,
    // at the end, shows the first one's angle again whenever the frames drawn
    // between them are a multiple of 180.
    const picture turning = screenshot();
    std::vector<std::string> seen;
    const std::chrono::milliseconds looks[] = {700ms, 1300ms, 2200ms};
    size_t next_look = 0;
    int most_differing = 0;
    const auto begin = clock_type::now();
    while (clock_type::now() - begin < 3000ms) {
        seen.push_back(title());
        if (next_look < std::size(looks) && clock_type::now() - begin >= looks[next_look]) {
            most_differing = std::max(most_differing, screenshot().differing(turning));
            ++next_look;
        }
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(next_look, std::size(looks)) << "a picture was not taken";
    EXPECT_GT(most_differing, 1000) << "the scene did not turn";
    for (const std::string& t : seen) EXPECT_EQ(t, fixed);

    for (const char* keys : {"key plus", "key s", "key bracketleft", "key space", "key t", "key c", "key alt+z"}) {
        xdotool(keys);
        EXPECT_EQ(title(), fixed) << keys;
    }
    // View > Show Settings, on and off.
    for (int i = 0; i < 2; ++i) {
        xdotool("mousemove 363 108 click 1");
        xdotool("mousemove 400 239 click 1");
        std::this_thread::sleep_for(600ms);  // two pulses of the window
        EXPECT_EQ(title(), fixed) << "after Show Settings";
    }
}

// File holds About and Quit only, Model its two submenus only; Field Lines
// is in Lines and Export... in Data, after the three. Read from the menus'
// popups as they open under real clicks: one item more or less changes a
// popup's height by one item's height.
TEST_F(Viewer, FileAndModelHoldTheirOwnItemsOnly)
{
    start_viewer();
    stop_spin();
    const auto popup_height = [&](int title_x) {
        xdotool("mousemove " + std::to_string(title_x) + " 108 click 1");
        int height = 0;
        EXPECT_TRUE(poll_until(
            [&] {
                const std::vector<test_support::shown_window> shown = other_windows();
                if (shown.size() != 1) return false;
                height = shown.front().height;
                return true;
            },
            change_limit))
            << "no popup for the menu at x " << title_x;
        xdotool("key Escape");
        EXPECT_TRUE(poll_until([&] { return other_windows().empty(); }, change_limit)) << "the popup stayed";
        return height;
    };
    const int file = popup_height(120), model = popup_height(227), lines = popup_height(276), data = popup_height(320),
              view = popup_height(363);
    std::printf("popup heights: File %d, Model %d, Lines %d, Data %d, View %d\n", file, model, lines, data, view);
    const int item = lines - data;  // Lines' three items against Data's two
    EXPECT_GE(item, 15);
    EXPECT_LE(item, 40);
    EXPECT_EQ(model, file) << "Model does not hold two items";
    EXPECT_EQ(data, file) << "Data does not hold two items";
    EXPECT_EQ(view, lines + 13 * item) << "View does not hold its sixteen items";

    // Data's first item is Export...: its dialog opens.
    xdotool("mousemove 320 108 click 1");
    xdotool("mousemove 355 129 click 1");
    ASSERT_TRUE(poll_until([&] { return !other_windows().empty(); }, dialog_limit)) << "no Export dialog";
    EXPECT_NE(x_.window_title(other_windows().front().id).find("Export"), std::string::npos);
    xdotool("key Escape");
    EXPECT_TRUE(poll_until([&] { return other_windows().empty(); }, dialog_limit)) << "the dialog stayed";

    // Lines' one item is Field Lines: the B and J glyphs' grid gives way to
    // traced lines, so the picture changes with the spin stopped.
    const picture chains = screenshot();
    xdotool("mousemove 276 108 click 1");
    xdotool("mousemove 315 129 click 1");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(chains) > 1000; }, change_limit))
        << "Lines > Field Lines changed nothing";
    x_.send_delete_window();
    EXPECT_EQ(wait_exit(viewer(), close_limit), 0) << read_file(log_.c_str());
}

// After Escape the picture stays; a menu opened over it and closed leaves no
// trace.
TEST_F(Viewer, AMenuClosedOverTheFrozenPictureLeavesNoTrace)
{
    start_viewer();
    xdotool("key Escape");
    std::this_thread::sleep_for(300ms);
    const picture frozen = screenshot();
    xdotool("mousemove 363 108 click 1");  // View, over the picture
    EXPECT_GT(screenshot().differing(frozen), 1000) << "the menu did not open over the picture";
    xdotool("key Escape");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(frozen) == 0; }, change_limit))
        << "the closed menu left a trace";
    xdotool("key F10");
    EXPECT_TRUE(poll_until([&] { return !other_windows().empty(); }, change_limit)) << "F10 opened no menu";
    xdotool("key Escape");
    xdotool("key alt+m");
    EXPECT_TRUE(poll_until([&] { return !other_windows().empty(); }, change_limit)) << "Alt+M opened no menu";
    xdotool("key Escape");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(frozen) == 0; }, change_limit))
        << "the closed menus left a trace";
}

// View > Save Picture...: the PNG holds what the view shows; a path that
// cannot be written gives a message and no file.
TEST_F(Viewer, SavePictureWritesWhatTheViewShows)
{
    const std::string folder = "/tmp/gl_sp_e2e_save_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    start_viewer();
    stop_spin();
    xdotool("mousemove 363 108 click 1");  // View
    xdotool("mousemove 400 261 click 1");  // Save Picture...
    answer_file_dialog(folder + "/view.png");
    const std::string saved = folder + "/view.png";
    ASSERT_TRUE(poll_until([&] { return access(saved.c_str(), F_OK) == 0; }, dialog_limit)) << "no file written";
    std::this_thread::sleep_for(300ms);
    test_support::rgb_image image;
    std::string error;
    ASSERT_TRUE(test_support::read_png(saved, image, error)) << error;
    // What the view shows once the screen has settled: under
    // AddressSanitizer a few pixels where the dialog was (8 x 12, white)
    // still changed 300 ms after the file was written, and then went.
    picture shown = screenshot();
    ASSERT_EQ(image.width, shown.width);
    ASSERT_EQ(image.height, shown.height);
    size_t differing = 0;
    poll_until(
        [&] {
            shown = screenshot();
            differing = 0;
            for (size_t i = 0; i < image.rgb.size(); ++i) differing += image.rgb[i] != shown.rgb[i];
            return differing == 0;
        },
        change_limit);
    EXPECT_EQ(differing, 0u) << "the PNG is not what the view shows";
    EXPECT_GT(shown.count(axis_red), 100);

    // /sys takes no new files.
    xdotool("mousemove 363 108 click 1");
    xdotool("mousemove 400 261 click 1");
    answer_file_dialog("/sys/gl_sp_e2e_view.png");
    EXPECT_TRUE(poll_until([&] { return !other_windows().empty(); }, dialog_limit))
        << "no message for an unwritable path";
    EXPECT_NE(access("/sys/gl_sp_e2e_view.png", F_OK), 0);
    std::system(("rm -rf " + folder).c_str());
}

// View > Save Picture... to an existing FIFO: with no reader yet the window
// goes on (its keys change the picture, and a close request ends the
// program at once, giving the write up); a reader that comes gets the PNG of
// the view through the FIFO.
TEST_F(Viewer, SavePictureToAFifoWaitsForItsReaderOffTheWindow)
{
    const std::string folder = "/tmp/gl_sp_e2e_fifo_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    const std::string fifo = folder + "/view.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    start_viewer();
    stop_spin();
    const auto save_to_fifo = [&] {
        xdotool("mousemove 363 108 click 1");  // View
        xdotool("mousemove 400 261 click 1");  // Save Picture...
        ASSERT_TRUE(poll_until([&] { return !other_windows().empty(); }, dialog_limit)) << "no file dialog";
        std::this_thread::sleep_for(800ms);  // the dialog lists its folder
        xdotool("key ctrl+a");
        xdotool("type --delay 30 '" + fifo + "'");
        xdotool("key Return");
        // The name exists: the dialog asks whether to replace it.
        xdotool("key alt+y");
        ASSERT_TRUE(poll_until([&] { return other_windows().empty(); }, dialog_limit)) << "the file dialog stayed";
    };
    save_to_fifo();
    const picture before_key = screenshot();
    xdotool("key plus");
    EXPECT_TRUE(poll_until([&] { return screenshot().differing(before_key) > 100; }, change_limit))
        << "the window stopped answering while the FIFO had no reader";

    // A reader (cat, given 20 s) takes the picture through the FIFO.
    const std::string received = folder + "/received.png";
    const pid_t reader = start_process({"timeout", "20", "cat", fifo}, {}, received);
    ASSERT_GT(reader, 0);
    EXPECT_EQ(wait_exit(reader, 25000ms), 0) << "the reader got no end of file";
    test_support::rgb_image image;
    std::string error;
    ASSERT_TRUE(test_support::read_png(received, image, error)) << error;
    const picture shown = screenshot();
    EXPECT_EQ(image.width, shown.width);
    EXPECT_EQ(image.height, shown.height);
    EXPECT_TRUE(other_windows().empty()) << "a message after a good write";

    // Again with no reader, and then the close request.
    save_to_fifo();
    const auto asked = clock_type::now();
    x_.send_delete_window();
    const int status = wait_exit(viewer(), close_limit);
    EXPECT_EQ(status, 0) << "the close request did not end the program while the FIFO had no reader\n"
                         << read_file(log_.c_str());
    if (status == 0) {
        std::printf("the close request ended the viewer %lld ms after it was sent, a FIFO waiting for a reader\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - asked).count()));
    }
    std::system(("rm -rf " + folder).c_str());
}

// The names in a folder that start with `prefix`.
std::vector<std::string> names_starting(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

// File > Export... by the viewer copied alone into an empty folder: the frame
// as VTK PolyData, byte for byte the tool's file for the settings of that
// moment, and a .vti name the tool's sampled field; an unwritable path gives
// a message.
TEST_F(Viewer, ExportWritesTheFrameAsPolyData)
{
    const std::string folder = "/tmp/gl_sp_e2e_export_" + std::to_string(getpid());
    const std::string out = folder + "/out";
    start_viewer_alone(folder);
    ASSERT_EQ(std::system(("mkdir -p " + out).c_str()), 0);
    xdotool("key plus");  // rez 12: the file is of the settings of this moment
    export_to(out + "/frame.vtp");
    const std::string saved = out + "/frame.vtp";
    ASSERT_TRUE(poll_until([&] { return access(saved.c_str(), F_OK) == 0; }, 2 * dialog_limit)) << "no file written";
    const std::string text = read_file(saved.c_str());
    EXPECT_NE(text.find("<VTKFile type=\"PolyData\""), std::string::npos);
    // The same file as the tool writes for the settings of this moment.
    const test_support::tool_result tool =
        test_support::run_tool(GL_SP_EXPORT_PATH, {"--out", out + "/tool.vtp", "rez=12"}, 60.0);
    ASSERT_TRUE(tool.exited && tool.exit_code == 0) << tool.err;
    EXPECT_TRUE(text == read_file((out + "/tool.vtp").c_str())) << "the export is not the frame of rez=12";
    EXPECT_TRUE(other_windows().empty()) << "a message after a good export";

    export_to(out + "/field.vti");
    const std::string field = out + "/field.vti";
    ASSERT_TRUE(poll_until([&] { return access(field.c_str(), F_OK) == 0; }, 2 * dialog_limit)) << "no .vti written";
    const test_support::tool_result sampled =
        test_support::run_tool(GL_SP_EXPORT_PATH, {"--out", out + "/tool.vti"}, 60.0);
    ASSERT_TRUE(sampled.exited && sampled.exit_code == 0) << sampled.err;
    EXPECT_TRUE(read_file(field.c_str()) == read_file((out + "/tool.vti").c_str())) << "the .vti is not the tool's";

    export_to("/sys/gl_sp_e2e_frame.vtp");
    EXPECT_TRUE(poll_until([&] { return !other_windows().empty(); }, 2 * dialog_limit))
        << "no message for an unwritable path";
    EXPECT_NE(access("/sys/gl_sp_e2e_frame.vtp", F_OK), 0);
    EXPECT_TRUE(names_starting(out, ".gl_sp.").empty());
    std::system(("rm -rf " + folder).c_str());
}

// A name typed with double quotes in it is written where it was typed, under
// that name (the dialog's own reading takes quotes for the separators of
// several names, and would write the quoted part alone, in its own folder).
TEST_F(Viewer, ANameTypedWithDoubleQuotesIsWrittenAsTyped)
{
    const std::string folder = "/tmp/gl_sp_e2e_quotes_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string stray = std::string(cwd) + "/one.vtp";
    ASSERT_NE(access(stray.c_str(), F_OK), 0) << stray << " is there already";
    start_viewer();
    xdotool("mousemove 320 108 click 1");  // Data
    xdotool("mousemove 355 129 click 1");  // Export...
    const std::string typed = folder + "/frame \"one\".vtp";
    answer_file_dialog(typed);
    EXPECT_TRUE(poll_until([&] { return access(typed.c_str(), F_OK) == 0; }, 2 * dialog_limit))
        << "nothing written at " << typed;
    const bool strayed = access(stray.c_str(), F_OK) == 0;
    if (strayed) std::remove(stray.c_str());
    EXPECT_FALSE(strayed) << "the frame went to " << stray;
    std::system(("rm -rf " + folder).c_str());
}

// A close request during a long export, while its frame is walked or while
// its file is written, ends the program promptly with status 0 and leaves
// neither the file nor its temporary file.
TEST_F(Viewer, AQuitDuringALongExportEndsPromptlyAndLeavesNoFile)
{
    for (const bool while_writing : {false, true}) {
        SCOPED_TRACE(while_writing ? "while the file is written" : "while the frame is walked");
        const std::string folder = "/tmp/gl_sp_e2e_long_export_" + std::to_string(getpid());
        start_viewer_alone(folder, long_export_words);
        export_to(folder + "/big.vtp");
        if (while_writing) {
            ASSERT_TRUE(poll_until([&] { return !names_starting(folder, ".gl_sp.").empty(); }, 4 * dialog_limit))
                << "the export never began its file";
        } else {
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(names_starting(folder, ".gl_sp.").empty()) << "the frame was walked too fast to stop in it";
        }
        std::chrono::milliseconds took{};
        x_.send_delete_window();
        const int status = wait_exit(viewer(), 3 * close_limit, &took);
        EXPECT_EQ(status, 0) << "closing during the export did not end the program with 0 within "
                             << (3 * close_limit).count() << " ms\n"
                             << read_file(log_.c_str());
        if (status == -1) {
            kill(viewer(), SIGKILL);
            wait_exit(viewer(), 5000ms);
        }
        std::printf("%s: the close request ended the viewer in %lld ms\n", while_writing ? "writing" : "walking",
                    static_cast<long long>(took.count()));
        x_.forget_process();
        EXPECT_EQ(names_starting(folder, ".gl_sp."), std::vector<std::string>{}) << "a temporary file was left";
        EXPECT_NE(access((folder + "/big.vtp").c_str(), F_OK), 0) << "the stopped export wrote its file";
        std::system(("rm -rf " + folder).c_str());
    }
}

TEST_F(Viewer, FileQuitEndsTheProgramWithStatusZero)
{
    start_viewer();
    xdotool("mousemove 120 108 click 1");
    xdotool("mousemove 150 151 click 1");
    EXPECT_EQ(wait_exit(viewer(), 2000ms), 0) << read_file(log_.c_str());
}

// Whatever Qt platform a session asks for, the viewer shows its window on
// X11 when there is an X display (XWayland in a Wayland session).
TEST_F(Viewer, OtherQtPlatformsRunThroughX11)
{
    for (const char* platform : {"wayland", "offscreen", "eglfs"}) {
        SCOPED_TRACE(platform);
        start_viewer(
            {std::string("QT_QPA_PLATFORM=") + platform, "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-77"});
        const picture p = screenshot();
        EXPECT_GT(p.count(axis_red), 100) << "no picture on X11";
        EXPECT_NE(read_file(log_.c_str()).find("runs on X11"), std::string::npos) << read_file(log_.c_str());
        x_.send_delete_window();
        EXPECT_EQ(wait_exit(viewer(), close_limit), 0) << read_file(log_.c_str());
        x_.forget_process();
    }
}

// A first start as a user without a login session (root under Xvfb, no
// XDG_RUNTIME_DIR) shows nothing on standard error: Qt gets a private runtime
// folder of mode 700, and the folder goes with the program, whichever way it
// ends. A runtime folder the environment names is used and left as it is.
TEST_F(Viewer, AStartWithoutARuntimeFolderSaysNothingAndLeavesNothing)
{
    struct ending {
        const char* what;
        int signal;  // 0: a close request
        bool given;  // XDG_RUNTIME_DIR names a folder of the test's
    };
    for (const ending e :
         {ending{"close request", 0, false}, ending{"SIGTERM", SIGTERM, false}, ending{"SIGINT", SIGINT, false},
          ending{"SIGHUP", SIGHUP, false}, ending{"a folder given", 0, true}}) {
        SCOPED_TRACE(e.what);
        char pattern[] = "/tmp/gl_sp_e2e_tmpdir.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string tmp = pattern;
        const std::string given = std::string(pattern) + "/given";
        if (e.given) {
            ASSERT_EQ(mkdir(given.c_str(), 0700), 0);
        }
        auto entries = [&] {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
                names.push_back(entry.path().filename().string());
            }
            return names;
        };
        start_viewer({e.given ? "XDG_RUNTIME_DIR=" + given : "XDG_RUNTIME_DIR=", "TMPDIR=" + tmp});
        const std::vector<std::string> running = entries();
        if (e.given) {
            EXPECT_EQ(running, std::vector<std::string>{"given"}) << "a folder beside the one given";
        } else {
            ASSERT_EQ(running.size(), 1u) << "no runtime folder, or more than one";
            EXPECT_EQ(running[0].rfind("gl_sp-runtime.", 0), 0u) << running[0];
            struct stat info {};
            ASSERT_EQ(stat((tmp + "/" + running[0]).c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            // What Qt might put there (a socket, a lock) goes with it.
            std::FILE* held = std::fopen((tmp + "/" + running[0] + "/held").c_str(), "w");
            ASSERT_NE(held, nullptr);
            std::fclose(held);
        }

        if (e.signal == 0) {
            x_.send_delete_window();
        } else {
            kill(viewer(), e.signal);
        }
        EXPECT_EQ(wait_exit(viewer(), close_limit), e.signal == 0 ? 0 : 128 + e.signal);
        x_.forget_process();
        EXPECT_EQ(read_file(log_.c_str()), "") << "the start was not silent";
        EXPECT_EQ(entries(), e.given ? std::vector<std::string>{"given"} : std::vector<std::string>{})
            << "the runtime folder was left";
        std::filesystem::remove_all(tmp);
    }
}

// The tests' switch for a headless platform is no switch of the viewer's: with
// GL_SP_TEST_PLATFORM=offscreen in its environment it shows its window on X11
// all the same, and without a display it says so and exits 1 (rather than
// running windowless for ever).
TEST_F(Viewer, TheTestsHeadlessSwitchIsNotTheViewers)
{
    start_viewer({"GL_SP_TEST_PLATFORM=offscreen"});
    EXPECT_GT(screenshot().count(axis_red), 100) << "no picture on X11";
    x_.send_delete_window();
    const int closed = wait_exit(viewer(), close_limit);
    EXPECT_EQ(closed, 0) << read_file(log_.c_str());
    if (closed >= 0) x_.forget_process();  // else the fixture ends it

    const char* log = "/tmp/gl_sp_e2e_headless.log";
    const pid_t pid = start_process(
        {GL_SP_PATH}, {"DISPLAY=", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "GL_SP_TEST_PLATFORM=offscreen"}, log);
    ASSERT_GT(pid, 0);
    const int status = wait_exit(pid, 10000ms);
    if (status == -1) kill(pid, SIGKILL);
    const std::string out = read_file(log);
    EXPECT_EQ(status, 1) << "without a display: " << out;
    EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
}

TEST(ViewerWithoutDisplay, SaysSoInOneLineAndExitsNonZero)
{
    const char* log = "/tmp/gl_sp_e2e_nodisplay.log";
    // Qt's own platforms that show nothing here, and one it does not have.
    for (const char* platform : {"", "wayland", "eglfs", "linuxfb", "offscreen", "minimal", "bogus"}) {
        SCOPED_TRACE(platform);
        const pid_t pid = start_process(
            {GL_SP_PATH},
            {"DISPLAY=", std::string("QT_QPA_PLATFORM=") + platform, "WAYLAND_DISPLAY=", "GL_SP_TEST_PLATFORM="}, log);
        ASSERT_GT(pid, 0);
        const int status = wait_exit(pid, 10000ms);
        if (status == -1) kill(pid, SIGKILL);
        const std::string out = read_file(log);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}
