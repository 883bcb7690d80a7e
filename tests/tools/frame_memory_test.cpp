// The tools with traced lines as long as a chain length can ask for, and
// under real limits on their address space (ulimit -v): each draws what it
// can, or says in one line that there was not the memory and exits 1, leaving
// no file. None aborts.

#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::run_in_shell;
using test_support::tool_result;

struct long_line_case {
    const char* what;
    std::string tool;
    std::vector<std::string> args;  // DIR stands for a fresh folder
    std::string out_has;            // in standard output
    std::string writes;             // the file left in DIR, if any
};
void PrintTo(const long_line_case& c, std::ostream* os) { *os << c.what; }

class ToolMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = (fs::temp_directory_path() / "gl_sp_frame_memory.XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> in_dir(const std::vector<std::string>& args) const
    {
        std::vector<std::string> out;
        for (std::string a : args) {
            if (const size_t at = a.find("DIR"); at != std::string::npos) a.replace(at, 3, dir_);
            out.push_back(a);
        }
        return out;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir_;
};

class LongLines : public ToolMemory, public ::testing::WithParamInterface<long_line_case> {};

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// No core files from a tool that does abort.
const std::string no_core = "ulimit -c 0 && exec \"$0\" \"$@\"";

}  // namespace

TEST_P(LongLines, AreDrawnWithinTheMostPointsOfALine)
{
    const long_line_case& c = GetParam();
    const tool_result run = run_in_shell(no_core, c.tool, in_dir(c.args), 120.0);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
    if (!c.writes.empty()) {
        EXPECT_EQ(entries(), std::vector<std::string>{c.writes});
    }
}

// rez 2 has no line (its shell is at a whole radius); rez 3 has six of each
// field, the long ones cut at 262,144 points.
INSTANTIATE_TEST_SUITE_P(
    Tools, LongLines,
    ::testing::Values(long_line_case{"frame_summary_follow_1e8_rez_2",
                                     GL_SP_FRAME,
                                     {"--summary", "field_lines=1", "follow=100000000", "rez=2"},
                                     "B field line: 0",
                                     ""},
                      long_line_case{"frame_summary_follow_2147483647_rez_3",
                                     GL_SP_FRAME,
                                     {"--summary", "field_lines=1", "follow=2147483647", "rez=3"},
                                     "B field line: 9\nJ field line: 9",
                                     ""},
                      long_line_case{"snapshot_follow_1e8_rez_3",
                                     GL_SP_SNAPSHOT,
                                     {"--out", "DIR/lines.png", "field_lines=1", "follow=100000000", "rez=3"},
                                     "",
                                     "lines.png"},
                      long_line_case{"export_follow_1e8_rez_2",
                                     GL_SP_EXPORT,
                                     {"--out", "DIR/lines.vtp", "field_lines=1", "follow=100000000", "rez=2"},
                                     "gl_sp_export: wrote",
                                     "lines.vtp"}),
    [](const ::testing::TestParamInfo<long_line_case>& info) { return std::string(info.param.what); });

// 16 MB of address space holds gl_sp_frame but not its tracer's buffers for
// two long lines (up to 26 MB).
TEST_F(ToolMemory, TheFrameToolWithoutMemoryForItsLinesSaysSo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    const tool_result run = run_in_shell("ulimit -v 16000 && " + no_core, GL_SP_FRAME,
                                         {"--summary", "field_lines=1", "follow=100000000", "rez=3"});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "gl_sp_frame: not enough memory for the frame's traced lines: up to about 26 MB needed\n");
}

// The snapshot's frame on every core, lines of 20,000 units that take some
// 1.8 GB on their way to the kept frame's budget, under limits from too
// little to start to enough: each run draws the picture, or fails with one
// line and exit 1 and leaves no file. Among them the limits under which Mesa's
// software renderer, making its context, once freed twice or followed a bad
// pointer (1.6, 1.7 and 2.1 GB on 15 cores) or could not start its threads.
TEST_F(ToolMemory, TheSnapshotUnderAnyLimitDrawsOrSaysSo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    int failed = 0;
    for (const char* limit_kb : {"400000", "1500000", "1600000", "1700000", "2100000", "2500000", "3000000", "3500000", "4000000"}) {
        SCOPED_TRACE(std::string("ulimit -v ") + limit_kb);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        const tool_result run =
            run_in_shell(std::string("ulimit -v ") + limit_kb + " && " + no_core, GL_SP_SNAPSHOT,
                         in_dir({"--out", "DIR/lines.png", "field_lines=1", "follow=20000"}), 120.0);
        ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << ": " << run.err;
        if (run.exit_code == 0) {
            EXPECT_EQ(entries(), std::vector<std::string>{"lines.png"});
            continue;
        }
        ++failed;
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(one_line(run.err)) << run.err;
        EXPECT_EQ(run.err.rfind("gl_sp_snapshot: ", 0), 0u) << run.err;
        EXPECT_TRUE(entries().empty()) << "a file was left behind";
    }
    EXPECT_GT(failed, 0) << "no limit was tight enough to matter";
}
