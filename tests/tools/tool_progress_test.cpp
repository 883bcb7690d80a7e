// The tools' progress bar as a user at a terminal sees it: each tool runs with
// its standard error on a real pseudo-terminal. Long work (computing a frame,
// Mesa drawing it, writing a file) shows the bar with the share done and the
// time left, and the bar is cleared before the end; quick work and a standard
// error that is not a terminal show nothing.

#include "tests/support/process.h"
#include "tests/support/terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace test_support;

struct progress_case {
    const char* what;
    const char* tool;
    std::vector<std::string> args;
    std::string bar;  // how a drawn bar starts; "" when none may show
    bool run_to_end;  // else the tool is stopped once its bar was seen
};

void PrintTo(const progress_case& c, std::ostream* os) { *os << c.what; }

// All shells at these resolutions take several seconds on this machine's
// cores (the snapshot computes on all of them, gl_sp_frame on one); the
// sanitized tools take as long at a smaller size.
#ifdef GL_SP_SLOW_TOOLS
const char* const long_summary_rez = "rez=40";
#else
const char* const long_summary_rez = "rez=80";
#endif
// The exports run to their end with no terminal: still seconds of writing in
// a sanitized build, without its minutes at the full size.
#ifdef GL_SP_SLOW_TOOLS
const char* const long_export_rez = "rez=30";
const char* const long_grid = "120";
#else
const char* const long_export_rez = "rez=50";
const char* const long_grid = "200";
#endif

// The export tool's output names: links to /dev/null with the names' endings
// (see the fixture).
const char* const null_vtp = "@null.vtp";
const char* const null_vti = "@null.vti";

const std::vector<progress_case> progress_cases = {
    {"the dump of a large frame", GL_SP_FRAME, {"rez=60", "render_shell=0"}, "\rgl_sp_frame [", false},
    {"the summary of a large frame",
     GL_SP_FRAME,
     {"--summary", long_summary_rez, "render_shell=0"},
     "\rgl_sp_frame [",
     true},
    {"the snapshot of a large frame",
     GL_SP_SNAPSHOT,
     {"--out", "/dev/null", "rez=100", "render_shell=0"},
     "\rcomputing [",
     false},
    // A kept frame that Mesa takes seconds to draw, after a quicker recompute
    // on every core.
    {"the draw of a large kept frame",
     GL_SP_SNAPSHOT,
     {"--out", "/dev/null", "--size", "1600x1600", "rez=60", "render_shell=0"},
     "\rdrawing [",
     false},
    {"the export of a large grid", GL_SP_EXPORT, {"--grid", "200", "--out", null_vti}, "\rwriting [", false},
    {"the export of a large frame", GL_SP_EXPORT, {"--out", null_vtp, "rez=50", "render_shell=0"}, "\rwriting [", true},
    {"the summary of the first frame", GL_SP_FRAME, {"--summary"}, "", true},
    {"the snapshot of the first frame", GL_SP_SNAPSHOT, {"--out", "/dev/null"}, "", true},
    {"the export of the first frame", GL_SP_EXPORT, {"--out", null_vtp}, "", true},
    {"the export of the default grid", GL_SP_EXPORT, {"--out", null_vti}, "", true},
};

// The export tool wants a name ending in .vtp or .vti: links of those names
// to /dev/null, in a folder of the test's own, stand for an output that keeps
// nothing (written straight into, as a device is).
class ToolProgress : public ::testing::TestWithParam<progress_case> {
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/gl_sp_progress_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const char* name : {null_vtp, null_vti}) {
            ASSERT_EQ(symlink("/dev/null", (dir_ + "/" + (name + 1)).c_str()), 0);
        }
    }
    void TearDown() override
    {
        for (const char* name : {null_vtp, null_vti}) unlink((dir_ + "/" + (name + 1)).c_str());
        rmdir(dir_.c_str());
    }
    // The case's arguments with the links' names in place.
    std::vector<std::string> arguments(const std::vector<std::string>& args) const
    {
        std::vector<std::string> out;
        for (const std::string& a : args) out.push_back(a[0] == '@' ? dir_ + "/" + a.substr(1) : a);
        return out;
    }
    std::string dir_;
};

TEST_P(ToolProgress, OnATerminalOnlyForLongWork)
{
    const progress_case& c = GetParam();
    pseudo_terminal terminal;
    ASSERT_TRUE(terminal.ok());
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null_fd, 0);
    const pid_t pid = start_tool(c.tool, arguments(c.args), null_fd, terminal.terminal);
    close(null_fd);
    ASSERT_GT(pid, 0);

    std::string shown;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (std::chrono::steady_clock::now() < deadline) {
        terminal.read_some(shown, 0.05);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        // Another bar may come first (the frame computed before it is drawn).
        const size_t bar = c.bar.empty() ? std::string::npos : shown.find(c.bar);
        if (!c.run_to_end && bar != std::string::npos && shown.find(" s left", bar) != std::string::npos) break;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    terminal.read_some(shown, 0.05);
    // The export names what it wrote on standard error when its output is a
    // device (the links here lead to /dev/null): a report, not a bar.
    if (const size_t report = shown.rfind("gl_sp_export: wrote "); report != std::string::npos && shown.back() == '\n')
        shown.erase(report);
    if (c.bar.empty()) {
        ASSERT_TRUE(ended) << "quick work did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(shown, "") << "quick work showed something";
        return;
    }
    ASSERT_NE(shown.find(c.bar), std::string::npos) << "no bar on the terminal: '" << shown << "'";
    // "\r" LABEL " [" 30 marks "] " share "%  about " seconds " s left" "\033[K"
    const size_t at = shown.find(c.bar) + c.bar.size();
    const std::string marks = shown.substr(at, 30);
    EXPECT_EQ(marks.find_first_not_of("#-"), std::string::npos) << marks;
    EXPECT_EQ(shown.compare(at + 30, 2, "] "), 0) << shown.substr(at);
    EXPECT_NE(shown.find("%  about ", at), std::string::npos) << shown.substr(at);
    EXPECT_NE(shown.find(" s left\033[K", at), std::string::npos) << shown.substr(at);
    if (c.run_to_end) {
        ASSERT_TRUE(ended) << "the tool did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the bar was not cleared at the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolProgress, ::testing::ValuesIn(progress_cases));

// The same long work, run to its end with standard error on a pipe: not a
// byte of any bar (the computing, the draw by Mesa, the grid's sampling, the
// writing). The export's one report line of what it wrote to a device is all
// that may come.
class ToolProgressOffATerminal : public ToolProgress {};

TEST_P(ToolProgressOffATerminal, APipeGetsNoBar)
{
    const progress_case& c = GetParam();
    const tool_result run = run_tool(c.tool, arguments(c.args), 240.0);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
    std::string err = run.err;
    if (const size_t report = err.rfind("gl_sp_export: wrote ");
        report != std::string::npos && err.back() == '\n' && err.find('\n', report) == err.size() - 1)
        err.erase(report);
    EXPECT_EQ(err, "");
}

// The long cases above that end within seconds.
const std::vector<progress_case> off_terminal_cases = {
    {"the summary of a large frame", GL_SP_FRAME, {"--summary", long_summary_rez, "render_shell=0"}, "", true},
    {"the draw of a large kept frame",
     GL_SP_SNAPSHOT,
     {"--out", "/dev/null", "--size", "1600x1600", "rez=60", "render_shell=0"},
     "",
     true},
    {"the export of a large grid", GL_SP_EXPORT, {"--grid", long_grid, "--out", null_vti}, "", true},
    {"the export of a large frame", GL_SP_EXPORT, {"--out", null_vtp, long_export_rez, "render_shell=0"}, "", true},
};

INSTANTIATE_TEST_SUITE_P(Tools, ToolProgressOffATerminal, ::testing::ValuesIn(off_terminal_cases));

}  // namespace
