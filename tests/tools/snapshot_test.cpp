// gl_sp_snapshot run as a user runs it, headless: where the picture puts the
// axes and the B and J glyphs, what the options and the spin do to it, that
// its bytes repeat, and that bad arguments and unwritable files fail cleanly.
//
// Contents: the fixture; the view transform; the glyphs of a frame; the
// picture; the spin; failures.

#include "tests/support/png_reader.h"
#include "tests/support/process.h"

#include "geometry/glyph_colors.h"
#include "glrecord/glrecord.h"
#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;
using test_support::describe;
using test_support::read_png;
using test_support::rgb_image;
using test_support::run_tool;
using test_support::tool_result;

namespace {

// ---------------------------------------------------------------------------
// The fixture: a fresh folder per test for the pictures.

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gl_sp_snapshot_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the tool with --out dir/NAME.png first, then `args`.
    tool_result snapshot(const std::string& name, std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--out", path(name)});
        return run_tool(GL_SP_SNAPSHOT, args);
    }

    // Runs the tool and reads the picture it wrote.
    rgb_image picture(const std::string& name, const std::vector<std::string>& args) const
    {
        const tool_result run = snapshot(name, args);
        EXPECT_TRUE(run.exited && run.exit_code == 0) << "gl_sp_snapshot " << describe(args) << " failed: " << run.err;
        rgb_image image;
        std::string error;
        EXPECT_TRUE(read_png(path(name), image, error)) << error;
        return image;
    }

    std::string bytes(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
};

// ---------------------------------------------------------------------------
// The view transform: a model point v lands at Ortho * Rx(x) * Ry(y) * Rz(z) *
// (v - (6, 6, 6)), the ortho box being +-15, in a picture of width * height.

struct window_point {
    double x;      // from the left
    double y;      // from the bottom
    double depth;  // after the rotation; clipped beyond +-15
};

struct vec3 {
    double x, y, z;
};

vec3 rotate(vec3 v, double degrees, int axis)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    switch (axis) {
    case 0: return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    case 1: return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    default: return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
    }
}

window_point project(vec3 v, std::array<int, 3> angles, int width, int height)
{
    vec3 p{v.x - 6.0, v.y - 6.0, v.z - 6.0};
    p = rotate(p, angles[2], 2);  // the matrix applies Rz first, Rx last
    p = rotate(p, angles[1], 1);
    p = rotate(p, angles[0], 0);
    // The picture keeps its proportions: the shorter side spans 30 units, the
    // longer one as many more as keep a unit the same number of pixels.
    const double half_x = 15.0 * std::max(1.0, static_cast<double>(width) / height);
    const double half_y = 15.0 * std::max(1.0, static_cast<double>(height) / width);
    return {(p.x / half_x + 1.0) * width / 2.0, (p.y / half_y + 1.0) * height / 2.0, p.z};
}

using pixel_test = bool (*)(const uint8_t* rgb);

bool is_axis_red(const uint8_t* p) { return p[0] >= 200 && p[1] <= 50 && p[2] <= 50; }
// A B glyph (0.5, 0.5, 1) at alpha 0.5 over anything: red and green of at least
// a quarter and well below blue. B chains carry no red, so they do not pass.
bool is_b_blue(const uint8_t* p) { return p[0] >= 40 && p[1] >= 40 && p[2] >= p[0] + 40 && p[2] >= p[1] + 20; }
// A J glyph (0, 1, 0) at alpha 0.5: half green or more, little else.
bool is_j_green(const uint8_t* p) { return p[1] >= 120 && p[1] >= p[0] + 60 && p[1] >= p[2] + 60; }

// Whether a pixel within `slack` of the window point passes the test. Pixel
// (i, j) covers window coordinates [i, i+1) x [j, j+1).
bool colour_near(const rgb_image& image, window_point at, pixel_test test, int slack = 2)
{
    const int cx = static_cast<int>(std::floor(at.x));
    const int cy = static_cast<int>(std::floor(at.y));
    for (int y = cy - slack; y <= cy + slack; ++y) {
        for (int x = cx - slack; x <= cx + slack; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            if (test(image.from_bottom(x, y))) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The glyphs of a frame at the initial settings, as the frame draws them: each
// GL_LINES pair with the colour set before it.

struct segment {
    vec3 from, to;
};

std::vector<segment> glyphs_of_colour(int32_t colour_index)
{
    reset_display_settings();
    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    draw_frame();
    glrecord::set_sink(nullptr);

    const glyph_color& wanted = color_for_index(colour_index);
    std::vector<segment> found;
    bool current = false;
    std::vector<vec3> vertices;
    for (const glrecord::gl_record& r : recorded.calls) {
        if (r.call == glrecord::gl_call::color3fv || r.call == glrecord::gl_call::color4fv) {
            const bool four = r.call == glrecord::gl_call::color4fv;
            current = four == wanted.translucent && std::memcmp(r.f, wanted.rgba, (four ? 4 : 3) * sizeof(float)) == 0;
        } else if (r.call == glrecord::gl_call::vertex3f && current) {
            vertices.push_back({r.f[0], r.f[1], r.f[2]});
            if (vertices.size() == 2) {
                found.push_back({vertices[0], vertices[1]});
                vertices.clear();
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// The picture

struct axis_case {
    std::array<int, 3> angles;
    int width, height;
    vec3 tip;                     // of the axis from the origin
    double from = 0.1, to = 0.9;  // the stretch checked, as fractions of the axis
};

void PrintTo(const axis_case& c, std::ostream* os)
{
    *os << "angles " << c.angles[0] << "," << c.angles[1] << "," << c.angles[2] << " size " << c.width << "x"
        << c.height << " axis to (" << c.tip.x << ", " << c.tip.y << ", " << c.tip.z << ")";
}

class AxisPlacement : public SnapshotTest, public ::testing::WithParamInterface<axis_case> {};

TEST_P(AxisPlacement, AxisIsRedAlongItsProjection)
{
    const axis_case& c = GetParam();
    const std::string angles =
        std::to_string(c.angles[0]) + "," + std::to_string(c.angles[1]) + "," + std::to_string(c.angles[2]);
    const rgb_image image =
        picture("axes.png", {"--size", std::to_string(c.width) + "x" + std::to_string(c.height), "--angles", angles});
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    for (int step = 0; step <= 8; ++step) {
        const double t = c.from + (c.to - c.from) * step / 8.0;
        const window_point at = project({c.tip.x * t, c.tip.y * t, c.tip.z * t}, c.angles, c.width, c.height);
        EXPECT_TRUE(colour_near(image, at, is_axis_red))
            << "no red axis pixel near (" << at.x << ", " << at.y << ") from the bottom left, " << t
            << " of the way to the tip, at angles " << angles;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, AxisPlacement,
    ::testing::Values(
        // The origin lands at (240, 240), the x axis runs right to x = 533
        // (inside the shell a B chain runs along it in front).
        axis_case{{0, 0, 0}, 800, 800, {11, 0, 0}, 0.82, 0.98}, axis_case{{0, 0, 0}, 800, 800, {0, 11, 0}},
        // Rotated 90 degrees about x, the z axis runs down from (240, 560).
        axis_case{{90, 0, 0}, 800, 800, {0, 0, 11}},
        // Rotated 90 degrees about y, the z axis takes the x axis's place.
        axis_case{{0, 90, 0}, 800, 800, {0, 0, 11}}, axis_case{{30, 45, 60}, 800, 800, {11, 0, 0}},
        axis_case{{30, 45, 60}, 800, 800, {0, 11, 0}}, axis_case{{30, 45, 60}, 800, 800, {0, 0, 11}},
        // A wide picture stretches the box; the rows still count from the bottom.
        axis_case{{0, 0, 0}, 640, 240, {0, 11, 0}}, axis_case{{-20, 10, 0}, 300, 500, {11, 0, 0}}));

// Checks the middle of every glyph of one colour that lies inside the picture.
// Chains drawn in front hide some (about one in six at the initial settings);
// a picture shifted by 4 pixels shows under two thirds, a flipped one almost
// none, hence three quarters.
void expect_glyphs_visible(const rgb_image& image, int32_t colour_index, pixel_test test, const char* what)
{
    const std::vector<segment> glyphs = glyphs_of_colour(colour_index);
    ASSERT_FALSE(glyphs.empty());
    int inside = 0, seen = 0;
    for (const segment& s : glyphs) {
        const vec3 middle{(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2, (s.from.z + s.to.z) / 2};
        const window_point at = project(middle, {0, 0, 0}, image.width, image.height);
        if (at.x < 3 || at.y < 3 || at.x > image.width - 4 || at.y > image.height - 4 || std::fabs(at.depth) > 14) {
            continue;
        }
        ++inside;
        if (colour_near(image, at, test)) ++seen;
    }
    ASSERT_GT(inside, static_cast<int>(glyphs.size()) / 2) << "most " << what << " glyphs lie inside the picture";
    EXPECT_GE(seen * 4, inside * 3) << "only " << seen << " of " << inside << " " << what
                                    << " glyphs show their colour at their middle";
}

TEST_F(SnapshotTest, InitialPictureShowsBAndJGlyphsWhereTheFramePutsThem)
{
    const rgb_image image = picture("initial.png", {});
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 800);
    expect_glyphs_visible(image, color_b, is_b_blue, "B");
    expect_glyphs_visible(image, color_j, is_j_green, "J");
}

TEST_F(SnapshotTest, NothingRenderedGivesAnAllBlackPicture)
{
    const rgb_image image =
        picture("black.png", {"render_axes=0", "render_b=0", "render_j=0", "follow_b=0", "follow_j=0"});
    ASSERT_EQ(image.rgb.size(), 800u * 800u * 3u);
    size_t lit = 0;
    for (uint8_t v : image.rgb) lit += v != 0;
    EXPECT_EQ(lit, 0u) << "channels not black";
}

TEST_F(SnapshotTest, SecondRunGivesTheSameBytesAndAPlainFile)
{
    const std::vector<std::string> args = {"--size", "320x240", "--angles", "10,20,30", "follow=5"};
    ASSERT_EQ(snapshot("first.png", args).exit_code, 0);
    ASSERT_EQ(snapshot("second.png", args).exit_code, 0);
    const std::string first = bytes("first.png");
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(first.compare(1, 3, "PNG"), 0);
    EXPECT_TRUE(first == bytes("second.png")) << "two runs wrote different bytes";

    // Created like any new file, not with the temporary file's private mode.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(path("first.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(entries().size(), 2u) << "a temporary file was left behind";
}

TEST_F(SnapshotTest, ReplacesAnExistingFile)
{
    {
        std::ofstream(path("old.png")) << "not a picture";
    }
    ASSERT_EQ(snapshot("old.png", {"--size", "16x16"}).exit_code, 0);
    rgb_image image;
    std::string error;
    EXPECT_TRUE(read_png(path("old.png"), image, error)) << error;
    EXPECT_EQ(image.width, 16);
}

// ---------------------------------------------------------------------------
// The spin: --frames N advances the angles N times from --angles, +2 degrees
// about x and y each time, and draws after each advance; without --frames the
// one frame is drawn at --angles as given.

struct spin_case {
    std::vector<std::string> spun;  // --angles and --frames
    std::string drawn_at;           // the angles of the last frame
};

void PrintTo(const spin_case& c, std::ostream* os) { *os << describe(c.spun) << " -> " << c.drawn_at; }

class Spin : public SnapshotTest, public ::testing::WithParamInterface<spin_case> {};

TEST_P(Spin, LastFrameIsDrawnAtTheAdvancedAngles)
{
    const spin_case& c = GetParam();
    std::vector<std::string> spun = c.spun;
    spun.insert(spun.begin(), {"--size", "200x200"});
    ASSERT_EQ(snapshot("spun.png", spun).exit_code, 0);
    ASSERT_EQ(snapshot("direct.png", {"--size", "200x200", "--angles", c.drawn_at}).exit_code, 0);
    EXPECT_TRUE(bytes("spun.png") == bytes("direct.png"))
        << describe(c.spun) << " did not draw the picture of --angles " << c.drawn_at;

    // The spin changed the picture: without --frames the start angles are drawn.
    std::vector<std::string> unspun;
    for (size_t i = 0; i < c.spun.size(); i += 2) {
        if (c.spun[i] != "--frames") unspun.insert(unspun.end(), {c.spun[i], c.spun[i + 1]});
    }
    unspun.insert(unspun.begin(), {"--size", "200x200"});
    ASSERT_EQ(snapshot("unspun.png", unspun).exit_code, 0);
    EXPECT_FALSE(bytes("unspun.png") == bytes("direct.png")) << "the angles made no difference";
}

INSTANTIATE_TEST_SUITE_P(Frames, Spin,
                         ::testing::Values(
                             // The viewer's first frame, from 0,0,0.
                             spin_case{{"--frames", "1"}, "2,2,0"},
                             spin_case{{"--angles", "10,20,30", "--frames", "3"}, "16,26,30"},
                             // The spin wraps at 360 and keeps the sign of a negative angle.
                             spin_case{{"--angles", "358,-359,5", "--frames", "1"}, "0,-357,5"},
                             spin_case{{"--frames", "200", "--angles", "-40,0,0"}, "0,40,0"}));

// ---------------------------------------------------------------------------
// Failures

struct bad_case {
    std::vector<std::string> args;
    std::string named;  // the error line must contain this
};

void PrintTo(const bad_case& c, std::ostream* os) { *os << describe(c.args); }

class BadArguments : public SnapshotTest, public ::testing::WithParamInterface<bad_case> {};

TEST_P(BadArguments, ExitTwoWithOneLineAndNoFile)
{
    const bad_case& c = GetParam();
    const tool_result run = snapshot("never.png", c.args);
    ASSERT_TRUE(run.exited) << "crashed or hung on " << describe(c.args);
    EXPECT_EQ(run.exit_code, 2) << describe(c.args);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("gl_sp_snapshot: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << "the error does not name '" << c.named << "': " << run.err;
    EXPECT_TRUE(entries().empty()) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadArguments,
    ::testing::Values(bad_case{{"--size", "0x5"}, "0x5"}, bad_case{{"--size", "abc"}, "abc"},
                      bad_case{{"--size", "800x"}, "800x"}, bad_case{{"--size", "16385x10"}, "16385x10"},
                      bad_case{{"--size", "-8x8"}, "-8x8"}, bad_case{{"--angles", "1,2"}, "1,2"},
                      bad_case{{"--angles", "1,2,3,4"}, "1,2,3,4"}, bad_case{{"--angles", "360,0,0"}, "360,0,0"},
                      bad_case{{"--angles", "1,,3"}, "1,,3"}, bad_case{{"--frames", "0"}, "--frames"},
                      bad_case{{"--frames", "-1"}, "-1"}, bad_case{{"--frames", "1.5"}, "1.5"},
                      bad_case{{"--frames", "2147483648"}, "2147483648"}, bad_case{{"--bogus"}, "--bogus"},
                      bad_case{{"--size"}, "--size"}, bad_case{{"--out"}, "--out"}, bad_case{{"--out", ""}, "--out"},
                      bad_case{{"rez=abc"}, "rez=abc"}, bad_case{{"bogus=1"}, "bogus=1"},
                      bad_case{{"follow=5", "render_b=2"}, "render_b=2"}, bad_case{{"rez"}, "rez"}));

struct unwritable_case {
    const char* what;
    std::string out;  // "@" stands for the test's folder
};

void PrintTo(const unwritable_case& c, std::ostream* os) { *os << c.what; }

class Unwritable : public SnapshotTest, public ::testing::WithParamInterface<unwritable_case> {};

TEST_P(Unwritable, ExitsOneAndLeavesNothing)
{
    fs::create_directory(dir_ / "taken");
    std::string out = GetParam().out;
    if (out[0] == '@') out = dir_.string() + out.substr(1);
    const tool_result run = run_tool(GL_SP_SNAPSHOT, {"--size", "32x32", "--out", out});
    ASSERT_TRUE(run.exited) << "crashed or hung";
    EXPECT_EQ(run.exit_code, 1) << GetParam().what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(out), std::string::npos) << "the error does not name the file: " << run.err;
    EXPECT_EQ(entries(), std::vector<std::string>{"taken"}) << "something was left in the folder";
    EXPECT_FALSE(fs::exists("/nonexistent-dir"));
}

INSTANTIATE_TEST_SUITE_P(Files, Unwritable,
                         ::testing::Values(unwritable_case{"missing folder", "/nonexistent-dir/x.png"},
                                           unwritable_case{"missing folder inside", "@/sub/x.png"},
                                           // The temporary file is made beside it, the rename fails.
                                           unwritable_case{"an existing folder", "@/taken"}));

}  // namespace
