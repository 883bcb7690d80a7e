// gl_sp_export's bad input: one line on standard error, exit 2 for bad
// arguments and 1 for a file that cannot be written, and no file left behind;
// links, modes and devices at the output name.
// The PolyData of a frame's items: lines become polylines of their kinds, and
// segments with coordinates that are not finite are left out and counted.

#include "export/polydata_sink.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <dirent.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

float inf_of() { return std::numeric_limits<float>::infinity(); }

std::set<std::string> listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class ExportTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/gl_sp_export_test.XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    test_support::tool_result run(const std::vector<std::string>& args)
    {
        return test_support::run_tool(GL_SP_EXPORT, args);
    }
    std::string dir;
};

TEST_F(ExportTool, BadArgumentsExitTwoWithOneLineAndNoFile)
{
    const std::string vtp = dir + "/out.vtp", vti = dir + "/out.vti";
    const std::vector<std::vector<std::string>> cases = {
        {"--out", vtp, "bogus=1"},
        {"--out", vtp, "rez=abc"},
        {"--out", vtp, "render_b=2"},
        {"--out", vtp, "notaword"},
        {"--grid", "0", "--out", vti},
        {"--grid", "1", "--out", vti},
        {"--grid", "1001", "--out", vti},
        {"--grid", "-5", "--out", vti},
        {"--grid", "12x", "--out", vti},
        {"--grid", "8", "--out", vtp},
        {"--out", dir + "/out.vtk"},
        {"--out"},
        {"rez=3"},
        {"--frobnicate", "--out", vtp},
    };
    for (const auto& args : cases) {
        const auto r = run(args);
        SCOPED_TRACE(test_support::describe(args));
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("gl_sp_export: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(listing(dir).empty());
    }
}

// Names written straight into take either file whatever their name, as for
// every program: /dev/null, and standard output by name (the file there, the
// report on standard error), the grid with --grid and the frame without.
TEST_F(ExportTool, DevicesAndStandardOutputByNameTakeEitherFile)
{
    const auto null_device = run({"--out", "/dev/null"});
    ASSERT_TRUE(null_device.exited);
    EXPECT_EQ(null_device.exit_code, 0) << null_device.err;
    EXPECT_EQ(null_device.out.rfind("gl_sp_export: wrote /dev/null: ", 0), 0u) << null_device.out;

    struct named_case {
        std::vector<std::string> args;
        std::string name;
        const char* type;
    };
    for (const named_case& c : {named_case{{"--out", "/dev/stdout"}, "/dev/stdout", "PolyData"},
                                named_case{{"--grid", "3", "--out", "/dev/stdout"}, "/dev/stdout", "ImageData"},
                                named_case{{"--out", "/dev/fd/1", "rez=2"}, "/dev/fd/1", "PolyData"}}) {
        SCOPED_TRACE(test_support::describe(c.args));
        const auto r = run(c.args);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out.rfind("<?xml version=\"1.0\"?>\n<VTKFile type=\"" + std::string(c.type) + "\"", 0), 0u)
            << r.out.substr(0, 200);
        EXPECT_EQ(r.out.substr(r.out.size() - 11), "</VTKFile>\n") << "the file is not whole, or the report follows it";
        EXPECT_EQ(r.err.rfind("gl_sp_export: wrote " + c.name + ": ", 0), 0u) << r.err;
    }
    EXPECT_TRUE(listing(dir).empty());
}

TEST_F(ExportTool, UnwritablePathsExitOneAndLeaveNothing)
{
    std::filesystem::create_directory(dir + "/taken.vtp");
    std::filesystem::create_directory(dir + "/taken.vti");
    const std::set<std::string> before = listing(dir);
    const std::vector<std::vector<std::string>> cases = {
        {"--out", dir + "/missing/out.vtp"},
        {"--out", dir + "/missing/out.vti"},
        {"--out", dir + "/taken.vtp"},
        {"--grid", "4", "--out", dir + "/taken.vti"},
    };
    for (const auto& args : cases) {
        const auto r = run(args);
        SCOPED_TRACE(test_support::describe(args));
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(listing(dir), before);
        EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.vtp"));
    }
}

TEST_F(ExportTool, SuccessLeavesTheFileAloneAndReplacesAnOldOne)
{
    const std::string vti = dir + "/field.vti";
    {
        FILE* f = std::fopen(vti.c_str(), "w");
        std::fputs("old", f);
        std::fclose(f);
    }
    const auto r = run({"--grid", "3", "--out", vti, "n=4"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(listing(dir), std::set<std::string>{"field.vti"});
    EXPECT_GT(std::filesystem::file_size(vti), 100u);
}

// The file goes where the name leads, as for every file the project writes: a
// link's target is replaced and the link stays, a file keeps its mode, a
// device is written into and never replaced (c 1 7 is always full, as
// /dev/full; mknod needs root).
TEST_F(ExportTool, LinksModesAndDevicesAreWrittenThroughNotReplaced)
{
    const std::string target = dir + "/target.vti";
    {
        FILE* f = std::fopen(target.c_str(), "w");
        std::fputs("old", f);
        std::fclose(f);
    }
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::filesystem::create_symlink("target.vti", dir + "/link.vti");
    const auto linked = run({"--grid", "3", "--out", dir + "/link.vti"});
    ASSERT_TRUE(linked.exited);
    EXPECT_EQ(linked.exit_code, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.vti")) << "the link was replaced";
    EXPECT_GT(std::filesystem::file_size(target), 100u) << "the link's target was not written";
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"link.vti", "target.vti"}));

    if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    const std::string device = dir + "/full.vtp";
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const auto full = run({"--out", device});
    ASSERT_TRUE(full.exited);
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "gl_sp_export: cannot write '" + device + "': No space left on device\n");
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
    EXPECT_EQ(listing(dir), (std::set<std::string>{"full.vtp", "link.vti", "target.vti"}));
}

// The frame is streamed to its file: one larger than the memory the process
// may map is written whole under that limit, and reads as the frame does.
TEST_F(ExportTool, AFrameLargerThanItsMemoryIsWrittenWhole)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    // 150 MB of address space; this frame's file is about 200 MB.
    const std::string out = dir + "/big.vtp";
    const auto r = test_support::run_in_shell("ulimit -v 150000 && ulimit -c 0 && exec \"$0\" \"$@\"", GL_SP_EXPORT,
                                              {"--out", out, "rez=30", "render_shell=0"}, 120.0);
    ASSERT_TRUE(r.exited) << "killed by signal " << r.signal << ": " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "gl_sp_export: wrote " + out + ": 2192400 points, 1096200 cells, 37800 non-finite segments left out\n");
    EXPECT_EQ(listing(dir), std::set<std::string>{"big.vtp"});
    EXPECT_GT(std::filesystem::file_size(out), 150u * 1000 * 1024);
}

// What cannot fit is refused before it is begun, in one line naming its size,
// within seconds and with no file: a grid larger than the free space of its
// disk (tmpfs where there is one, sized from what it has free: the file and
// its temporary copy take 144 bytes a point, sized here at 96), a frame of
// more glyphs than can be counted, a frame whose file and its copy are larger
// than its disk. (Begun,
// each would write or grow for hours.)
TEST_F(ExportTool, WhatCannotFitIsRefusedBeforeItIsBegun)
{
    std::string folder = dir;
    if (std::filesystem::is_directory("/dev/shm")) {
        folder = "/dev/shm/gl_sp_export_room." + std::to_string(getpid());
        std::filesystem::create_directory(folder);
    }
    const double free = static_cast<double>(std::filesystem::space(folder).available);
    const int grid = static_cast<int>(std::ceil(std::cbrt(2.0 * free / 96.0)));
    struct refusal {
        std::vector<std::string> args;
        std::string starts;
    };
    const std::string grid_text = std::to_string(grid);
    std::vector<refusal> cases = {
        {{"--out", dir + "/all.vtp", "rez=2147483647", "render_shell=0"},
         "gl_sp_export: the frame has too many glyphs to count (more than 9223372036854775807)"},
        {{"--out", dir + "/shell.vtp", "rez=2147483647"},
         "gl_sp_export: the frame has too many glyphs to count (more than 9223372036854775807)"},
        {{"--out", dir + "/big.vtp", "rez=100000"},
         "gl_sp_export: cannot write '" + dir +
             "/big.vtp': the frame's 450000000000 glyphs take at least (the file and its temporary copy) "},
    };
    if (grid <= 1000) {
        cases.push_back({{"--grid", grid_text, "--out", folder + "/grid.vti"},
                         "gl_sp_export: cannot write '" + folder + "/grid.vti': the " + grid_text + " x " + grid_text +
                             " x " + grid_text + " grid takes about "});
    }
    for (const refusal& c : cases) {
        SCOPED_TRACE(test_support::describe(c.args));
        const auto r = test_support::run_tool(GL_SP_EXPORT, c.args, 20.0);
        ASSERT_TRUE(r.exited) << (r.timed_out ? "still at work after 20 s" : "killed by a signal");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err.rfind(c.starts, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("9223372036854775807 glyphs"), std::string::npos) << "a saturated count: " << r.err;
    }
    EXPECT_TRUE(listing(dir).empty());
    EXPECT_TRUE(listing(folder).empty());
    if (folder != dir) std::filesystem::remove_all(folder);
    if (grid > 1000) std::printf("no grid case: the largest grid fits in %s\n", folder.c_str());
}

// ---------------------------------------------------------------------------
// The PolyData of a frame, fed items directly.

// What the sink hands on, kept for the test.
struct recorded_polydata : polydata_out {
    std::vector<double> x;    // each point's x
    std::vector<bool> field;  // whether it has field values
    std::vector<bool> exact;  // whether it came as a line's double point
    std::vector<int64_t> offsets;
    std::vector<int32_t> kinds;
    void glyph_point(const float p[3], bool has_field) override
    {
        x.push_back(p[0]);
        field.push_back(has_field);
        exact.push_back(false);
    }
    void line_point(const vec3d& p) override
    {
        x.push_back(p.x);
        field.push_back(true);
        exact.push_back(true);
    }
    void end_cell(int32_t kind) override
    {
        offsets.push_back(static_cast<int64_t>(x.size()));
        kinds.push_back(kind);
    }
};

TEST(PolydataSink, GlyphsLinesAndNonFiniteSegments)
{
    for (const bool keep_axes : {false, true}) {
        SCOPED_TRACE(keep_axes ? "axes kept" : "axes left out");
        recorded_polydata s;
        polydata_sink sink(s, keep_axes);
        const float nan = std::nanf("");
        const float* no_colour = glyph_kinds::info(glyph_kind::axes).rgba;
        auto glyph = [&](glyph_kind kind, std::vector<float> o, std::vector<float> t) {
            sink.glyph(frame_glyph{kind, o.data(), t.data(), no_colour, item_coloring::table, 1.0f, 1.0f, nullptr});
        };
        // A line's exact points are its floats plus a quarter: the sink must
        // hand on the doubles, not the floats.
        auto line = [&](glyph_kind kind, std::vector<float> points) {
            const std::vector<double> magnitudes(points.size() / 3, 1.0);
            const std::vector<float> colors(points.size() / 3 * 4, 0.5f);
            std::vector<vec3d> exact;
            for (size_t i = 0; i < points.size(); i += 3)
                exact.push_back({points[i] + 0.25, points[i + 1], points[i + 2]});
            sink.strip(frame_strip{kind, static_cast<int64_t>(points.size() / 3), points.data(), magnitudes.data(),
                                   colors.data(), item_coloring::table, 9, exact.data()});
        };
        glyph(glyph_kind::b, {0, 0, 0}, {1, 0, 0});
        glyph(glyph_kind::j, {nan, 0, 0}, {1, 0, 0});  // left out
        line(glyph_kind::b_field_line, {1, 1, 1, 2, 2, 2, 3, 3, 3});
        // The bad point splits the line, and its two segments are left out.
        line(glyph_kind::j_field_line, {4, 4, 4, 5, 5, 5, nan, 1, 1, 6, 6, 6, 7, 7, 7});
        // Two bad points in a row: three segments left out, the lone point is no cell.
        line(glyph_kind::b_field_line, {10, 10, 10, nan, 0, 0, 0, nan, 0, 11, 11, 11});
        glyph(glyph_kind::b_chain, {8, 8, 8}, {9, 9, 9});
        glyph(glyph_kind::basis, {12, 0, 0}, {13, 0, 0});  // no field quantity: no field values
        const float origin[3] = {0, 0, 0}, x[3] = {11, 0, 0}, y[3] = {0, 11, 0}, z[3] = {0, 0, inf_of()};
        sink.axes(frame_axes{origin, {x, y, z}, no_colour});  // kept: the z axis left out

        EXPECT_EQ(sink.left_out(), 1 + 2 + 3 + (keep_axes ? 1 : 0));
        auto value = [](glyph_kind k) { return glyph_kinds::value(k); };
        std::vector<int32_t> kinds = {value(glyph_kind::b),
                                      value(glyph_kind::b_field_line),
                                      value(glyph_kind::j_field_line),
                                      value(glyph_kind::j_field_line),
                                      value(glyph_kind::b_chain),
                                      value(glyph_kind::basis)};
        std::vector<int64_t> offsets = {2, 5, 7, 9, 11, 13};
        std::vector<double> xs = {0, 1, 1.25, 2.25, 3.25, 4.25, 5.25, 6.25, 7.25, 8, 9, 12, 13};
        if (keep_axes) {
            kinds.insert(kinds.end(), {value(glyph_kind::axes), value(glyph_kind::axes)});
            offsets.insert(offsets.end(), {15, 17});
            xs.insert(xs.end(), {0, 11, 0, 0});
        }
        EXPECT_EQ(s.kinds, kinds);
        EXPECT_EQ(s.offsets, offsets);
        EXPECT_EQ(s.x, xs);
        for (size_t i = 0; i < s.x.size(); ++i) {
            const bool line_point = i >= 2 && i < 9;
            EXPECT_EQ(s.exact[i], line_point) << "point " << i;
            EXPECT_EQ(s.field[i], i < 11) << "point " << i;  // the basis and the axes carry no field
        }
    }
}

}  // namespace
