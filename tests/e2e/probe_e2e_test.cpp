// End to end, as a user: clicks on the real viewer's picture under Xvfb pick
// points, Shift-clicks pin them, Ctrl-clicks seed lines; Edit > Copy (Ctrl+C)
// puts the probe panel's text on the clipboard, read back here as any X
// client reads it, and Data > Export... writes the seeded lines.
//
// Screen layout: the window's content area is 700 x 700 at (100, 100); the
// menu bar is its top 20 rows, the GL view (800 x 800, cut off at the
// window's edges) below it. With the spin stopped and the view reset the
// scene's projection is, written out here apart from the viewer's: a model
// point p goes to the eye point p - (6, 6, 6), and the eye point (x, y) to
// the view's pixel ((x / 15 + 1) * 400, (1 - y / 15) * 400).

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

namespace {

using namespace std::chrono_literals;
using test_support::on_path;
using test_support::poll_until;

#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds settle{1200};
constexpr std::chrono::milliseconds change_limit{20000};
#else
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds change_limit{8000};
#endif

// The view's top-left corner on the screen.
constexpr int view_left = 100;
constexpr int view_top = 120;

// The initial shell's radius: shell 10 of 11, rounded to a float as the
// grid's radii are.
const double shell_radius = static_cast<double>(static_cast<float>((10.0 / 11.0) * 10.0));

struct picked {
    bool found = false;
    double x = 0, y = 0, z = 0, r = 0;
};

// The probe's coordinates from the panel's text: "probe x X  y Y  z Z" and
// the next line's "r R".
picked probe_of(const std::string& text)
{
    picked p;
    const size_t at = text.find("probe x ");
    if (at == std::string::npos) return p;
    p.found = std::sscanf(text.c_str() + at, "probe x %lf y %lf z %lf r %lf", &p.x, &p.y, &p.z, &p.r) == 4;
    return p;
}

// The view's pixel (as a fractional position) of a model point.
void pixel_of(const picked& p, double& px, double& py)
{
    px = ((p.x - 6.0) / 15.0 + 1.0) * 400.0;
    py = (1.0 - (p.y - 6.0) / 15.0) * 400.0;
}

bool white(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
// The seeded J lines' colour.
bool magenta(int r, int g, int b) { return r > 200 && b > 200 && g < 110; }

class Probe : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(x_.open(160, "/tmp/gl_sp_probe_e2e_xvfb.log")) << "could not start Xvfb";
        log_ = "/tmp/gl_sp_probe_e2e_" + std::to_string(getpid()) + ".log";
        ASSERT_TRUE(x_.start({GL_SP_PATH}, {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="}, log_))
            << "the viewer's window never appeared";
        std::this_thread::sleep_for(1500ms);
        // No spin about x and y (Rotation > X Rotation > No Spin, then Y),
        // then View > Reset View: the scene stands at the angles 0, 0, 0.
        xdotool("key alt+r");
        xdotool("key Right Return");
        xdotool("key alt+r");
        xdotool("key Down Right Return");
        xdotool("key ctrl+0");
        ASSERT_TRUE(stands_still()) << "the spin did not stop";
    }

    // The visible part of the view, 700 x 680.
    test_support::screen_picture shown() { return x_.grab(view_left, view_top, 700, 680); }

    // Whether the picture stands still: two looks most of a second apart agree.
    bool stands_still()
    {
        return poll_until(
            [&] {
                const test_support::screen_picture a = shown();
                std::this_thread::sleep_for(700ms);
                return shown().differing(a) == 0;
            },
            change_limit * 2, 0ms);
    }

    void xdotool(const std::string& args)
    {
        ASSERT_TRUE(x_.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    }

    // Clicks the view's pixel (px, py) with `keys` held ("" for none).
    void click(int px, int py, const std::string& keys = "")
    {
        const std::string at = "mousemove " + std::to_string(view_left + px) + " " + std::to_string(view_top + py);
        if (keys.empty()) {
            xdotool(at + " click 1");
        } else {
            xdotool(at + " keydown " + keys + " click 1 keyup " + keys);
        }
    }

    // Clicks the view pixel and waits for the panel's text of a probe other
    // than `last` (each click's probe differs from the one before); `last`
    // becomes it.
    void click_for_new_probe(int px, int py, std::string& last, std::string& text)
    {
        click(px, py);
        ASSERT_TRUE(poll_until(
            [&] {
                text = copied_text("probe x ");
                return text != last && probe_of(text).found;
            },
            change_limit))
            << text;
        last = text;
    }

    // Edit > Copy by its key, then the clipboard until it holds `part`.
    std::string copied_text(const std::string& part)
    {
        std::string text;
        poll_until(
            [&] {
                x_.xdotool("key ctrl+c");
                text = x_.clipboard_text();
                return text.find(part) != std::string::npos;
            },
            change_limit, 300ms);
        return text;
    }

    test_support::screen_picture around(int px, int py, int half)
    {
        return x_.grab(view_left + px - half, view_top + py - half, 2 * half + 1, 2 * half + 1);
    }

    std::string log_;
    test_support::x_viewer x_;
};

TEST_F(Probe, AClickOnTheShellPicksThePointOfTheShellUnderThatPixel)
{
    // Pixels on the initial shell's disc: near its centre (the model's
    // origin at pixel (240, 560)), off to each side, and near its rim.
    const struct {
        int px, py;
    } pixels[] = {{240, 480}, {300, 600}, {140, 500}, {420, 560}, {250, 330}};
    std::string last;
    for (const auto& p : pixels) {
        SCOPED_TRACE("pixel " + std::to_string(p.px) + ", " + std::to_string(p.py));
        std::string text;
        ASSERT_NO_FATAL_FAILURE(click_for_new_probe(p.px, p.py, last, text));
        const picked got = probe_of(text);
        EXPECT_NEAR(got.r, shell_radius, 1e-6) << text;
        EXPECT_NEAR(std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z), shell_radius, 1e-6);
        double x = 0, y = 0;
        pixel_of(got, x, y);
        EXPECT_NEAR(x, p.px + 0.5, 0.5) << text;
        EXPECT_NEAR(y, p.py + 0.5, 0.5) << text;
        // The front of the sphere: the half towards the viewer (z - 6 > the
        // centre's -6, that is z > 0).
        EXPECT_GT(got.z, 0.0);
        // The panel shows the same text, with the fields' units and values.
        EXPECT_NE(text.find("n = 9; lengths in the model's unit"), std::string::npos);
        EXPECT_NE(text.find("  JxB "), std::string::npos);
    }
    // The panel is a window of its own.
    bool panel = false;
    for (const auto& w : x_.other_windows()) panel |= x_.window_title(w.id) == "gl_sp: probe";
    EXPECT_TRUE(panel);
}

// After a trackball drag and a wheel notch about the pointer, a click on the
// shell picks the point of the shell under that pixel. The projection here:
// the drag of (dx, dy) pixels turns the eye point p - (6, 6, 6) by half a
// degree a pixel about the screen axis (dy, dx, 0) (Rodrigues' formula);
// the notch in zooms by 1.1 about the pointer's pixel w, so each pixel q of
// the turned view goes to w + 1.1 (q - w).
TEST_F(Probe, AfterADragAndAWheelNotchAClickOnTheShellPicksThePointUnderIt)
{
    const double dx = 60, dy = 40;
    const double wx = 250, wy = 450;
    const auto eye = [&](double x, double y, double z) {
        x -= 6, y -= 6, z -= 6;
        const double n = std::hypot(dx, dy), kx = dy / n, ky = dx / n;
        const double t = 0.5 * n * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
        const double dot = kx * x + ky * y;
        return std::array<double, 3>{x * c + ky * z * s + kx * dot * (1 - c), y * c - kx * z * s + ky * dot * (1 - c),
                                     z * c + (kx * y - ky * x) * s};
    };
    const auto pixel = [&](const std::array<double, 3>& e, double& px, double& py) {
        px = wx + 1.1 * ((e[0] / 15.0 + 1.0) * 400.0 - wx);
        py = wy + 1.1 * ((1.0 - e[1] / 15.0) * 400.0 - wy);
    };
    xdotool("mousemove " + std::to_string(view_left + 300) + " " + std::to_string(view_top + 300) + " mousedown 1");
    xdotool("mousemove " + std::to_string(view_left + 300 + int(dx)) + " " + std::to_string(view_top + 300 + int(dy)));
    xdotool("mouseup 1");
    xdotool("mousemove " + std::to_string(view_left + int(wx)) + " " + std::to_string(view_top + int(wy)) + " click 4");
    ASSERT_TRUE(stands_still());

    const std::array<double, 3> centre = eye(0, 0, 0);
    double cx = 0, cy = 0;
    pixel(centre, cx, cy);
    const struct {
        int ox, oy;
    } offsets[] = {{0, 0}, {70, -50}, {-60, 60}, {120, 40}};
    std::string last;
    for (const auto& o : offsets) {
        const int px = static_cast<int>(cx) + o.ox, py = static_cast<int>(cy) + o.oy;
        SCOPED_TRACE("pixel " + std::to_string(px) + ", " + std::to_string(py));
        ASSERT_TRUE(px >= 0 && px < 700 && py >= 0 && py < 680);
        std::string text;
        ASSERT_NO_FATAL_FAILURE(click_for_new_probe(px, py, last, text));
        const picked got = probe_of(text);
        EXPECT_NEAR(got.r, shell_radius, 1e-6) << text;
        EXPECT_NEAR(std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z), shell_radius, 1e-6);
        const std::array<double, 3> e = eye(got.x, got.y, got.z);
        double x = 0, y = 0;
        pixel(e, x, y);
        EXPECT_NEAR(x, px + 0.5, 0.5) << text;
        EXPECT_NEAR(y, py + 0.5, 0.5) << text;
        EXPECT_GT(e[2], centre[2]) << "not the front of the sphere";
    }
}

// After a drag and View > Fit to Window (Ctrl+F), which centres the frame
// (the shell's disc about it) in the visible part: a Shift-click there picks
// a point of the shell, and the pin's marker is drawn where the click was.
TEST_F(Probe, AfterAFitAClickPicksTheShellAndThePinIsMarkedThere)
{
    xdotool("mousemove " + std::to_string(view_left + 300) + " " + std::to_string(view_top + 300) + " mousedown 1");
    xdotool("mousemove " + std::to_string(view_left + 250) + " " + std::to_string(view_top + 370));
    xdotool("mouseup 1");
    xdotool("key ctrl+f");
    ASSERT_TRUE(stands_still());
    const int px = 330, py = 360;
    const int half = 14;
    ASSERT_EQ(around(px, py, half).count(white), 0);
    click(px, py, "shift");
    const std::string text = copied_text("pin 1 x ");
    const picked got = probe_of(text);
    ASSERT_TRUE(got.found) << text;
    EXPECT_NEAR(got.r, shell_radius, 1e-6) << text;
    EXPECT_NEAR(std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z), shell_radius, 1e-6);
    // The marker, a square with a cross, centred on the clicked pixel.
    test_support::screen_picture marker;
    ASSERT_TRUE(poll_until(
        [&] {
            marker = around(px, py, half);
            return marker.count(white) > 10;
        },
        change_limit));
    double sx = 0, sy = 0;
    int n = 0;
    for (int j = 0; j < marker.height; ++j) {
        for (int i = 0; i < marker.width; ++i) {
            const uint8_t* c = &marker.rgb[3 * (j * marker.width + i)];
            if (!white(c[0], c[1], c[2])) continue;
            sx += i + 0.5, sy += j + 0.5, ++n;
        }
    }
    EXPECT_NEAR(sx / n, half + 0.5, 1.0);
    EXPECT_NEAR(sy / n, half + 0.5, 1.0);
}

TEST_F(Probe, AClickOffTheShellOrWithAllShellsPicksTheNearestDrawnItem)
{
    // Far outside the disc, on the x axis's red line (from the origin's pixel
    // (240, 560) out to x = 11: pixel 533): a point of the axis, y = z = 0.
    click(500, 560);
    const picked got = probe_of(copied_text("probe x "));
    ASSERT_TRUE(got.found);
    EXPECT_NEAR(got.y, 0.0, 1e-6);
    EXPECT_NEAR(got.z, 0.0, 1e-6);
    double x = 0, y = 0;
    pixel_of(got, x, y);
    EXPECT_NEAR(x, 500.5, 1.0);

    // All shells drawn ('s'): inside the disc too the pick is the point of
    // a drawn glyph near the pixel, now on a sphere of its own.
    const test_support::screen_picture one_shell = shown();
    xdotool("key s");
    ASSERT_TRUE(poll_until([&] { return shown().differing(one_shell) > 1000; }, change_limit)) << "no new frame";
    ASSERT_TRUE(stands_still());
    click(300, 500);
    picked item;
    ASSERT_TRUE(poll_until(
        [&] {
            item = probe_of(copied_text("probe x "));
            return item.found && item.x != got.x;
        },
        change_limit));
    pixel_of(item, x, y);
    EXPECT_LE(std::hypot(x - 300.5, y - 500.5), 6.0 + 1e-6);
}

TEST_F(Probe, AShiftClickPinsAMarkedProbeAndACtrlClickSeedsALineFromThePick)
{
    ASSERT_EQ(around(180, 440, 12).count(white), 0);
    click(180, 440, "shift");
    const std::string pinned = copied_text("pin 1 x ");
    ASSERT_NE(pinned.find("pin 1 x "), std::string::npos) << pinned;
    // The marker, white over the picture, where the pin is.
    EXPECT_TRUE(poll_until([&] { return around(180, 440, 12).count(white) > 10; }, change_limit));

    // A Ctrl-click seeds lines at the point it picks: the panel lists the
    // seed at the probe's point.
    const int seeded_before = x_.grab(view_left, view_top, 700, 680).count(magenta);
    click(300, 560, "ctrl");
    const std::string text = copied_text("seed 1 (");
    const picked probe = probe_of(text);
    ASSERT_TRUE(probe.found) << text;
    double sx = 0, sy = 0, sz = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("seed 1 ("), "seed 1 (%lf, %lf, %lf)", &sx, &sy, &sz), 3) << text;
    EXPECT_NEAR(sx, probe.x, 1e-6);
    EXPECT_NEAR(sy, probe.y, 1e-6);
    EXPECT_NEAR(sz, probe.z, 1e-6);
    EXPECT_TRUE(poll_until([&] { return x_.grab(view_left, view_top, 700, 680).count(magenta) > seeded_before + 50; },
                           change_limit));

    // Lines > Seed Line at Next Click (after Field Lines) arms a plain click
    // to seed too.
    xdotool("key alt+l");
    xdotool("key Down Return");
    click(200, 620);
    EXPECT_NE(copied_text("seed 2 (").find("seed 2 ("), std::string::npos);

    // Data > Export... writes the seeded lines, each piece starting at its seed.
    const std::string path = "/tmp/gl_sp_probe_e2e_" + std::to_string(getpid()) + ".vtp";
    std::remove(path.c_str());
    xdotool("mousemove 320 108 click 1");  // Data
    xdotool("mousemove 355 129 click 1");  // Export...
    ASSERT_TRUE(poll_until([&] { return x_.other_windows().size() >= 2; }, change_limit)) << "no file dialog";
    std::this_thread::sleep_for(800ms);
    xdotool("key ctrl+a");
    xdotool("type --delay 30 '" + path + "'");
    xdotool("key Return");
    ASSERT_TRUE(poll_until([&] { return access(path.c_str(), F_OK) == 0; }, change_limit)) << "no file";
    std::this_thread::sleep_for(500ms);
    const std::string second = copied_text("seed 2 (");
    double s2[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(second.c_str() + second.find("seed 2 ("), "seed 2 (%lf, %lf, %lf)", &s2[0], &s2[1], &s2[2]),
              3);
    char seeds[256];
    std::snprintf(seeds, sizeof seeds, "%.9g,%.9g,%.9g %.9g,%.9g,%.9g", sx, sy, sz, s2[0], s2[1], s2[2]);
    const std::string check = std::string(GL_SP_VTK_PYTHON " " GL_SP_SEEDED_CHECK " ") + path + " " + seeds;
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
    std::remove(path.c_str());

    // Lines > Clear Seeded Lines, by the mouse: none listed any more.
    xdotool("mousemove 275 108 click 1");  // Lines
    xdotool("mousemove 320 173 click 1");  // Clear Seeded Lines
    EXPECT_NE(copied_text("seeded lines: 0").find("seeded lines: 0"), std::string::npos);
}

}  // namespace
