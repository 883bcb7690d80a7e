// The frame-dump tool as a user runs it: its output format and its errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

// What one run gave; `status` is the exit code, or -1 if the tool did not exit normally, which no
// real exit code equals.
struct run_result {
    int status;
    std::string out;  // standard output, then standard error
};

// Runs gl_sp_frame with the space-separated words of `args`.
run_result run(const std::string& args)
{
    std::vector<std::string> words;
    std::istringstream in(args);
    // Splits at whitespace without any quoting, so an empty `args` runs the tool with no words at
    // all.
    for (std::string w; in >> w;) words.push_back(w);
    const test_support::tool_result r = test_support::run_tool(GL_SP_FRAME_PATH, words);
    return {r.exited ? r.exit_code : -1, r.out + r.err};
}

// `pos` stands at the start of a line on each round. For "ab\nb\nab" and the prefix "ab" it takes
// the values 0, 3 and 5 and the count is 2. A last line without a newline is still counted.
size_t count_lines_starting(const std::string& text, const std::string& prefix)
{
    size_t count = 0, pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, prefix.size(), prefix) == 0) ++count;
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return count;
}

}  // namespace

TEST(FrameTool, PrintsEveryCallInTheFixedFormat)
{
    const run_result r = run("");
    ASSERT_EQ(r.status, 0);
    // Numbers carry up to nine significant digits, enough to tell any two floats apart, so a
    // change in the last bit shows up here.
    const std::string head =
        "glEnable GL_BLEND\n"
        "glBlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA\n"
        "glColor3fv 1 0 0\n"
        "glBegin GL_LINES\n"
        "glVertex3f 0 0 0\n"
        "glVertex3f 11 0 -4.80825292e-07\n"
        "glEnd\n";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    // Twice as many vertices as line blocks fits two ends for each line. The colour prefixes below
    // end in a newline so that they match whole lines, not longer numbers that begin alike.
    EXPECT_EQ(count_lines_starting(r.out, "glBegin GL_LINES"), 5445u);
    EXPECT_EQ(count_lines_starting(r.out, "glVertex3f "), 2 * 5445u);
    EXPECT_EQ(count_lines_starting(r.out, "glColor4fv 0.5 0.5 1 0.5\n"), 121u);
    EXPECT_EQ(count_lines_starting(r.out, "glColor4fv 0 0 0.800000012 0.300000012\n"), 2420u);
}

TEST(FrameTool, NotANumberPrintsAsNan)
{
    const run_result r = run("rez=1");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("glVertex3f nan nan nan\n"), std::string::npos);
    // printf may print the sign of a NaN, and that sign can vary between machines, so the text
    // must not contain it.
    EXPECT_EQ(r.out.find("-nan"), std::string::npos);
}

TEST(FrameTool, InfinityPrintsAsInf)
{
    const run_result r = run("normalize=0 rez=2 follow=400 render_axes=0");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("inf"), std::string::npos);
    // The search is case-sensitive; together the two checks settle the spelling.
    EXPECT_EQ(r.out.find("Inf"), std::string::npos);
}

TEST(FrameTool, SummaryCountsGlyphsPerKind)
{
    const run_result r = run("--summary follow_boost=1");
    ASSERT_EQ(r.status, 0);
    // Kinds with a count of 0 are listed too. As run() appends standard error, an unexpected
    // warning would also break this comparison.
    EXPECT_EQ(r.out, "axes: 363\nbasis: 0\nB: 121\nJ: 121\nJ x B: 0\nB chain: 26620\nJ chain: 26620\n");
}

// With field lines each traced line is one strip: every seed of the shell
// gives one B and one J line, the 11 of the row on the z axis lines along it.
TEST(FrameTool, SummaryCountsTracedLinesInsteadOfChains)
{
    const run_result r = run("--summary field_lines=1 color_by_magnitude=1");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "axes: 363\nbasis: 0\nB: 121\nJ: 121\nJ x B: 0\nB chain: 0\nJ chain: 0\n"
              "B field line: 121\nJ field line: 121\n");
}

// When the one shell has a whole radius (rez 2, 5 and 10 put it at r = 5, 8
// and 9), B is zero to rounding at every seed, which the frame copies to float
// some 3e-7 off the sphere, and J is azimuthal and large off the z axis: a J
// line (a circle about z) for each of the rez * (rez - 1) seeds off the axis,
// and none at the rez seeds of the first row, on the axis, where both vanish.
TEST(FrameTool, OnAWholeRadiusShellEverySeedOffTheAxisHasAJLineAndNoneABLine)
{
    for (int rez : {2, 5, 10}) {
        SCOPED_TRACE(::testing::Message() << "rez " << rez);
        const run_result r = run("--summary field_lines=1 rez=" + std::to_string(rez));
        ASSERT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("\nB field line: 0\nJ field line: " + std::to_string(rez * (rez - 1)) + "\n"),
                  std::string::npos)
            << r.out;
    }
}

TEST(FrameTool, BadArgumentsNameTheArgumentAndExitTwo)
{
    // The `n` values lie one step outside the 32-bit range at either end. In "rez=12 follow=x" the
    // first word is valid, so the error must name the second.
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"colour=1", "colour=1"},
        {"rez", "rez"},
        {"rez=eleven", "rez=eleven"},
        {"rez=1.5", "rez=1.5"},
        {"rez=", "rez="},
        {"n=2147483648", "n=2147483648"},
        {"n=-2147483649", "n=-2147483649"},
        {"render_b=2", "render_b=2"},
        {"render_b=-1", "render_b=-1"},
        {"rez=12 follow=x", "follow=x"},
        {"--summary rez=0x10", "rez=0x10"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(r.out.find("glBegin"), std::string::npos) << c.args;
        // Counts over both streams: the error line is all the tool may print.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args;
    }
}

TEST(FrameTool, CountsTakeTheWhole32BitRange)
{
    // The largest and the smallest 32-bit values are themselves accepted, the counterpart to the
    // refusals just beyond them above.
    EXPECT_EQ(run("--summary n=2147483647 shell_distance=-2147483648 rez=0").status, 0);
}
