// The camera as a user meets it, on the real viewer under Xvfb: Fit to
// Window in several window shapes and frames, the wheel zooming about the
// pointer, the trackball drag against the fixed-axis one, the views along
// the axes and the orientation triad, all read back from the screen.
//
// Screen layout: the window's content area is at (100, 100), 700 x 700 at
// start; the menu bar is its top 20 rows and the GL view the rest, so the
// view's visible part starts at (100, 120). The triad's 64-pixel square
// sits 6 pixels in from that corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
using picture = test_support::screen_picture;

#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds settle{1200};
constexpr std::chrono::milliseconds change_limit{60000};
constexpr std::chrono::milliseconds quiet{3000};
#else
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds change_limit{30000};
constexpr std::chrono::milliseconds quiet{1000};
#endif

bool lit(int r, int g, int b) { return r + g + b > 60; }
bool axis_red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
// The triad's colours: x (255, 51, 51), y (51, 255, 51), z (77, 128, 255),
// and its backdrop (31, 31, 31).
bool triad_x(int r, int g, int b) { return r > 200 && g < 110 && b < 110; }
bool triad_y(int r, int g, int b) { return g > 200 && r < 110 && b < 110; }
bool triad_z(int r, int g, int b) { return b > 200 && r < 130 && g > 90 && g < 170; }
bool backdrop(int r, int g, int b) { return r >= 25 && r <= 37 && g >= 25 && g <= 37 && b >= 25 && b <= 37; }

struct box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom past the last
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

box bounding_box(const picture& p, bool (*test)(int, int, int))
{
    box b{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            if (!test(px[0], px[1], px[2])) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    return b.right == 0 ? box{} : b;
}

// The pixel of `test` farthest from (cx, cy), as an offset from it (0, 0
// when there is none).
std::pair<double, double> farthest(const picture& p, bool (*test)(int, int, int), double cx, double cy)
{
    std::pair<double, double> best{0, 0};
    double best_d = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            if (!test(px[0], px[1], px[2])) continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > best_d) {
                best_d = d;
                best = {dx, dy};
            }
        }
    return best;
}

class Camera : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(x_.open(160, "/tmp/gl_sp_camera_e2e_xvfb.log")) << "could not start Xvfb";
        log_ = "/tmp/gl_sp_camera_e2e_" + std::to_string(getpid()) + ".log";
    }

    void start_viewer(const std::vector<std::string>& words = {})
    {
        std::vector<std::string> argv = {GL_SP_PATH};
        argv.insert(argv.end(), words.begin(), words.end());
        ASSERT_TRUE(x_.start(argv, {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="}, log_)) << "no window";
        std::this_thread::sleep_for(1500ms);
    }

    void xdotool(const std::string& args)
    {
        x_.xdotool(args);
        std::this_thread::sleep_for(settle);
    }

    // Stops the spin (Rotation > X and Y Rotation > No Spin) and resets the
    // view, so that the angles are 0.
    void stop_spin_and_reset()
    {
        xdotool("key alt+r");
        xdotool("key Right Return");
        xdotool("key alt+r");
        xdotool("key Down Right Return");
        xdotool("key ctrl+0");
    }

    // The window's content area made `w` x `h`; the view's visible part is
    // then w x (h - 20).
    void resize(int w, int h)
    {
        xdotool("windowsize " + std::to_string(x_.main_window()) + " " + std::to_string(w) + " " + std::to_string(h));
        width_ = w;
        height_ = h - 20;
    }

    picture visible() { return x_.grab(100, 120, width_, height_); }

    // Closes the window, as a window manager does, and waits for the end.
    void close_viewer()
    {
        x_.send_delete_window();
        ASSERT_EQ(test_support::wait_exit(x_.pid(), 10000ms), 0) << "the viewer did not end well";
        x_.forget_process();
        width_ = 700;
        height_ = 680;
    }

    // The visible part once two looks a second apart agree (longer than
    // a large frame takes to draw from its kept arrays on a loaded
    // machine): the last command's frame drawn, however long it took.
    picture settled()
    {
        picture last = visible();
        poll_until(
            [&] {
                std::this_thread::sleep_for(quiet);
                const picture now = visible();
                const bool same = now.differing(last) == 0;
                last = now;
                return same;
            },
            change_limit, 50ms);
        return last;
    }

    // The triad's square and its centre, screen pixels relative to the
    // visible part's corner.
    picture triad() { return x_.grab(100 + 6, 120 + 6, 64, 64); }
    static constexpr double triad_centre = 32.5;

    test_support::x_viewer x_;
    std::string log_;
    int width_ = 700, height_ = 680;
};

// After View > Fit to Window (Ctrl+F) the lit area's centre is within 3% of
// the visible part's centre and it fills at least 70% of its shorter side,
// for the start frame, all shells with the chain boost, and rez 3, in a
// square, a wide and a tall window.
TEST_F(Camera, FitToWindowCentresAndFillsWhatIsDrawnInEveryShape)
{
    const struct {
        const char* name;
        std::vector<std::string> words;
    } frames[] = {{"the start frame", {}},
                  {"all shells with the boost", {"render_shell=0", "follow_boost=1"}},
                  {"rez 3", {"rez=3"}}};
    const std::pair<int, int> shapes[] = {{700, 700}, {1000, 500}, {500, 900}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        start_viewer(f.words);
        stop_spin_and_reset();
        for (const auto& [w, h] : shapes) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            resize(w, h);
            // The frame drawn (a large one takes seconds at first), then the
            // fit's frame, which differs from it, and no other after it.
            ASSERT_TRUE(poll_until([&] { return visible().count(lit) > 500; }, change_limit)) << "no picture";
            const picture before = settled();
            xdotool("key ctrl+f");
            ASSERT_TRUE(poll_until([&] { return visible().differing(before) > 500; }, change_limit)) << "no fit";
            const box b = bounding_box(settled(), lit);
            ASSERT_GT(b.width(), 0) << "nothing lit";
            const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
            EXPECT_NEAR(cx, width_ / 2.0, 0.03 * width_) << "lit " << b.left << ".." << b.right;
            EXPECT_NEAR(cy, height_ / 2.0, 0.03 * height_) << "lit " << b.top << ".." << b.bottom;
            const int shorter = std::min(width_, height_);
            EXPECT_GE(std::max(b.width(), b.height()), 0.7 * shorter);
            EXPECT_GE(std::max(double(b.width()) / width_, double(b.height()) / height_), 0.7)
                << "lit " << b.width() << " x " << b.height();
            EXPECT_LE(b.right, width_);
            EXPECT_LE(b.bottom, height_);
        }
        close_viewer();
    }
}

// A wheel notch with the pointer on the tip of the x axis keeps the tip
// under the pointer (within 2 pixels) while the axis' other end moves away.
// At angles 0 the x axis runs along the view's row 560 from column 240 to
// its tip at 533 (the point (11, 0, 0) less (6, 6, 6), 800 / 30 pixels a
// unit from the box's corner at (-15, 15)).
TEST_F(Camera, AWheelNotchKeepsThePointUnderThePointer)
{
    start_viewer();
    stop_spin_and_reset();
    const auto ends_of_x_axis = [](const picture& p) {
        int left = p.width, right = -1;
        for (int y = 555; y < 566; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
                if (!axis_red(px[0], px[1], px[2])) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        return std::make_pair(left, right);
    };
    auto [left, tip] = ends_of_x_axis(settled());
    ASSERT_NEAR(tip, 533, 2) << "the x axis' tip is not where the start-up view puts it";
    xdotool("mousemove " + std::to_string(100 + tip) + " " + std::to_string(120 + 560));
    for (const int button : {4, 5}) {
        SCOPED_TRACE(button == 4 ? "in" : "out");
        const picture before = visible();
        xdotool("click " + std::to_string(button));
        ASSERT_TRUE(poll_until([&] { return visible().differing(before) > 500; }, change_limit)) << "no zoom";
        const auto [moved_left, moved_tip] = ends_of_x_axis(settled());
        EXPECT_NEAR(moved_tip, tip, 2) << "the tip left the pointer";
        EXPECT_GT(std::abs(moved_left - left), 15) << "the axis' other end stayed: no zoom";
        left = moved_left;
    }
}

// A horizontal drag after a vertical one turns about the screen's vertical
// axis (trackball) and not about the scene's tipped y axis (the fixed-axis
// drag, an option): seen on the triad. Down 80 pixels turns 40 degrees about
// the screen's x axis, then right 180 pixels 90 degrees about its y axis:
// the trackball takes the y axis to (sin 40, cos 40, 0), up and to the
// right, and the x axis into the screen; the fixed-axis turn leaves y
// straight up, shortened to cos 40.
TEST_F(Camera, ADragTurnsAboutTheScreensAxisOrTheScenesAsChosen)
{
    const struct {
        const char* name;
        std::vector<std::string> words;
        bool trackball;
    } drags[] = {{"trackball", {"--triad"}, true}, {"fixed axes", {"--triad", "--fixed-axis-drag"}, false}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        start_viewer(d.words);
        stop_spin_and_reset();
        settled();
        // A click without motion turns nothing.
        const picture still = settled();
        xdotool("mousemove 450 450 click 1");
        std::this_thread::sleep_for(600ms);
        EXPECT_EQ(visible().differing(still), 0) << "a click turned the scene";

        xdotool("mousemove 450 300 mousedown 1");
        for (int y = 320; y <= 380; y += 20) xdotool("mousemove 450 " + std::to_string(y));
        for (int x = 470; x <= 630; x += 20) xdotool("mousemove " + std::to_string(x) + " 380");
        xdotool("mousemove 630 380 mouseup 1");
        settled();
        const picture t = triad();
        const auto [yx, yy] = farthest(t, triad_y, triad_centre, triad_centre);
        const auto [xx, xy] = farthest(t, triad_x, triad_centre, triad_centre);
        const double length = 22.0;  // the triad's axis, pixels
        EXPECT_LT(yy, -0.5 * length) << "the y axis does not point up";
        if (d.trackball) {
            EXPECT_NEAR(yx, length * std::sin(40 * M_PI / 180), 3) << "y is not turned to the right";
            EXPECT_LT(std::hypot(xx, xy), 4) << "x is not end-on";
        } else {
            EXPECT_NEAR(yx, 0, 2) << "y is not straight up";
            EXPECT_NEAR(yy, -length * std::cos(40 * M_PI / 180), 3);
        }
        close_viewer();
    }
}

// View > Look Along > +Z after a drag: the z axis end-on in the triad, x to
// the left and y up; the scene's own axes show it too (y one vertical line).
TEST_F(Camera, LookAlongPlusZShowsTheZAxisEndOn)
{
    start_viewer({"--triad"});
    stop_spin_and_reset();
    xdotool("mousemove 450 400 mousedown 1");
    for (int x = 470; x <= 570; x += 20) xdotool("mousemove " + std::to_string(x) + " " + std::to_string(x - 50));
    xdotool("mouseup 1");
    settled();
    // View (Alt+V), down to its fourteenth item, Look Along, then its fifth, +Z.
    xdotool("key alt+v");
    for (int i = 0; i < 13; ++i) xdotool("key Down");
    xdotool("key Right");
    for (int i = 0; i < 4; ++i) xdotool("key Down");
    xdotool("key Return");
    settled();
    const picture t = triad();
    const auto [zx, zy] = farthest(t, triad_z, triad_centre, triad_centre);
    const auto [xx, xy] = farthest(t, triad_x, triad_centre, triad_centre);
    const auto [yx, yy] = farthest(t, triad_y, triad_centre, triad_centre);
    EXPECT_LT(std::hypot(zx, zy), 4) << "z is not end-on: " << zx << ", " << zy;
    EXPECT_LT(xx, -18) << "x does not point left";
    EXPECT_NEAR(xy, 0, 2);
    EXPECT_LT(yy, -18) << "y does not point up";
    EXPECT_NEAR(yx, 0, 2);
}

// The triad's square lies inside the visible part in every window shape,
// its three axes drawn on it.
TEST_F(Camera, TheTriadSitsInsideTheWindowInEveryShape)
{
    start_viewer({"--triad"});
    stop_spin_and_reset();
    for (const auto& [w, h] : {std::pair{700, 700}, {1000, 500}, {500, 900}, {300, 200}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        resize(w, h);
        settled();
        const picture corner = x_.grab(100, 120, 80, 80);
        const box b = bounding_box(corner, backdrop);
        EXPECT_GE(b.left, 5);
        EXPECT_GE(b.top, 5);
        EXPECT_LE(b.right, 71);
        EXPECT_LE(b.bottom, 71);
        EXPECT_GT(corner.count(backdrop), 64 * 64 / 2) << "no triad square";
        EXPECT_GT(corner.count(triad_x) + corner.count(triad_y) + corner.count(triad_z), 20) << "no axes";
    }
}

}  // namespace
