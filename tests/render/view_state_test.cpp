// View-state files: the text written reads back as the same state, every
// setting and camera key included; what the format does not allow is refused
// in one line that names the line, and leaves the state as it was.

#include <gtest/gtest.h>

#include "render/scene/view_state.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Gives a state that strains the text format: numbers at the ends of their ranges and doubles that
// need all their digits. Each call builds the same values afresh, so a test can hand one copy to
// the parser and compare it with a second.
view_state unusual_state()
{
    view_state s;
    s.settings.rez = -3;
    s.settings.n = 2147483647;
    // The lowest 32-bit integer is spelt as a subtraction because 2147483648 alone does not fit an
    // int. With n at the other end, both limits go through the writer and the parser.
    s.settings.shell_distance = -2147483647 - 1;
    s.settings.render_axes = false;
    s.settings.color_by_magnitude = true;
    // 359 and -359 are the outermost angles the parser takes. The product is 1.1 in float
    // precision, widened to double and cubed: about 1.331 with no short decimal, so a writer that
    // rounds changes it.
    s.camera = {359, -359, 17, 0.0f, -1.0f, 1.0f, 1.1000000238418579 * 1.1000000238418579 * 1.1000000238418579, true};
    // The camera beyond the angles: a pan and depth a wheel zoom and a fit
    // leave (no short decimals), a trackball's turn, a fit's pivot, the triad.
    s.camera.pan_x = -1.0 / 3.0;
    s.camera.pan_y = 1.0e6;
    // The next double above 20. Printed with fewer than 17 significant digits it would read back
    // as 20 exactly.
    s.camera.half_depth = 20.000000000000004;
    s.camera.turn = compose(trackball_turn(37, -20, 0.5), trackball_turn(-3, 90, 0.5));
    s.camera.pivot_set = true;
    s.camera.pivot = vec3{0.1, -1.0e6, 5.9999999999999991};
    s.camera.triad = true;
    // The sizes touch both bounds, 1 and 16384. The picture's height equals the view's, which is
    // allowed: only a picture larger than its view is refused.
    s.view_width = 1234;
    s.view_height = 16384;
    s.picture_width = 1;
    s.picture_height = 16384;
    return s;
}

TEST(ViewStateText, ReadsBackAsTheSameStateAndStartsWithItsVersion)
{
    // The default state shows that start values survive the trip, the unusual one that extremes
    // do.
    for (const view_state& state : {view_state{}, unusual_state()}) {
        const std::string text = view_state_text(state);
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // has this prefix: the version line, then rez as the first key.
        EXPECT_EQ(text.rfind("gl_sp view state 1\nrez=", 0), 0u) << text;
        view_state read;
        read.settings.rez = 99;  // overwritten whole
        std::string error;
        ASSERT_TRUE(parse_view_state(text, "'t'", read, error)) << error << "\n" << text;
        EXPECT_TRUE(read == state) << text;
        // The equality above already needs these to match. They are repeated one by one so that a
        // failure tells which number was rounded, and they compare exactly, with no tolerance.
        EXPECT_EQ(read.camera.zoom, state.camera.zoom) << "the zoom lost bits";
        EXPECT_EQ(read.camera.pan_x, state.camera.pan_x) << "the pan lost bits";
        EXPECT_TRUE(read.camera.turn == state.camera.turn) << "the turn lost bits";
        EXPECT_TRUE(read.camera.pivot == state.camera.pivot) << "the pivot lost bits";
        EXPECT_EQ(view_state_text(read), text) << "written again, another text";
    }
}

// A file of the keys before the pan, turn, pivot and triad (and any file
// leaving them out) gives none of them: the box not moved, no turn, no pivot.
TEST(ViewStateText, KeysLeftOutKeepTheirStartValuesAndCommentsAreSkipped)
{
    view_state read;
    std::string error;
    ASSERT_TRUE(parse_view_state("gl_sp view state 1\n\n# a comment\nn=4\ncamera.zoom=2.5\n", "'t'", read, error))
        << error;
    // Built from a default state with just the two keys of the text changed, so any other field
    // the parser touched makes the comparison fail.
    view_state expected;
    expected.settings.n = 4;
    expected.camera.zoom = 2.5;
    EXPECT_TRUE(read == expected);
    EXPECT_TRUE(read.camera.turn.is_identity());
    EXPECT_FALSE(read.camera.pivot_set);
    EXPECT_TRUE(saved_zoom_pan(read.camera) == (zoom_pan{2.5, 0.0, 0.0, 0.0}));
    const scene_placement placed = saved_placement(read.camera);
    EXPECT_FALSE(placed.turned);
    EXPECT_FALSE(placed.pivot_set);
}

// A turn whose length is 1 within the tolerance is kept as written, bit for
// bit; the pivot's and the pan's extremes are allowed.
TEST(ViewStateText, TakesNearlyUnitTurnsAsWrittenAndTheBoundsOfThePan)
{
    // The third turn is 9e-7 too long and is taken, while the refusal test has 1.0000011 turned
    // away, so the limit lies between them. The second, -1,0,0,0, rotates nothing, yet it must
    // still count as turned below.
    const struct {
        const char* line;
        rotation turn;
    } turns[] = {
        {"camera.turn=0.7071067811865476,0.7071067811865476,0,0", {0.7071067811865476, 0.7071067811865476, 0, 0}},
        {"camera.turn=-1,0,0,0", {-1, 0, 0, 0}},
        {"camera.turn=0,0,0,1.0000009", {0, 0, 0, 1.0000009}},
        {"camera.turn=0.5,-0.5,0.5,-0.5", {0.5, -0.5, 0.5, -0.5}},
    };
    for (const auto& c : turns) {
        view_state read;
        std::string error;
        ASSERT_TRUE(parse_view_state(std::string("gl_sp view state 1\n") + c.line + "\n", "'t'", read, error))
            << c.line << ": " << error;
        // An exact comparison: a parser that scaled the quaternion to length 1 would change
        // 1.0000009 and fail here.
        EXPECT_TRUE(read.camera.turn == c.turn) << c.line;
        EXPECT_TRUE(saved_placement(read.camera).turned) << c.line;
    }
    view_state read;
    std::string error;
    // The bounds themselves belong to the range: -1e6 and 1e6 are taken here, while 1000000.0001
    // is refused in the next test. A half depth of 0 is likewise the lowest value allowed.
    ASSERT_TRUE(
        parse_view_state("gl_sp view state 1\ncamera.pan_x=-1e6\ncamera.pan_y=1e6\ncamera.half_depth=0\n"
                         "camera.pivot_set=1\ncamera.pivot=-1e6,0,1e6\n",
                         "'t'", read, error))
        << error;
    EXPECT_TRUE(saved_zoom_pan(read.camera) == (zoom_pan{1.0, -1.0e6, 1.0e6, 0.0}));
    const scene_placement placed = saved_placement(read.camera);
    EXPECT_TRUE(placed.pivot_set);
    // The placement's pivot is compared with floats. One million is a whole number a float holds
    // exactly, so equality needs no tolerance.
    EXPECT_EQ(placed.pivot[0], -1.0e6f);
    EXPECT_EQ(placed.pivot[2], 1.0e6f);
}

TEST(ViewStateText, RefusesWhatTheFormatDoesNotAllowInOneLineNamingIt)
{
    // 13 characters and 300 zeros make 313, over the limit of 256. The number is finite but far
    // outside the zoom's range, so the expected message also shows that the length is checked
    // before the value.
    const std::string long_line = "camera.zoom=1" + std::string(300, '0');
    const struct {
        std::string text;
        std::string message;  // a part of the one-line error
    } cases[] = {
        {"", "empty"},
        {"rez=5\n", "bad argument 'rez=5': expected the version line 'gl_sp view state 1' first ('t' line 1)"},
        {"gl_sp view state 2\n", "expected the version line"},
        {"gl_sp view state 1\ncamera.zom=2\n", "bad argument 'camera.zom=2': unknown key 'camera.zom' ('t' line 2)"},
        {"gl_sp view state 1\nfoo=1\n", "unknown key 'foo'"},
        {"gl_sp view state 1\nrez\n", "expected KEY=VALUE ('t' line 2)"},
        {"gl_sp view state 1\nrez=5\nrez=6\n", "key 'rez' given twice ('t' line 3)"},
        {"gl_sp view state 1\nrez=abc\n", "bad argument 'rez=abc': value is not an integer ('t' line 2)"},
        {"gl_sp view state 1\nrez=99999999999\n", "outside the 32-bit range"},
        {"gl_sp view state 1\nrender_b=2\n", "a switch takes 0 or 1"},
        {"gl_sp view state 1\ncamera.zoom=nan\n", "not a finite number"},
        {"gl_sp view state 1\ncamera.zoom=inf\n", "not a finite number"},
        {"gl_sp view state 1\ncamera.zoom=1e999\n", "not a finite number"},
        {"gl_sp view state 1\ncamera.zoom=1.5x\n", "not a number"},
        {"gl_sp view state 1\ncamera.zoom= 1\n", "not a number"},
        {"gl_sp view state 1\ncamera.zoom=0\n", "the zoom is outside 0.05 .. 20"},
        {"gl_sp view state 1\ncamera.zoom=21\n", "the zoom is outside"},
        {"gl_sp view state 1\ncamera.x_angle=360\n", "value is outside -359 .. 359"},
        {"gl_sp view state 1\ncamera.x_angle=99999999999999999999\n", "value is outside -359 .. 359"},
        {"gl_sp view state 1\ncamera.x_angle=+5\n", "value is not an integer"},
        {"gl_sp view state 1\ncamera.y_spin=2\n", "value is outside -1 .. 1"},
        {"gl_sp view state 1\ncamera.centre_model=yes\n", "a switch takes 0 or 1"},
        {"gl_sp view state 1\ncamera.pan_x=nan\n", "not a finite number"},
        {"gl_sp view state 1\ncamera.pan_y=1000000.0001\n", "value is outside -1e+06 .. 1e+06"},
        {"gl_sp view state 1\ncamera.half_depth=-0.5\n", "value is outside 0 .. 1e+06"},
        {"gl_sp view state 1\ncamera.turn=1,0,0\n", "expected 4 numbers split by commas"},
        {"gl_sp view state 1\ncamera.turn=1,0,0,0,0\n", "expected 4 numbers split by commas"},
        {"gl_sp view state 1\ncamera.turn=1,0,0,0,\n", "expected 4 numbers split by commas"},
        {"gl_sp view state 1\ncamera.turn=1,,0,0\n", "not a number"},
        {"gl_sp view state 1\ncamera.turn=1, 0,0,0\n", "not a number"},
        {"gl_sp view state 1\ncamera.turn=0,0,0,0\n", "a turn is a unit quaternion w,x,y,z (its length is 0)"},
        {"gl_sp view state 1\ncamera.turn=0.7071,0.7071,0,0\n", "a turn is a unit quaternion"},
        {"gl_sp view state 1\ncamera.turn=0,0,0,1.0000011\n", "value is outside"},
        {"gl_sp view state 1\ncamera.turn=0.8,0.6,0.01,0\n", "a turn is a unit quaternion"},
        {"gl_sp view state 1\ncamera.turn=inf,0,0,0\n", "not a finite number"},
        {"gl_sp view state 1\ncamera.pivot=1,2\n", "expected 3 numbers split by commas"},
        {"gl_sp view state 1\ncamera.pivot=1,2,-2e6\n", "value is outside -1e+06 .. 1e+06"},
        {"gl_sp view state 1\ncamera.pivot_set=2\n", "a switch takes 0 or 1"},
        {"gl_sp view state 1\ncamera.triad=on\n", "a switch takes 0 or 1"},
        {"gl_sp view state 1\nview.width=0\n", "value is outside 1 .. 16384"},
        {"gl_sp view state 1\nview.height=16385\n", "value is outside 1 .. 16384"},
        {"gl_sp view state 1\npicture.width=900\n", "the picture is larger than the view"},
        {"gl_sp view state 1\nrez=5\r\n", "bad argument 'rez=5\\x0d': holds a control character"},
        {"gl_sp view state 1\n" + long_line + "\n", "a line is at most 256 characters ('t' line 2)"},
        {"gl_sp view state 1\n" + std::string(70000, '#'), "at most 65536 bytes"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that a failure in the 70000-character case does not flood the
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        // Starts from a state unlike the default, so a partial write or a reset would show. It
        // also proves that keys left out count with their start values: a picture 900 wide would
        // fit this state's view of 1234, yet the text giving just that width is refused.
        view_state read = unusual_state();
        std::string error;
        EXPECT_FALSE(parse_view_state(c.text, "'t'", read, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(read == unusual_state()) << "a refused text changed the state";
    }
}

TEST(ViewStateFile, ReadsARegularFileAndRefusesOthersNamingThem)
{
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path = "/tmp/gl_sp_view_state_test_" + std::to_string(getpid()) + ".state";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(view_state_text(unusual_state()).c_str(), f);
    // Closing flushes the buffered text; before that the reader could find the file empty or cut
    // short.
    std::fclose(f);
    view_state read;
    std::string error;
    // A failed expectation does not leave the test, so the file is still removed below.
    EXPECT_TRUE(read_view_state_file(path, read, error)) << error;
    EXPECT_TRUE(read == unusual_state());
    std::remove(path.c_str());

    // A path that does not exist, a directory and a device: three ways not to be a regular file.
    // The device opens without trouble, so a successful open alone must not be enough.
    for (const char* bad : {"/nonexistent/x.state", "/tmp", "/dev/null"}) {
        EXPECT_FALSE(read_view_state_file(bad, read, error)) << bad;
        // Pins the start of the message, which names the path, and leaves the reason after it
        // free.
        EXPECT_EQ(error.rfind(std::string("bad argument '") + bad + "': view state: ", 0), 0u) << error;
    }
}

}  // namespace
