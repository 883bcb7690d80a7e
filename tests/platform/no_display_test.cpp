// Without an X display the application exits with one clear line, not Qt's
// abort.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // null: DISPLAY unset
    const char* mention;  // the line names the cause
};

void PrintTo(const NoDisplayCase& c, std::ostream* os)
{
    *os << c.name;
}


class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ExitsWithOneLine)
{
    const NoDisplayCase& c = GetParam();
    const std::vector<std::string> env_changes = {
        std::string("DISPLAY=") + (c.display ? c.display : ""), "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY="};
    const test_support::tool_result r = test_support::run_tool(NO_DISPLAY_PROBE, {}, 30.0, env_changes);
    const std::string& err = r.err;

    ASSERT_TRUE(r.exited) << "the probe did not exit normally; stderr: " << err;
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("gl_sp: cannot open"), std::string::npos) << err;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", nullptr, "DISPLAY is not set"},
                                           NoDisplayCase{"NoServer", ":977", "\":977\""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
