// Without an X display the application exits with one clear line, not Qt's
// abort or an invisible window, whatever Qt platform the environment asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

// Runs a separate probe program under different display settings and checks how it ends. Each case
// supplies the two environment values and the text its error line must contain; the test turns
// them into environment changes, runs the probe and inspects its exit code and stderr. A separate
// process is needed because the expected result is that the process exits.
struct NoDisplayCase {
    const char* name;
    const char* display;   // null: DISPLAY unset
    const char* platform;  // QT_QPA_PLATFORM; null: unset
    const char* mention;   // the line names the cause
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ExitsWithOneLine)
{
    const NoDisplayCase& c = GetParam();
    // A null value becomes the bare name and equals sign, since a null pointer must not be
    // appended to a std::string.
    const std::vector<std::string> env_changes = {std::string("DISPLAY=") + (c.display ? c.display : ""),
                                                  std::string("QT_QPA_PLATFORM=") + (c.platform ? c.platform : ""),
                                                  "WAYLAND_DISPLAY=", "GL_SP_TEST_PLATFORM="};
    const test_support::tool_result r = test_support::run_tool(NO_DISPLAY_PROBE, {}, 30.0, env_changes);
    const std::string& err = r.err;

    ASSERT_TRUE(r.exited) << "the probe did not exit normally; stderr: " << err;
    EXPECT_EQ(r.exit_code, 1);
    // One newline means one line, so extra output from Qt would fail here.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // rfind with position 0 only tries the start of the text, which makes this a prefix check.
    EXPECT_EQ(err.rfind("gl_sp: ", 0), 0u) << err;
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    // A requested platform other than xcb must be named in quotes, for example "wayland".
    if (c.platform && std::string(c.platform) != "xcb") {
        EXPECT_NE(err.find(std::string("\"") + c.platform + "\""), std::string::npos) << err;
    }
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

// The Bogus case sets both values, so its single line must name both ":977" and
// "no-such-platform".
INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", nullptr, nullptr, "DISPLAY is not set"},
                                           NoDisplayCase{"NoServer", ":977", nullptr, "\":977\""},
                                           NoDisplayCase{"Xcb", nullptr, "xcb", "DISPLAY is not set"},
                                           NoDisplayCase{"Wayland", nullptr, "wayland", "DISPLAY is not set"},
                                           NoDisplayCase{"Eglfs", nullptr, "eglfs", "DISPLAY is not set"},
                                           NoDisplayCase{"Linuxfb", nullptr, "linuxfb", "DISPLAY is not set"},
                                           NoDisplayCase{"Offscreen", nullptr, "offscreen", "DISPLAY is not set"},
                                           NoDisplayCase{"Minimal", nullptr, "minimal", "DISPLAY is not set"},
                                           NoDisplayCase{"Bogus", ":977", "no-such-platform", "\":977\""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
