// gl_sp_frame when standard output cannot take its text: a full device, a
// closed descriptor, a file-size limit that cuts the dump. Each must end with
// exit 1 and one line naming the reason, never a silent success. The other
// tools' usage and report lines likewise, and the viewer's usage and version.

#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace test_support;

struct output_case {
    const char* what;
    std::string script;  // DIR stands for a fresh folder
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // all of standard error
    std::string tool = GL_SP_FRAME;
};

void PrintTo(const output_case& c, std::ostream* os) { *os << c.what; }

const std::string cannot_write = "gl_sp_frame: cannot write standard output: ";

const std::vector<output_case> output_cases = {
    {"the dump into a full device", "exec \"$0\" \"$@\" >/dev/full", {}, 1, cannot_write + "No space left on device\n"},
    {"the summary into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"--summary"},
     1,
     cannot_write + "No space left on device\n"},
    {"the usage into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"--help"},
     1,
     cannot_write + "No space left on device\n"},
    {"the dump with standard output closed", "exec \"$0\" \"$@\" >&-", {}, 1, cannot_write + "Bad file descriptor\n"},
    {"the summary with standard output closed",
     "exec \"$0\" \"$@\" >&-",
     {"--summary"},
     1,
     cannot_write + "Bad file descriptor\n"},
    // The dump is about 800 kB: the limit cuts it after the first 8 blocks.
    {"the dump over a file-size limit",
     "ulimit -f 8 && trap '' XFSZ && exec \"$0\" \"$@\" >DIR/out.txt",
     {},
     1,
     cannot_write + "File too large\n"},
    {"the summary over a file-size limit",
     "ulimit -f 0 && trap '' XFSZ && exec \"$0\" \"$@\" >DIR/out.txt",
     {"--summary"},
     1,
     cannot_write + "File too large\n"},
    // The same limits with SIGXFSZ at its default action, which ends a
    // process that does not ignore it.
    {"the dump over a file-size limit, SIGXFSZ at its default",
     "ulimit -f 8 && ulimit -c 0 && exec \"$0\" \"$@\" >DIR/out.txt",
     {},
     1,
     cannot_write + "File too large\n"},
    // A dump that no disk could hold is refused before it is begun (begun,
    // it would fill the disk for days).
    {"the dump of a frame of more glyphs than can be counted",
     "exec \"$0\" \"$@\" >DIR/out.txt",
     {"rez=2147483647", "render_shell=0"},
     1,
     "gl_sp_frame: the frame has too many glyphs to count (more than 9223372036854775807): no file can hold its "
     "dump\n"},
    // The checks do not fire where all goes well.
    {"the dump into a device that takes everything", "exec \"$0\" \"$@\" >/dev/null", {}, 0, ""},
    {"the dump under a limit it fits in", "ulimit -f 100000 && exec \"$0\" \"$@\" >DIR/out.txt", {}, 0, ""},
    // The other tools' standard output is checked the same way.
    {"the snapshot's usage into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"--help"},
     1,
     "gl_sp_snapshot: cannot write standard output: No space left on device\n",
     GL_SP_SNAPSHOT},
    {"the export's report into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"--grid", "2", "--out", "DIR/x.vti"},
     1,
     "gl_sp_export: cannot write standard output: No space left on device\n",
     GL_SP_EXPORT},
    {"the export's report with standard output closed",
     "exec \"$0\" \"$@\" >&-",
     {"--grid", "2", "--out", "DIR/x.vti"},
     1,
     "gl_sp_export: cannot write standard output: Bad file descriptor\n",
     GL_SP_EXPORT},
    // And the viewer's, which needs no display for them.
    {"the viewer's usage into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"--help"},
     1,
     "gl_sp: cannot write standard output: No space left on device\n",
     GL_SP_VIEWER},
    {"the viewer's version with standard output closed",
     "exec \"$0\" \"$@\" >&-",
     {"--version"},
     1,
     "gl_sp: cannot write standard output: Bad file descriptor\n",
     GL_SP_VIEWER},
    {"the viewer's version into a device that takes everything",
     "exec \"$0\" \"$@\" >/dev/null",
     {"--version"},
     0,
     "",
     GL_SP_VIEWER},
    {"the probe's table into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"1", "2", "3"},
     1,
     "gl_sp_probe: cannot write standard output: No space left on device\n",
     GL_SP_PROBE},
    {"the probe's JSON with standard output closed",
     "exec \"$0\" \"$@\" >&-",
     {"--json", "1", "2", "3"},
     1,
     "gl_sp_probe: cannot write standard output: Bad file descriptor\n",
     GL_SP_PROBE},
    {"the topology into a full device",
     "exec \"$0\" \"$@\" >/dev/full",
     {"field_lines=1", "rez=3"},
     1,
     "gl_sp_topology: cannot write standard output: No space left on device\n",
     GL_SP_TOPOLOGY},
    {"the punctures with standard output closed",
     "exec \"$0\" \"$@\" >&-",
     {"field_lines=1", "rez=3", "--puncture", "--json"},
     1,
     "gl_sp_topology: cannot write standard output: Bad file descriptor\n",
     GL_SP_TOPOLOGY},
};

class FrameOutput : public ::testing::TestWithParam<output_case> {};

TEST_P(FrameOutput, FailureIsExitOneWithTheReason)
{
    const output_case& c = GetParam();
    std::string dir = (fs::temp_directory_path() / "gl_sp_frame_output.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const auto in_dir = [&dir](std::string text) {
        if (const size_t at = text.find("DIR"); at != std::string::npos) text.replace(at, 3, dir);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(in_dir(a));
    const tool_result run = run_in_shell(in_dir(c.script), c.tool, args);
    fs::remove_all(dir);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Outputs, FrameOutput, ::testing::ValuesIn(output_cases));

// A limit of no bytes at all, SIGXFSZ at its default: the first byte of the
// summary is refused. (ThreadSanitizer's runtime writes a file of its own
// before main, which such a limit refuses with SIGXFSZ before the program
// can ignore it.)
TEST(FrameOutputLimit, NoBytesAtAllIsExitOneWithTheReason)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's own file does not fit under ulimit -f 0";
#endif
    std::string dir = (fs::temp_directory_path() / "gl_sp_frame_output.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const tool_result run = run_in_shell("ulimit -f 0 && ulimit -c 0 && exec \"$0\" \"$@\" >" + dir + "/out.txt",
                                         GL_SP_FRAME, {"--summary"});
    fs::remove_all(dir);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, cannot_write + "File too large\n");
}

// A dump larger than its disk's free space (1.2 million million glyphs of at
// least 74 bytes each) is refused before it is begun, naming the sizes, and
// leaves the file empty.
TEST(FrameDump, LargerThanItsDiskIsRefusedBeforeItIsBegun)
{
    std::string dir = (fs::temp_directory_path() / "gl_sp_frame_output.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const tool_result run =
        run_in_shell("exec \"$0\" \"$@\" >" + dir + "/out.txt", GL_SP_FRAME, {"rez=3000", "render_shell=0"}, 20.0);
    const auto size = fs::file_size(dir + "/out.txt");
    fs::remove_all(dir);
    ASSERT_TRUE(run.exited) << (run.timed_out ? "still dumping after 20 s" : "killed by a signal");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind("gl_sp_frame: the dump of the frame's 1215000000000 glyphs takes at least 82 TB, and "
                            "standard output's disk has ",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(size, 0u);
}

}  // namespace
