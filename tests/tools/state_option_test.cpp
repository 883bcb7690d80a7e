// --state FILE in every program that takes it: a bad view-state file is one
// line on standard error naming what is wrong, exit status 2, and nothing
// written (the viewer: no window opened).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/process.h"

namespace {

// Pairs each bad file with each program, so one run covers twelve combinations; the trace names
// the program and expected text of a failing pair.
TEST(StateOption, ABadStateFileIsOneLineAndExitStatusTwoInEveryProgram)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::string folder = "/tmp/gl_sp_state_option_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("rm -rf " + folder + " && mkdir -p " + folder).c_str()), 0);
    const struct {
        const char* text;  // nullptr: no such file
        const char* named;
    } files[] = {
        {"gl_sp view state 1\ncamera.trackball=1\n", "unknown key 'camera.trackball'"},
        {"gl_sp view state 1\ncamera.zoom=nan\n", "not a finite number"},
        {"rez=3\n", "expected the version line"},
        {nullptr, "view state: No such file or directory"},
    };
    // A stem shared by the two writing programs; each adds its own ending.
    const std::string out = folder + "/out";
    const struct {
        const char* program;
        std::vector<std::string> args;
    } programs[] = {
        {GL_SP_SNAPSHOT, {"--out", out + ".png"}},
        {GL_SP_EXPORT, {"--out", out + ".vtp"}},
        {GL_SP_VIEWER, {}},
    };
    int index = 0;
    for (const auto& f : files) {
        // The path is numbered even when no file is made, so the nullptr entry passes the name
        // 3.state, which does not exist.
        const std::string path = folder + "/" + std::to_string(index++) + ".state";
        if (f.text) {
            FILE* file = std::fopen(path.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fputs(f.text, file);
            std::fclose(file);
        }
        for (const auto& p : programs) {
            SCOPED_TRACE(std::string(p.program) + " " + f.named);
            std::vector<std::string> args = p.args;
            args.insert(args.begin(), {"--state", path});
            // With DISPLAY empty no X display is named, so the viewer has to report the bad file
            // without a window.
            const test_support::tool_result r =
                test_support::run_tool(p.program, args, 30.0, {"DISPLAY=", "QT_QPA_PLATFORM="});
            EXPECT_TRUE(r.exited && r.exit_code == 2) << r.err;
            EXPECT_NE(r.err.find(": bad argument '"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(f.named), std::string::npos) << r.err;
            // The first newline must also be the last character. Empty output would pass here, as
            // both sides become npos, but fails the two searches above.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "not one line: " << r.err;
            EXPECT_NE(access((out + ".png").c_str(), F_OK), 0);
            EXPECT_NE(access((out + ".vtp").c_str(), F_OK), 0);
        }
    }
    // Failed EXPECT checks do not end the test, so the folder is still removed after them.
    std::system(("rm -rf " + folder).c_str());
}

}  // namespace
