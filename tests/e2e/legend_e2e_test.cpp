// The legend of the magnitude colours as a user sees it in the real viewer,
// in windows of three shapes under Xvfb: the whole legend (its colour bars
// with their yellow high ends and dark purple low ends, and its labels) is
// inside the window, in the band along the visible part's right edge, and
// the settings line switched on with View > Show Settings (Ctrl+I) shows
// text in the lower or upper left corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

namespace {

using namespace std::chrono_literals;

#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds settle{6000};
#else
constexpr std::chrono::milliseconds settle{2500};
#endif

// The map's top entries (yellow) and bottom ones (dark purple), drawn opaque.
bool bar_yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 90; }
bool bar_purple(int r, int g, int b) { return r > 55 && r < 80 && g < 20 && b > 70 && b < 100; }
// Label text: white or light grey strokes.
bool text_white(int r, int g, int b) { return r > 170 && g > 170 && b > 170; }

struct band_count {
    int yellow = 0, purple = 0, text = 0;
    int text_right = 0, text_bottom = 0;  // past the last text pixel
    int text_left = 1 << 30;
};

// Counts in the columns [x0, x1) of rows [y0, y1) of the picture.
band_count count_band(const test_support::screen_picture& p, int x0, int x1, int y0, int y1)
{
    band_count c;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            c.yellow += bar_yellow(px[0], px[1], px[2]);
            c.purple += bar_purple(px[0], px[1], px[2]);
            if (text_white(px[0], px[1], px[2])) {
                ++c.text;
                c.text_right = std::max(c.text_right, x + 1);
                c.text_bottom = std::max(c.text_bottom, y + 1);
                c.text_left = std::min(c.text_left, x);
            }
        }
    }
    return c;
}

class LegendInWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LegendInWindow, EveryPartOfTheLegendIsInsideTheWindow)
{
    if (!test_support::on_path("Xvfb") || !test_support::on_path("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool";
    test_support::x_viewer x;
    ASSERT_TRUE(x.open(170, "/tmp/gl_sp_legend_xvfb.log"));
    const std::string log = "/tmp/gl_sp_legend_" + std::to_string(getpid()) + ".log";
    ASSERT_TRUE(x.start({GL_SP_PATH, "color_by_magnitude=1"}, {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM="}, log));
    const auto [width, height] = GetParam();
    const unsigned long window = x.main_window();
    ASSERT_TRUE(
        x.xdotool("windowsize " + std::to_string(window) + " " + std::to_string(width) + " " + std::to_string(height)));
    // The window at its new size and a legend drawn for it: the bars' ends
    // show up in the right half.
    test_support::screen_picture p;
    band_count legend;
    const bool drawn = test_support::poll_until(
        [&] {
            const test_support::shown_window g = x.geometry(x.main_window());
            if (g.width != width || g.height != height) return false;
            p = x.grab(g.x, g.y, g.width, g.height);
            legend = count_band(p, width / 2, width, 20, height);
            return legend.yellow > 100 && legend.purple > 100;
        },
        30s);
    ASSERT_TRUE(drawn) << width << "x" << height << ": no whole colour bar in the window's right half (yellow "
                       << legend.yellow << ", purple " << legend.purple << ")";
    std::this_thread::sleep_for(settle);
    p = x.grab(x.geometry(x.main_window()).x, x.geometry(x.main_window()).y, width, height);
    legend = count_band(p, width / 2, width, 20, height);
    // Two bars (B and J): each yellow and purple end some 14 px wide.
    EXPECT_GT(legend.yellow, 2 * 14) << width << "x" << height;
    EXPECT_GT(legend.purple, 2 * 14);
    // The labels: text, none of it at the window's edges (cut off).
    EXPECT_GT(legend.text, 300) << "the titles, units, ticks and ends";
    EXPECT_LE(legend.text_right, width - 4) << "text reaches the window's right edge";
    EXPECT_LE(legend.text_bottom, height - 4) << "text reaches the window's bottom edge";

    // The settings line: off at start, on with Ctrl+I, in a left corner.
    const band_count left_before = count_band(p, 0, width / 2, 20, height);
    ASSERT_TRUE(x.xdotool("key --window " + std::to_string(x.main_window()) + " ctrl+i"));
    band_count left;
    EXPECT_TRUE(test_support::poll_until(
        [&] {
            p = x.grab(x.geometry(x.main_window()).x, x.geometry(x.main_window()).y, width, height);
            left = count_band(p, 0, width / 2, 20, height);
            return left.text > left_before.text + 300;
        },
        30s))
        << "no settings line after Ctrl+I (text pixels " << left_before.text << " then " << left.text << ")";
    EXPECT_LE(left.text_left, 20) << "the line starts at the left edge";
}

INSTANTIATE_TEST_SUITE_P(Shapes, LegendInWindow,
                         ::testing::Values(std::pair{400, 400}, std::pair{1000, 600}, std::pair{500, 900}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
