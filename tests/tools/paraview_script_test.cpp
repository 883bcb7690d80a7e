// gl_sp_export --paraview on a real ParaView: the script it writes beside
// the .vtp is run by pvbatch (Debian's ParaView unpacked by
// scripts/paraview.sh, on an Xvfb of the test's own) and its screenshot is
// compared with gl_sp_snapshot of the same view state. Skipped, saying why,
// where ParaView cannot be had.
//
// Tolerances. Framing: the same orthographic camera gives the same place for
// every vertex (where both draw a glyph they draw it on the same pixels), but
// the far ends of the red axes run under translucent glyphs that ParaView
// blends in its own order, so the box of the clearly red pixels may end up to
// 3% of the side apart at an edge (measured: up to 21 of 800 pixels), and the
// mean place of the lit pixels within 3% (measured 15 and 18 pixels; 13 and 8
// for the trackball's view, panned about a pivot).
// Colours: ParaView blends the translucent glyphs with depth peeling, not in
// drawing order, and draws its lines a little softer, so a pixel-by-pixel
// match is not to be had: the axes' red must stay red (median above 170 of
// 255 in ParaView's, measured 198 and 181; 255 in ours), and J's green must be there
// (more than a fifth of the lit pixels green-dominant, measured 29%; 56% in
// ours, whose chains blend brighter in drawing order).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/xvfb.h"

namespace {

struct box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

template <typename Test>
box box_of(const test_support::rgb_image& p, Test test)
{
    box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            if (!test(px[0], px[1], px[2])) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

bool axis_red(int r, int g, int b) { return r > 150 && g < 60 && b < 60; }
bool lit(int r, int g, int b) { return r + g + b > 40; }
bool green_dominant(int r, int g, int b) { return g > r + 20 && g > b + 20; }

struct centre {
    double x = 0.0, y = 0.0;
};

// The mean place of the lit pixels.
centre centre_of(const test_support::rgb_image& p)
{
    double sx = 0.0, sy = 0.0;
    long n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[3 * (static_cast<size_t>(y) * p.width + x)];
            if (!lit(px[0], px[1], px[2])) continue;
            sx += x;
            sy += y;
            ++n;
        }
    return n ? centre{sx / n, sy / n} : centre{};
}

int median_red(const test_support::rgb_image& p)
{
    std::vector<int> reds;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        if (axis_red(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2])) reds.push_back(p.rgb[i]);
    if (reds.empty()) return 0;
    std::nth_element(reds.begin(), reds.begin() + reds.size() / 2, reds.end());
    return reds[reds.size() / 2];
}

double green_share(const test_support::rgb_image& p)
{
    int n = 0, green = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        if (!lit(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2])) continue;
        ++n;
        green += green_dominant(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]);
    }
    return n ? 100.0 * green / n : 0.0;
}

void write_text(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

TEST(ParaViewScript, PvbatchShowsTheFrameAsTheSnapshotOfTheSameViewDoes)
{
    if (!test_support::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const std::string folder = "/tmp/gl_sp_paraview_test_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    test_support::xvfb_server xvfb;
    ASSERT_TRUE(xvfb.start(180, folder + "/xvfb.log"));

    // Views away from the start: turned by the angles alone, and turned by a
    // trackball with the box panned about a fit's pivot (the model then
    // off the picture's centre). A file name that would break out of a naive
    // Python string and run code.
    const char* const views[] = {
        "camera.x_angle=30\ncamera.y_angle=-40\ncamera.zoom=1.3\ncamera.centre_model=1\n",
        "camera.x_angle=10\ncamera.turn=0.9396926207859084,0.20521208599540122,0.273616114660535,0\n"
        "camera.zoom=1.3\ncamera.pan_x=4\ncamera.pan_y=-3\ncamera.pivot_set=1\ncamera.pivot=2,1,-1\n",
    };
    for (const char* camera : views) {
        SCOPED_TRACE(camera);
        const std::string state = folder + "/view.state";
        write_text(state, std::string("gl_sp view state 1\nrez=7\n") + camera);
        // (pvbatch runs in this test's folder: that is where the planted file would go.)
        const std::string planted = "gl_sp_planted_" + std::to_string(getpid());
        const std::string name = "it's \\x27 \"a\" '); open('" + planted + "', 'w') #\xc3\xa9\n";
        const std::string vtp = folder + "/" + name + ".vtp";
        const test_support::tool_result exported =
            test_support::run_tool(GL_SP_EXPORT, {"--state", state, "--paraview", "--out", vtp}, 120.0);
        ASSERT_TRUE(exported.exited && exported.exit_code == 0) << exported.err;
        const std::string script = folder + "/" + name + ".py";
        struct stat info {};
        ASSERT_EQ(stat(script.c_str(), &info), 0) << "no script beside the file:\n" << exported.out;

        const std::string screenshot = folder + "/paraview.png";
        const test_support::tool_result pv =
            test_support::run_tool("/bin/bash", {PARAVIEW_SCRIPT, "pvbatch", script, "--screenshot", screenshot}, 240.0,
                                   {"DISPLAY=" + xvfb.display_name()});
        if (pv.exited && pv.exit_code == 77) {
            std::system(("rm -rf " + folder).c_str());
            GTEST_SKIP() << "no ParaView to run the script: " << pv.err;
        }
        ASSERT_TRUE(pv.exited && pv.exit_code == 0) << pv.out << pv.err;
        EXPECT_NE(access(planted.c_str(), F_OK), 0) << "the file name ran as code in the script";

        const std::string ours = folder + "/snapshot.png";
        const test_support::tool_result snap =
            test_support::run_tool(GL_SP_SNAPSHOT, {"--state", state, "--size", "800x800", "--out", ours}, 120.0);
        ASSERT_TRUE(snap.exited && snap.exit_code == 0) << snap.err;

        test_support::rgb_image a, b;
        std::string error;
        ASSERT_TRUE(test_support::read_png(ours, a, error)) << error;
        ASSERT_TRUE(test_support::read_png(screenshot, b, error)) << error;
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);

        const box red_a = box_of(a, axis_red), red_b = box_of(b, axis_red);
        std::printf("axes: ours %d %d %d %d, ParaView's %d %d %d %d\n", red_a.left, red_a.top, red_a.right,
                    red_a.bottom, red_b.left, red_b.top, red_b.right, red_b.bottom);
        ASSERT_GE(red_a.right, 0) << "no axes in our snapshot";
        ASSERT_GE(red_b.right, 0) << "no axes in ParaView's screenshot";
        const double side = a.width * 0.03;
        EXPECT_NEAR(red_a.left, red_b.left, side);
        EXPECT_NEAR(red_a.top, red_b.top, side);
        EXPECT_NEAR(red_a.right, red_b.right, side);
        EXPECT_NEAR(red_a.bottom, red_b.bottom, side);
        const centre ca = centre_of(a), cb = centre_of(b);
        std::printf("lit centre: ours %.1f %.1f, ParaView's %.1f %.1f\n", ca.x, ca.y, cb.x, cb.y);
        EXPECT_NEAR(ca.x, cb.x, side);
        EXPECT_NEAR(ca.y, cb.y, side);

        const int red_ours = median_red(a), red_theirs = median_red(b);
        const double green_ours = green_share(a), green_theirs = green_share(b);
        std::printf(
            "median axis red: ours %d, ParaView's %d; green share of lit pixels: ours %.1f%%, ParaView's %.1f%%\n",
            red_ours, red_theirs, green_ours, green_theirs);
        EXPECT_GE(red_ours, 245);
        EXPECT_GT(red_theirs, 170);
        EXPECT_GT(green_ours, 20.0);
        EXPECT_GT(green_theirs, 20.0) << "J's green is missing from ParaView's picture";
    }
    std::system(("rm -rf " + folder).c_str());
}

}  // namespace
