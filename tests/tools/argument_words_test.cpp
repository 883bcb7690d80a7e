// Awkward command-line words fed to the programs' parsers, in process and
// through the real binaries (gl_sp_snapshot, gl_sp_frame, gl_sp_export and
// the viewer): each must be refused with one line that names it (exit 2),
// never crash, and draw or write nothing. Every program words a bad argument
// the same way: "PROGRAM: bad argument 'WORD': WHY".

#include "tests/support/process.h"

#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"
#include "tools/snapshot_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using test_support::describe;
using test_support::run_tool;
using test_support::tool_result;

namespace {

// One row: words that go to a parser together, as consecutive arguments. The expected texts are
// looked for as substrings of the error line, so a row may give just the word or part of the
// reason too.
struct awkward_case {
    std::vector<std::string> words;
    std::string snapshot_names;  // what gl_sp_snapshot's error line must contain
    std::string other_names;     // and the other programs', which have no --angles
};

// The two expected texts differ only for --angles: the snapshot tool knows the option and so
// blames its value ',,', while the others stop at the option itself. The empty word is expected
// with its quotes, since an empty substring would be found in any text. 2147483648 is the largest
// 32-bit int plus one.
std::vector<awkward_case> awkward_cases()
{
    // Linux limits a single argument to 131072 bytes with 4 KiB pages; the 100004 here stay below
    // that, so the program does start and has to deal with the word itself. The whole word is
    // expected back, not a shortened one.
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

// True when the first newline is also the last character: "a\n" passes, "a" and "a\nb\n" do not.
// The test for empty text is needed because find then gives npos and size() - 1 wraps round to the
// same value, so "" would pass.
bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// GoogleTest finds this by argument-dependent lookup, so it must stay in awkward_case's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const awkward_case& c, std::ostream* os) { *os << describe(c.words); }

class AwkwardWords : public ::testing::TestWithParam<awkward_case> {};

TEST_P(AwkwardWords, ParsersRefuseWithALineNamingTheWord)
{
    const awkward_case& c = GetParam();
    std::vector<char*> argv = {const_cast<char*>("gl_sp_snapshot")};
    // The parsers take char* words, as main gets them. These point into the table row itself,
    // which is const, so nothing may be written through them.
    for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));

    snapshot_options options;
    std::string error;
    // The second call is left out when the first refuses, so error holds the message of the stage
    // that refused.
    bool accepted =
        parse_snapshot_args(static_cast<int>(argv.size()), argv.data(), options, error) &&
        apply_setting_words(static_cast<int>(options.setting_words.size()), options.setting_words.data(), error);
    EXPECT_FALSE(accepted) << "the snapshot parser took " << shown(c.words);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_NE(error.find(c.snapshot_names), std::string::npos) << error.substr(0, 200);

    // The setting words alone (options are no setting words either).
    error.clear();
    // Skips the program's name in word 0. With --angles and ',,' it is the option that is refused
    // here, hence other_names below.
    accepted = apply_setting_words(static_cast<int>(argv.size() - 1), argv.data() + 1, error);
    EXPECT_FALSE(accepted) << "the setting words took " << shown(c.words);
    EXPECT_NE(error.find(c.other_names), std::string::npos) << error.substr(0, 200);
}

TEST_P(AwkwardWords, BinariesExitTwoAndDrawNothing)
{
    const awkward_case& c = GetParam();
    std::string dir = (fs::temp_directory_path() / "gl_sp_words_test.XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, so dir is the path to use only
    // from here on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);

    struct tool {
        const char* binary;
        const char* program;
        // They go in front so that a lone --size stays the last argument and has no value after
        // it.
        std::vector<std::string> first;  // arguments before the words
        const std::string& names;
    };
    // The output paths lie in the fresh folder, so a file written in spite of the refusal shows up
    // in the emptiness check at the end.
    const tool tools[] = {
        {GL_SP_SNAPSHOT, "gl_sp_snapshot", {"--out", dir + "/never.png"}, c.snapshot_names},
        {GL_SP_FRAME, "gl_sp_frame", {}, c.other_names},
        {GL_SP_EXPORT, "gl_sp_export", {"--out", dir + "/never.vtp"}, c.other_names},
        {GL_SP_VIEWER, "gl_sp", {}, c.other_names},
    };
    for (const tool& t : tools) {
        std::vector<std::string> args = t.first;
        args.insert(args.end(), c.words.begin(), c.words.end());
        // The viewer refuses its words before it looks for a display.
        const tool_result run = run_tool(t.binary, args, 30.0, {"DISPLAY="});
        // exit_code means something only for a child that exited, hence an ASSERT before the
        // checks that follow.
        ASSERT_TRUE(run.exited) << t.binary << " crashed (signal " << run.signal << ") or hung on " << shown(c.words);
        EXPECT_EQ(run.exit_code, 2) << t.binary << " " << shown(c.words);
        EXPECT_TRUE(one_line(run.err)) << t.binary << ": " << run.err.substr(0, 200);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(run.err.rfind(std::string(t.program) + ": bad argument '", 0), 0u)
            << t.binary << ": " << run.err.substr(0, 200);
        EXPECT_NE(run.err.find(t.names), std::string::npos) << t.binary << ": " << run.err.substr(0, 200);
        EXPECT_TRUE(run.out.empty()) << t.binary << " drew something: " << run.out.substr(0, 200);
    }
    EXPECT_TRUE(fs::is_empty(dir)) << "a program wrote a file";
    fs::remove_all(dir);
}

// Each row runs through both tests: 21 rows times four programs make 84 child processes in the
// second one, each with its own 30 s limit.
INSTANTIATE_TEST_SUITE_P(Table, AwkwardWords, ::testing::ValuesIn(awkward_cases()));

// The same kinds of mistake in each program, and the exact line each prints:
// the word as given, then what is wrong with it.
TEST(BadArgument, EveryProgramSaysItInTheSameWords)
{
    std::string dir = (fs::temp_directory_path() / "gl_sp_words_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string vtp = dir + "/never.vtp", vti = dir + "/never.vti";
    // The field word is what must stand between the quotes: the option when it is unknown, lacks
    // its value or does not apply, and the value when the value is wrong. So --closing 0 names 0,
    // but --grid 8 with a .vtp file names --grid.
    struct mistake {
        const char* binary;
        const char* program;
        std::vector<std::string> args;
        std::string word;
        std::string why;
    };
    const std::string unknown = "unknown option (see --help)";
    const std::string not_integer = "value is not an integer";
    const mistake mistakes[] = {
        {GL_SP_SNAPSHOT, "gl_sp_snapshot", {"--frobnicate"}, "--frobnicate", unknown},
        {GL_SP_FRAME, "gl_sp_frame", {"--frobnicate"}, "--frobnicate", unknown},
        {GL_SP_FRAME, "gl_sp_frame", {"--summary", "--frobnicate", "rez=3"}, "--frobnicate", unknown},
        {GL_SP_EXPORT, "gl_sp_export", {"--frobnicate", "--out", vtp}, "--frobnicate", unknown},
        {GL_SP_VIEWER, "gl_sp", {"--frobnicate"}, "--frobnicate", unknown},
        {GL_SP_SNAPSHOT, "gl_sp_snapshot", {"--out", dir + "/never.png", "rez=x"}, "rez=x", not_integer},
        {GL_SP_FRAME, "gl_sp_frame", {"rez=x"}, "rez=x", not_integer},
        {GL_SP_EXPORT, "gl_sp_export", {"--out", vtp, "rez=x"}, "rez=x", not_integer},
        {GL_SP_VIEWER, "gl_sp", {"rez=x"}, "rez=x", not_integer},
        {GL_SP_VIEWER, "gl_sp", {"bogus=1"}, "bogus=1", "unknown setting 'bogus'"},
        {GL_SP_PROBE, "gl_sp_probe", {"--frobnicate", "1", "2", "3"}, "--frobnicate", unknown},
        {GL_SP_PROBE, "gl_sp_probe", {"rez=x", "1", "2", "3"}, "rez=x", not_integer},
        {GL_SP_PROBE, "gl_sp_probe", {"1", "2", "x"}, "x", "not a number"},
        {GL_SP_TOPOLOGY, "gl_sp_topology", {"--frobnicate"}, "--frobnicate", unknown},
        {GL_SP_TOPOLOGY, "gl_sp_topology", {"rez=x"}, "rez=x", not_integer},
        {GL_SP_TOPOLOGY,
         "gl_sp_topology",
         {"--closing", "0"},
         "0",
         "--closing takes a whole number of turns from 1 to 10"},
        {GL_SP_SNAPSHOT,
         "gl_sp_snapshot",
         {"--size", "0x5"},
         "0x5",
         "--size takes WxH with W and H from 1 to 16384, e.g. 800x800"},
        {GL_SP_SNAPSHOT,
         "gl_sp_snapshot",
         {"--size"},
         "--size",
         "needs a value: WxH with W and H from 1 to 16384, e.g. 800x800"},
        {GL_SP_EXPORT, "gl_sp_export", {"--grid"}, "--grid", "needs a value"},
        {GL_SP_EXPORT, "gl_sp_export", {"--grid", "1", "--out", vti}, "1", "--grid takes 2 to 1000 points per axis"},
        {GL_SP_EXPORT,
         "gl_sp_export",
         {"--out", dir + "/never.vtk"},
         dir + "/never.vtk",
         "--out takes a name ending in .vtp or .vti (a FIFO, a device or standard output takes the frame, or the grid "
         "with --grid)"},
        {GL_SP_EXPORT, "gl_sp_export", {"--grid", "8", "--out", vtp}, "--grid", "applies to .vti files only"},
    };
    for (const mistake& m : mistakes) {
        const tool_result run = run_tool(m.binary, m.args, 30.0, {"DISPLAY="});
        SCOPED_TRACE(std::string(m.program) + " " + describe(m.args));
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exit_code, 2);
        // The whole output is compared, so an extra line or changed wording fails: gl_sp_frame
        // with rez=x must print "gl_sp_frame: bad argument 'rez=x': value is not an integer" and
        // one newline.
        EXPECT_EQ(run.err, std::string(m.program) + ": bad argument '" + m.word + "': " + m.why + "\n");
        EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 200);
    }
    EXPECT_TRUE(fs::is_empty(dir)) << "a program wrote a file";
    fs::remove_all(dir);
}

}  // namespace

// Every program's --help lists every settings word, from the settings list,
// with its value at start.
TEST(Usage, EveryProgramListsEverySettingWithItsStartValue)
{
    const struct {
        const char* path;
        const char* program;
    } programs[] = {{GL_SP_SNAPSHOT, "gl_sp_snapshot"},
                    {GL_SP_FRAME, "gl_sp_frame"},
                    {GL_SP_EXPORT, "gl_sp_export"},
                    {GL_SP_VIEWER, "gl_sp"}};
    // The expected values are read from this process's own settings, which tests run earlier in it
    // may have changed; without the reset they could differ from what a freshly started program
    // lists.
    reset_display_settings();
    int size = 0;
    const setting_ref* table = settings_table(&size);
    for (const auto& p : programs) {
        const tool_result r = run_tool(p.path, {"--help"});
        ASSERT_TRUE(r.exited && r.exit_code == 0) << p.program << ": " << r.err;
        for (int i = 0; i < size; ++i) {
            // An entry whose flag is null is read through count; a switch is expected as 1 or 0.
            const long long start = table[i].flag ? (table[i].flag->load() ? 1 : 0) : table[i].count->load();
            // The blanks pin both ends: a start value of 1 for n would give "  n=1 ", which is
            // found neither in "  n=10 " nor in a longer name that ends in n.
            const std::string word = "  " + std::string(table[i].name) + "=" + std::to_string(start) + " ";
            EXPECT_NE(r.out.find(word), std::string::npos) << p.program << " lists no '" << word << "'\n" << r.out;
            EXPECT_NE(r.out.find(table[i].meaning), std::string::npos) << p.program << ": " << table[i].name;
        }
    }
}
