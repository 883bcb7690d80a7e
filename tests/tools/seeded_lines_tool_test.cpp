// The seeded lines of the picture tools, run as programs: gl_sp_export
// --seed writes cells of the seeded kinds that start at their seeds (read
// back with VTK's own reader, python3-vtk9) and none without a seed;
// gl_sp_snapshot --seed draws them, in their own colour, through the seed's
// pixel; a bad seed is refused by either in one line naming it, exit 2, no
// file written.

#include "tests/support/png_reader.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace test_support;

std::string scratch(const std::string& name) { return "/tmp/gl_sp_seeded_" + std::to_string(getpid()) + "_" + name; }

// The seeds' cells checked by the VTK script; its exit status.
int check_vtp(const std::string& path, const std::vector<std::string>& seeds)
{
    std::string command = std::string(GL_SP_VTK_PYTHON " " GL_SP_SEEDED_CHECK " ") + path;
    for (const std::string& s : seeds) command += " " + s;
    return std::system(command.c_str());
}

TEST(SeededLinesExport, CellsOfTheSeededKindsStartAtEachSeedAndNoneWithoutOne)
{
    const std::string path = scratch("export.vtp");
    // Seeds in different shells, a closing B line (n = 3, long enough), and
    // with only one field followed.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> seeds;
    } cases[] = {
        {{}, {"2.5,0,0.1", "0,5.5,0.3", "-3.2,1.7,-0.4"}},
        {{"n=3", "follow=300"}, {"2.5,0,0.1"}},
        {{"follow_j=0"}, {"4.6,0.2,-0.3"}},
        {{"field_lines=1", "render_shell=0", "rez=3"}, {"1.5,1.5,0.2"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--out", path};
        for (const std::string& s : c.seeds) {
            args.push_back("--seed");
            args.push_back(s);
        }
        args.insert(args.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(describe(args));
        const tool_result run = run_tool(GL_SP_EXPORT, args, 120.0);
        ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
        EXPECT_EQ(check_vtp(path, c.seeds), 0);
    }
    std::remove(path.c_str());
}

TEST(SeededLinesSnapshot, TheLinesAreDrawnThroughTheSeedsPixelInTheirOwnColour)
{
    const std::string with = scratch("with.png"), without = scratch("without.png");
    // B lines only, in the seeded B colour (orange), over the initial frame.
    const std::vector<std::string> words = {"follow_j=0", "follow=60"};
    std::vector<std::string> args = {"--out", with, "--seed", "2.5,0,0.1", "--seed", "-1.2,3.4,2.0"};
    args.insert(args.end(), words.begin(), words.end());
    ASSERT_EQ(run_tool(GL_SP_SNAPSHOT, args, 120.0).exit_code, 0);
    args = {"--out", without};
    args.insert(args.end(), words.begin(), words.end());
    ASSERT_EQ(run_tool(GL_SP_SNAPSHOT, args, 120.0).exit_code, 0);
    rgb_image a, b;
    std::string error;
    ASSERT_TRUE(read_png(with, a, error)) << error;
    ASSERT_TRUE(read_png(without, b, error)) << error;
    auto orange = [](const uint8_t* p) { return p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 60; };
    auto count = [&](const rgb_image& im) {
        int n = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) n += orange(im.from_bottom(x, y));
        return n;
    };
    EXPECT_EQ(count(b), 0);
    EXPECT_GT(count(a), 100);
    // At the angles 0, 0, 0 a point p is drawn at the pixel ((p.x - 6) / 15
    // + 1) * 400 across and ((p.y - 6) / 15 + 1) * 400 up: each seed's pixel
    // (or one beside it) is the line's colour.
    const double seeds[2][2] = {{2.5, 0.0}, {-1.2, 3.4}};
    for (const auto& s : seeds) {
        const int px = static_cast<int>(std::floor(((s[0] - 6.0) / 15.0 + 1.0) * 400.0));
        const int py = static_cast<int>(std::floor(((s[1] - 6.0) / 15.0 + 1.0) * 400.0));
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) near |= orange(a.from_bottom(px + dx, py + dy));
        EXPECT_TRUE(near) << "seed " << s[0] << ", " << s[1] << " at pixel " << px << ", " << py;
    }
    std::remove(with.c_str());
    std::remove(without.c_str());
}

struct bad_seed {
    std::vector<std::string> args;
    std::string names;
};
void PrintTo(const bad_seed& c, std::ostream* os) { *os << describe(c.args); }

class SeededLinesBadSeed : public ::testing::TestWithParam<bad_seed> {};

TEST_P(SeededLinesBadSeed, EitherToolSaysSoInOneLineAndExitsTwo)
{
    for (const char* tool : {GL_SP_SNAPSHOT, GL_SP_EXPORT}) {
        const std::string path = scratch(std::string(tool).find("export") != std::string::npos ? "bad.vtp" : "bad.png");
        std::remove(path.c_str());
        std::vector<std::string> args = {"--out", path};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        SCOPED_TRACE(std::string(tool) + " " + describe(args));
        const tool_result run = run_tool(tool, args, 30.0);
        ASSERT_TRUE(run.exited) << "crashed or hung";
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(GetParam().names), std::string::npos) << run.err;
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "a file was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededLinesBadSeed,
    ::testing::Values(bad_seed{{"--seed", "1,2"}, "bad argument '1,2': not a point"},
                      bad_seed{{"--seed", "1,2,3,4"}, "bad argument '1,2,3,4': not a point"},
                      bad_seed{{"--seed", "1,x,3"}, "bad argument 'x': not a number"},
                      bad_seed{{"--seed", "1,nan,3"}, "bad argument 'nan': not a finite number"},
                      bad_seed{{"--seed", "0,0,1001"},
                               "bad argument '0,0,1001': the point (0, 0, 1001) is outside the model's domain"},
                      bad_seed{{"--seed", "1,1,1", "--seed", "inf,0,0"}, "bad argument 'inf': not a finite number"},
                      bad_seed{{"--seed"}, "bad argument '--seed': needs a value"}));

}  // namespace
