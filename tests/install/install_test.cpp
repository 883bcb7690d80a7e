// The installation as a user meets it after `cmake --install build --prefix
// P`: the six programs in P/bin running with no build folder behind them, a
// man page per program that man renders without a warning (the viewer's
// listing the keys the viewer has), a desktop entry that validates, and the
// installed viewer under Xvfb: its window shows the picture, and Data >
// Export... writes the same bytes as the installed gl_sp_export for the same
// settings.

#include "tests/support/process.h"
#include "tests/support/x_viewer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using test_support::on_path;
using test_support::poll_until;
using test_support::run_tool;
using test_support::tool_result;

#ifdef GL_SP_SANITIZED
constexpr std::chrono::milliseconds settle{1200};         // after each xdotool command
constexpr std::chrono::milliseconds dialog_limit{30000};  // a file dialog to open, close, be answered
constexpr std::chrono::milliseconds change_limit{8000};   // a key's change to show
constexpr std::chrono::milliseconds close_limit{5000};
#else
constexpr std::chrono::milliseconds settle{400};
constexpr std::chrono::milliseconds dialog_limit{5000};
constexpr std::chrono::milliseconds change_limit{3000};
constexpr std::chrono::milliseconds close_limit{1000};
#endif

const char* const programs[] = {"gl_sp",        "gl_sp_frame", "gl_sp_snapshot",
                                "gl_sp_export", "gl_sp_probe", "gl_sp_topology"};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs of spaces and line breaks as one space, for text that man laid out.
std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

// What each line of the key table of `gl_sp --help` says: the text after
// the key's column.
std::vector<std::string> key_texts(const std::string& help)
{
    std::vector<std::string> texts;
    const size_t at = help.find("\nkeys:\n");
    if (at == std::string::npos) return texts;
    std::istringstream lines(help.substr(at + 7));
    for (std::string line; std::getline(lines, line);) {
        const size_t gap = line.find("  ", 2);
        const size_t text = line.find_first_not_of(' ', gap);
        if (gap != std::string::npos && text != std::string::npos) texts.push_back(line.substr(text));
    }
    return texts;
}

// The program's path in PATH's folders, "" when none has it.
std::string find_on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// One installation per test program, into a fresh prefix.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "gl_sp_install_test.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        installed_ = run_tool(GL_SP_CMAKE, {"--install", GL_SP_BUILD_DIR, "--prefix", prefix().string()}, 120.0);
    }
    static void TearDownTestSuite()
    {
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    void SetUp() override
    {
        ASSERT_FALSE(folder_.empty()) << "no temporary folder";
        ASSERT_TRUE(installed_.exited && installed_.exit_code == 0) << "cmake --install failed:\n"
                                                                    << installed_.out << installed_.err;
    }

    static fs::path prefix() { return folder_ / "prefix"; }
    static fs::path bin(const std::string& program) { return prefix() / "bin" / program; }

    static fs::path folder_;
    static tool_result installed_;
};

fs::path Installed::folder_;
tool_result Installed::installed_;

TEST_F(Installed, ProgramsManPagesAndTheDesktopEntryAreWhereADebianUserLooks)
{
    const std::string man = find_on_path("man");
    for (const std::string program : programs) {
        SCOPED_TRACE(program);
        EXPECT_EQ(access(bin(program).c_str(), X_OK), 0) << bin(program) << " is not an installed program";
        // The installed copy runs on its own: the viewer's help needs no display.
        const tool_result help = run_tool(bin(program), {"--help"}, 30.0, {"DISPLAY="});
        EXPECT_TRUE(help.exited && help.exit_code == 0) << help.err;
        EXPECT_EQ(help.out.rfind("usage: " + program + " ", 0), 0u) << help.out;

        // man lays the page out without a warning (groff's every warning,
        // "w"), with its name and synopsis.
        const fs::path page = prefix() / "share/man/man1" / (program + ".1");
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        ASSERT_NE(man, "") << "man is not installed (scripts/setup.sh --test installs man-db)";
        const tool_result shown = run_tool(man, {"-l", "--warnings=w", page.string()}, 30.0,
                                           {"LC_ALL=C", "MANWIDTH=200", "MANPAGER=cat", "PAGER=cat"});
        ASSERT_TRUE(shown.exited) << "man crashed or hung";
        EXPECT_EQ(shown.exit_code, 0) << shown.err;
        EXPECT_EQ(shown.err, "") << "man warns about " << page;
        const std::string text = squeezed(shown.out);
        EXPECT_NE(text.find("NAME " + program + " - "), std::string::npos) << shown.out.substr(0, 400);
        EXPECT_NE(text.find("SYNOPSIS " + program + " "), std::string::npos) << shown.out.substr(0, 400);
        EXPECT_NE(text.find("EXIT STATUS"), std::string::npos);
        if (program == "gl_sp") {
            const std::vector<std::string> keys = key_texts(help.out);
            EXPECT_GT(keys.size(), 15u) << "no key table in gl_sp --help";
            for (const std::string& key : keys) {
                EXPECT_NE(text.find(squeezed(key)), std::string::npos) << "the page lacks the key that does: " << key;
            }
        }
    }

    const fs::path entry = prefix() / "share/applications/gl_sp.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
    const std::string validate = find_on_path("desktop-file-validate");
    ASSERT_NE(validate, "") << "desktop-file-validate is not installed (scripts/setup.sh --test installs "
                               "desktop-file-utils)";
    const tool_result valid = run_tool(validate, {entry.string()}, 30.0);
    EXPECT_TRUE(valid.exited && valid.exit_code == 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "") << "the desktop entry draws remarks";
    const std::string text = read_file(entry);
    EXPECT_NE(text.find("\nExec=gl_sp\n"), std::string::npos) << "the entry does not start the installed viewer";
}

// The installed viewer under an Xvfb of the test's own: its window shows the
// picture, a key changes the settings, and Data > Export... writes what the
// installed gl_sp_export writes for those settings, byte for byte.
TEST_F(Installed, ViewerRunsFromThePrefixAndExportsWhatTheInstalledToolWrites)
{
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    test_support::x_viewer x;
    ASSERT_TRUE(x.open(160, (folder_ / "xvfb.log").string())) << "could not start Xvfb";
    const fs::path log = folder_ / "viewer.log";
    // Started from a folder of its own, with nothing of the build on the path.
    ASSERT_TRUE(x.start({bin("gl_sp").string(), "--show-settings"},
                        {"QT_QPA_PLATFORM=", "GL_SP_TEST_PLATFORM=", "PATH=/usr/bin:/bin"}, log.string()))
        << "the installed viewer's window never appeared\n"
        << read_file(log);
    auto red_axes = [&] {
        return x.grab(100, 120, 700, 680).count([](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
    };
    EXPECT_TRUE(poll_until([&] { return red_axes() > 100; }, change_limit)) << "the window shows no picture";

    auto xdotool = [&](const std::string& args) {
        EXPECT_TRUE(x.xdotool(args)) << "xdotool " << args;
        std::this_thread::sleep_for(settle);
    };
    // rez 12: the file is of the settings of this moment. The key reaches
    // the view before the clicks below reach the menus: one queue of events.
    xdotool("key plus");

    xdotool("mousemove 320 108 click 1");  // Data
    xdotool("mousemove 355 129 click 1");  // Export...
    ASSERT_TRUE(poll_until([&] { return !x.other_windows().empty(); }, dialog_limit)) << "no file dialog";
    const test_support::x_window dialog = x.other_windows().front().id;
    std::this_thread::sleep_for(800ms);  // the dialog lists its folder
    const fs::path saved = folder_ / "frame.vtp";
    xdotool("key ctrl+a");
    xdotool("type --delay 30 '" + saved.string() + "'");
    xdotool("key Return");
    EXPECT_TRUE(poll_until(
        [&] {
            const std::vector<test_support::shown_window> shown = x.other_windows();
            return std::none_of(shown.begin(), shown.end(), [&](const auto& w) { return w.id == dialog; });
        },
        dialog_limit))
        << "the file dialog stayed";
    ASSERT_TRUE(poll_until([&] { return fs::exists(saved); }, 2 * dialog_limit)) << "Data > Export... wrote no file\n"
                                                                                 << read_file(log);
    EXPECT_TRUE(x.other_windows().empty()) << "a message after the export\n" << read_file(log);

    const fs::path written = folder_ / "tool.vtp";
    const tool_result tool = run_tool(bin("gl_sp_export"), {"--out", written.string(), "rez=12"}, 60.0);
    ASSERT_TRUE(tool.exited && tool.exit_code == 0) << tool.err;
    const std::string exported = read_file(saved);
    EXPECT_NE(exported.find("<VTKFile type=\"PolyData\""), std::string::npos);
    EXPECT_TRUE(exported == read_file(written))
        << "the viewer's export (" << exported.size() << " bytes) is not gl_sp_export's for rez=12 ("
        << fs::file_size(written) << " bytes)";

    x.send_delete_window();
    EXPECT_EQ(test_support::wait_exit(x.pid(), close_limit * 5), 0) << read_file(log);
    x.forget_process();
}

}  // namespace
