// gl_sp_snapshot --puncture run as a program: every crossing that
// gl_sp_topology --puncture reports for the same settings is a dot of its
// field's colour where the plot's view puts it, and nothing else in the
// picture has those colours; the options that do not go with it are refused.

#include "export/puncture_plot.h"
#include "tests/support/json_reader.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace test_support;

class PunctureSnapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gl_sp_puncture_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

bool has_colour(const uint8_t* p, const uint8_t* c) { return p[0] == c[0] && p[1] == c[1] && p[2] == c[2]; }

TEST_F(PunctureSnapshot, EveryCrossingIsADotWhereTheViewPutsIt)
{
    struct picture_case {
        std::vector<std::string> words;
        int width, height;
    };
    const picture_case cases[] = {
        // Closed B lines and open J lines from the grid, and closing J lines.
        {{"n=9", "rez=7", "shell_distance=-2", "field_lines=1", "follow=400", "--closing", "2"}, 800, 800},
        // Long open J lines of shell 2 alone, in a wide picture.
        {{"n=2", "rez=7", "shell_distance=-4", "field_lines=1", "follow_b=0", "follow=600"}, 900, 500},
    };
    for (const picture_case& c : cases) {
        SCOPED_TRACE(describe(c.words));
        std::vector<std::string> args = c.words;
        args.insert(args.end(), {"--puncture", "--json"});
        const tool_result topology = run_tool(GL_SP_TOPOLOGY, args, 240.0);
        ASSERT_EQ(topology.exit_code, 0) << topology.err;
        json_value crossings;
        std::string error;
        ASSERT_TRUE(parse_json(topology.out, crossings, error)) << error;
        // The shells the plot draws: the frame's and the lines', as the
        // topology's helicity lists them.
        std::vector<std::string> shell_args = c.words;
        shell_args.push_back("--json");
        const tool_result shells_run = run_tool(GL_SP_TOPOLOGY, shell_args, 240.0);
        json_value report;
        ASSERT_TRUE(parse_json(shells_run.out, report, error)) << error;

        puncture_plot plot;
        plot.n = static_cast<int32_t>(crossings["n"].number);
        for (const json_value& s : report["helicity"].items)
            plot.shells.push_back(static_cast<int64_t>(s["shell"].number));
        for (const json_value& p : crossings["punctures"].items) {
            const puncture_point q{p["rho"].number, p["z"].number, static_cast<int8_t>(p["direction"].number)};
            (p["field"].text == "B" ? plot.b : plot.j).push_back(q);
        }
        ASSERT_GT(plot.j.size(), 20u);

        const std::string out = dir_ + "/p.png";
        std::vector<std::string> snap = c.words;
        snap.insert(snap.end(),
                    {"--puncture", "--out", out, "--size", std::to_string(c.width) + "x" + std::to_string(c.height)});
        const tool_result run = run_tool(GL_SP_SNAPSHOT, snap, 240.0);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        rgb_image image;
        ASSERT_TRUE(read_png(out, image, error)) << error;
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);

        const puncture_view view = puncture_view_for(plot, c.width, c.height);
        auto pixel = [&](int x, int y) { return image.rgb.data() + 3 * (static_cast<size_t>(y) * image.width + x); };
        for (const puncture_point& p : plot.j) {
            const int x = view.column(p.rho), y = view.row(p.z);
            ASSERT_TRUE(x >= view.frame_left && x <= view.frame_right && y >= view.frame_top && y <= view.frame_bottom)
                << "a crossing outside the view: " << p.rho << ", " << p.z;
            EXPECT_TRUE(has_colour(pixel(x, y), puncture_j_rgb)) << "no J dot at " << p.rho << ", " << p.z;
        }
        // A B dot shows wherever no J dot covers it (J's are drawn over B's).
        const int s = std::max(1, std::min(c.width, c.height) / 400);
        for (const puncture_point& p : plot.b) {
            const int x = view.column(p.rho), y = view.row(p.z);
            bool covered = false;
            for (const puncture_point& q : plot.j) {
                covered |= std::abs(view.column(q.rho) - x) <= 2 * s && std::abs(view.row(q.z) - y) <= 2 * s;
            }
            if (!covered) {
                EXPECT_TRUE(has_colour(pixel(x, y), puncture_b_rgb)) << "no B dot at " << p.rho << ", " << p.z;
            }
        }
        // Nothing else in the frame has the dots' colours: each dot is at
        // most (2s + 1)^2 pixels.
        size_t j_pixels = 0, b_pixels = 0;
        for (int y = view.frame_top; y <= view.frame_bottom; ++y) {
            for (int x = view.frame_left; x <= view.frame_right; ++x) {
                j_pixels += has_colour(pixel(x, y), puncture_j_rgb);
                b_pixels += has_colour(pixel(x, y), puncture_b_rgb);
            }
        }
        const size_t dot = static_cast<size_t>((2 * s + 1) * (2 * s + 1));
        EXPECT_LE(j_pixels, dot * plot.j.size());
        EXPECT_LE(b_pixels, dot * plot.b.size());
        EXPECT_GT(j_pixels, 0u);
    }
}

TEST_F(PunctureSnapshot, OptionsThatDoNotApplyAreRefused)
{
    const std::string out = dir_ + "/never.png";
    struct refused {
        std::vector<std::string> args;
        std::string names;
    };
    // In every program's one wording: "bad argument 'WORD': WHY".
    for (const refused& r :
         {refused{{"--closing", "2"}, "bad argument '--closing': applies to --puncture only"},
          refused{{"--puncture", "--angles", "0,10,0"}, "bad argument '--angles': does not apply to --puncture"},
          refused{{"--puncture", "--frames", "3"}, "bad argument '--frames': does not apply to --puncture"},
          refused{{"--puncture", "--closing", "11"}, "bad argument '11': --closing takes"}}) {
        std::vector<std::string> args = r.args;
        args.insert(args.end(), {"--out", out});
        const tool_result run = run_tool(GL_SP_SNAPSHOT, args, 30.0);
        EXPECT_EQ(run.exit_code, 2) << describe(args);
        EXPECT_NE(run.err.find(r.names), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
