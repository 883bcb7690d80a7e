// gl_sp_snapshot --turntable and --sweep run as a user runs them: the frames
// they write against plain snapshots of the same angle or value, and their
// bad ranges refused in one line with exit 2 and nothing written.

#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using test_support::run_tool;
using test_support::tool_result;

namespace {

// These tests run the snapshot tool as a child process and check a series by its bytes: a frame
// must be identical to the picture a separate single run gives for the same angle or value. That
// holds only while both runs use the same size and settings and the tool's output is repeatable.
// The fixture gives each test its own temporary folder, removed afterwards, and the helpers build
// names in it, make the single pictures and list the frames in order. Refused arguments are
// checked by exit code, error text and the absence of the output folder.
class SnapshotSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so it needs this writable string, and dir_ can
        // be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "gl_sp_snapshot_series.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static std::string bytes(const std::string& file)
    {
        // A file that cannot be opened reads as an empty string, which is why the tests assert the
        // exit code of a series before they compare its frames.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A plain snapshot at `args`, its bytes.
    std::string plain(const std::string& name, std::vector<std::string> args) const
    {
        // The size must match the one given to the 160x160 series, or no frame could equal its
        // plain picture.
        args.insert(args.begin(), {"--out", path(name), "--size", "160x160"});
        const tool_result r = run_tool(GL_SP_SNAPSHOT, args);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method returns a string.
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return bytes(path(name));
    }

    static std::vector<std::string> frames_in(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // A directory is listed in no particular order. The zero-padded numbers make the sorted
        // order the frame order, so names[k] is frame k: frame_0002 sorts before frame_0010.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(SnapshotSeries, TurntableWritesItsFramesTheFirstThePlainSnapshot)
{
    const std::string folder = path("turn");
    const tool_result r =
        run_tool(GL_SP_SNAPSHOT, {"--turntable", "8", "--out", folder, "--size", "160x160", "--angles", "10,-20,0"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> names = frames_in(folder);
    // Fatal, because the loops below index names up to 7.
    ASSERT_EQ(names.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        char want[32];
        std::snprintf(want, sizeof want, "frame_%04d.png", k);
        EXPECT_EQ(names[k], want);
    }
    // Frame k is the snapshot at the k-th eighth of a turn about y: 45 k
    // degrees on from -20, wrapped into the angles' range.
    for (int k : {0, 1, 3, 7}) {
        SCOPED_TRACE(::testing::Message() << "frame " << k);
        // Frame 1 is at 25 degrees, frame 3 at 115 and frame 7 at 295; the other two angles stay
        // 10 and 0.
        int y = -20 + 45 * k;
        if (y > 359) y -= 360;
        const std::string angles = "10," + std::to_string(y) + ",0";
        EXPECT_EQ(bytes(folder + "/" + names[k]), plain("at" + std::to_string(k) + ".png", {"--angles", angles}));
    }
    // The plain snapshot with no --angles is the first frame of a turntable
    // with none, and the frames of a turn are not all one picture.
    const tool_result again =
        run_tool(GL_SP_SNAPSHOT, {"--turntable", "4", "--out", path("four"), "--size", "160x160"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(bytes(path("four/frame_0000.png")), plain("plain.png", {}));
    // Guards against a turn that is ignored: the frames would then be copies of the first, which
    // the comparison with the plain picture alone would not show.
    EXPECT_NE(bytes(path("four/frame_0000.png")), bytes(path("four/frame_0001.png")));
    EXPECT_NE(bytes(path("four/frame_0001.png")), bytes(path("four/frame_0002.png")));
}

TEST_F(SnapshotSeries, SweepWritesAFramePerValue)
{
    // The sweep counts down and includes both ends. The fixed n=2 is given as well but left out of
    // the plain runs below, so the frames match only if the swept value wins over it, while
    // render_half=1 has to reach each frame.
    const std::string folder = path("sweep");
    const tool_result r =
        run_tool(GL_SP_SNAPSHOT, {"--sweep", "n=9:0:-3", "--out", folder, "--size", "160x160", "render_half=1", "n=2"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> names = frames_in(folder);
    ASSERT_EQ(names.size(), 4u);  // 9, 6, 3, 0
    const char* values[] = {"9", "6", "3", "0"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(values[k]);
        EXPECT_EQ(bytes(folder + "/" + names[k]),
                  plain(std::string("n") + values[k] + ".png", {"render_half=1", std::string("n=") + values[k]}));
    }
    // If n had no effect in either kind of run, the comparisons above would still pass; this one
    // would not.
    EXPECT_NE(bytes(folder + "/" + names[0]), bytes(folder + "/" + names[3]));

    // A setting that is not a count, and the shell moved: one frame each.
    const tool_result shell =
        run_tool(GL_SP_SNAPSHOT, {"--sweep", "shell_distance=-2:2:2", "--out", path("shell"), "--size", "64x64"});
    ASSERT_EQ(shell.exit_code, 0) << shell.err;
    // From -2 to 2 in steps of 2 gives -2, 0 and 2.
    EXPECT_EQ(frames_in(path("shell")).size(), 3u);
}

TEST_F(SnapshotSeries, BadRangesAreRefusedAndNothingIsWritten)
{
    // Not created here, so its existence after a run means that the tool made it.
    const std::string out = path("refused");
    // The ranges cover a zero step, a step leading away from TO, a missing part and one of 5001
    // values. In render_b=0:2:1 the error names the last value, 2, and still no folder may exist,
    // so the values have to be checked before the first frame is written.
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--sweep", "n=0:9:0"}, "bad argument 'n=0:9:0': --sweep takes NAME=FROM:TO:STEP"},
        {{"--sweep", "n=9:0:1"}, "bad argument 'n=9:0:1': --sweep takes"},
        {{"--sweep", "n=0:9"}, "bad argument 'n=0:9': --sweep takes"},
        {{"--sweep", "n=0:5000:1"}, "bad argument 'n=0:5000:1': --sweep takes"},
        {{"--sweep", "n=0:x:1"}, "bad argument 'n=0:x:1': --sweep takes"},
        {{"--sweep", "=0:1:1"}, "bad argument '=0:1:1': --sweep takes"},
        {{"--sweep", "render_b=0:2:1"}, "bad argument 'render_b=2'"},
        {{"--sweep", "nosuch=0:2:1"}, "bad argument 'nosuch=0'"},
        {{"--turntable", "0"}, "bad argument '0': --turntable takes a whole number of frames from 1 to 360"},
        {{"--turntable", "361"}, "bad argument '361': --turntable takes"},
        {{"--turntable", "-3"}, "bad argument '-3': --turntable takes"},
        {{"--turntable", "4", "--sweep", "n=0:1:1"}, "bad argument '--sweep': does not apply to --turntable"},
        {{"--turntable", "4", "--frames", "2"}, "bad argument '--frames': does not apply to --turntable"},
        {{"--turntable", "4", "--puncture"}, "bad argument '--turntable': does not apply to --puncture"},
        {{"--mp4", "x.mp4"}, "bad argument '--mp4': applies to --turntable and --sweep only"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", out});
        SCOPED_TRACE(c.line);
        const tool_result r = run_tool(GL_SP_SNAPSHOT, args);
        EXPECT_EQ(r.exit_code, 2);
        // rfind from position 0 matches only at the start, so an entry may give just the beginning
        // of the expected line.
        EXPECT_EQ(r.err.rfind(std::string("gl_sp_snapshot: ") + c.line, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // A series needs a folder to put its frames in.
    const tool_result no_out = run_tool(GL_SP_SNAPSHOT, {"--turntable", "4"});
    EXPECT_EQ(no_out.exit_code, 2);
    EXPECT_EQ(no_out.err, "gl_sp_snapshot: bad argument '--turntable': needs --out DIR for its frames\n");
}

// With ffmpeg on PATH the frames become an MP4; without it --mp4 is refused.
TEST_F(SnapshotSeries, Mp4ThroughFfmpegWhenItIsOnPath)
{
    const std::vector<std::string> args = {"--turntable", "6",     "--out", path("movie"),
                                           "--size",      "64x64", "--mp4", path("turn.mp4")};
    // The shell looks ffmpeg up on the PATH this process has; a non-zero status means it was not
    // found, and the refusal is tested instead.
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
        const tool_result r = run_tool(GL_SP_SNAPSHOT, args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "gl_sp_snapshot: bad argument '--mp4': needs ffmpeg, which is not on PATH\n");
        // The refusal has to come before the frames, not after they have been drawn.
        EXPECT_FALSE(fs::exists(path("movie")));
        GTEST_SKIP() << "ffmpeg is not on PATH: the encoding itself is not run";
    }
    const tool_result r = run_tool(GL_SP_SNAPSHOT, args, 120.0);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string movie = bytes(path("turn.mp4"));
    // Keeps substr within the data, as it throws when its start lies past the end.
    ASSERT_GT(movie.size(), 12u);
    // An MP4 file opens with a box whose first four bytes are its length and whose next four are
    // its type, ftyp.
    EXPECT_EQ(movie.substr(4, 4), "ftyp");
    for (const auto& e : fs::directory_iterator(dir_)) {
        EXPECT_EQ(e.path().filename().string().rfind(".gl_sp.", 0), std::string::npos) << "temporary file left";
    }
}

}  // namespace
