// Awkward command-line words fed to both tools' parsers, in process and through
// the real binaries: each must be refused with one clear line that names it
// (exit 2), never crash, and draw or write nothing.

#include "tests/support/process.h"

#include "render/settings_args.h"
#include "tools/snapshot_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using test_support::describe;
using test_support::run_tool;
using test_support::tool_result;

namespace {

struct awkward_case {
    std::vector<std::string> words;
    std::string snapshot_names;  // what gl_sp_snapshot's error line must contain
    std::string frame_names;     // and gl_sp_frame's
};

std::vector<awkward_case> awkward_cases()
{
    const std::string long_digits = "rez=" + std::string(100000, '1');
    const std::string long_plain(100000, 'x');
    const std::string long_name = std::string(100000, 'a') + "=1";
    const std::string long_option = "--" + std::string(100000, 'o');
    return {
        {{""}, "''", "''"},
        {{"="}, "'='", "'='"},
        {{"rez="}, "rez=", "rez="},
        {{"rez=+"}, "rez=+", "rez=+"},
        {{"rez=-"}, "rez=-", "rez=-"},
        {{"rez=1e3"}, "rez=1e3", "rez=1e3"},
        {{"rez=0x10"}, "rez=0x10", "rez=0x10"},
        {{"rez= 1"}, "rez= 1", "rez= 1"},
        {{"rez=1 "}, "rez=1 ", "rez=1 "},
        // Integers too large for any 64-bit value are out of range, not non-integers.
        {{"rez=99999999999999999999"},
         "rez=99999999999999999999': value is outside the 32-bit range",
         "rez=99999999999999999999': value is outside the 32-bit range"},
        {{"n=-99999999999999999999999"},
         "n=-99999999999999999999999': value is outside the 32-bit range",
         "n=-99999999999999999999999': value is outside the 32-bit range"},
        {{"render_b=99999999999999999999"},
         "render_b=99999999999999999999': a switch takes 0 or 1",
         "render_b=99999999999999999999': a switch takes 0 or 1"},
        {{"rez=2147483648"}, "rez=2147483648", "rez=2147483648"},
        {{"render_b=-1"}, "render_b=-1", "render_b=-1"},
        {{"--size"}, "--size", "--size"},
        {{"--size=10x10"}, "--size=10x10", "--size=10x10"},
        {{"--angles", ",,"}, ",,", "--angles"},
        {{long_digits},
         long_digits + "': value is outside the 32-bit range",
         long_digits + "': value is outside the 32-bit range"},
        {{long_plain}, long_plain, long_plain},
        {{long_name}, long_name, long_name},
        {{long_option}, long_option, long_option},
    };
}

std::string shown(const std::vector<std::string>& words) { return describe(words); }

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

void PrintTo(const awkward_case& c, std::ostream* os) { *os << describe(c.words); }

class AwkwardWords : public ::testing::TestWithParam<awkward_case> {};

TEST_P(AwkwardWords, ParsersRefuseWithALineNamingTheWord)
{
    const awkward_case& c = GetParam();
    std::vector<char*> argv = {const_cast<char*>("gl_sp_snapshot")};
    for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));

    snapshot_options options;
    std::string error;
    bool accepted =
        parse_snapshot_args(static_cast<int>(argv.size()), argv.data(), options, error) &&
        apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(), error);
    EXPECT_FALSE(accepted) << "the snapshot parser took " << shown(c.words);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find(c.snapshot_names), std::string::npos) << error.substr(0, 200);

    // gl_sp_frame reads every word but --summary as a setting word.
    error.clear();
    accepted = apply_setting_words(static_cast<int>(argv.size() - 1), argv.data() + 1, error);
    EXPECT_FALSE(accepted) << "the setting words took " << shown(c.words);
    EXPECT_NE(error.find(c.frame_names), std::string::npos) << error.substr(0, 200);
}

TEST_P(AwkwardWords, BinariesExitTwoAndDrawNothing)
{
    const awkward_case& c = GetParam();
    std::string dir = (fs::temp_directory_path() / "gl_sp_words_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);

    struct tool {
        const char* binary;
        std::vector<std::string> first;  // arguments before the words
        const std::string& names;
    };
    const tool tools[] = {
        {GL_SP_SNAPSHOT, {"--out", dir + "/never.png"}, c.snapshot_names},
        {GL_SP_FRAME, {}, c.frame_names},
    };
    for (const tool& t : tools) {
        std::vector<std::string> args = t.first;
        args.insert(args.end(), c.words.begin(), c.words.end());
        const tool_result run = run_tool(t.binary, args, 30.0);
        ASSERT_TRUE(run.exited) << t.binary << " crashed (signal " << run.signal << ") or hung on " << shown(c.words);
        EXPECT_EQ(run.exit_code, 2) << t.binary << " " << shown(c.words);
        EXPECT_TRUE(one_line(run.err)) << t.binary << ": " << run.err.substr(0, 200);
        EXPECT_NE(run.err.find(t.names), std::string::npos) << t.binary << ": " << run.err.substr(0, 200);
        EXPECT_TRUE(run.out.empty()) << t.binary << " drew something: " << run.out.substr(0, 200);
    }
    EXPECT_TRUE(fs::is_empty(dir)) << "gl_sp_snapshot wrote a file";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, AwkwardWords, ::testing::ValuesIn(awkward_cases()));

}  // namespace
