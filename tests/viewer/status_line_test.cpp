// The status line: each setting, spin and rate shows in its part.

#include "viewer/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One case is a change made to a fresh start() status and the text that must, or must not, come
// out of status_line(). The change is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct status_case {
    const char* name;
    void (*change)(view_status&);
    std::vector<std::string> shown;      // parts that must be in the line
    // Catches a line that gains the new wording but keeps the old, such as "all shells" beside
    // "shell r=".
    std::vector<std::string> not_shown;  // and parts that must not
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const status_case& c, std::ostream* os) { *os << c.name; }

view_status start()
{
    view_status s;
    s.x_spin = 1.0f;
    s.y_spin = 1.0f;
    // A rate that tells rounding from cutting off: 59.6 must come out as "60 fps", as the Start
    // case expects.
    s.frames_per_second = 59.6f;
    return s;
}

class StatusLine : public ::testing::TestWithParam<status_case> {};

TEST_P(StatusLine, ShowsTheChange)
{
    view_status s = start();
    GetParam().change(s);
    const std::string line = status_line(s);
    // Parts are matched as substrings, so the separators in them count: "| n 3 |" cannot match n
    // 30.
    for (const std::string& part : GetParam().shown) EXPECT_NE(line.find(part), std::string::npos) << line;
    for (const std::string& part : GetParam().not_shown) EXPECT_EQ(line.find(part), std::string::npos) << line;
}

// Start spells out the full default line; the other cases name just the parts their change
// touches. Progress is cut off, not rounded (0.429 gives 42%), and at 1.0 the text changes to the
// drawing stage. The last lambda turns the case name into the test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Parts, StatusLine,
    ::testing::Values(
        status_case{"Start",
                    [](view_status&) {},
                    {"gl_sp | rez 11 | shell r=9.09 | n 9 | chain 20 | B J axes normalised reversed J-chains "
                     "B-chains | spin x+ y+ | 60 fps"},
                    {"frame", "boost"}},
        status_case{"Rez", [](view_status& s) { s.settings.rez = 12; }, {"rez 12", "shell r=9.17"}, {}},
        status_case{"ShellMoved", [](view_status& s) { s.settings.shell_distance = -10; }, {"shell r=0"}, {}},
        status_case{"AllShells", [](view_status& s) { s.settings.render_shell = false; }, {"all shells"}, {"shell r="}},
        status_case{"N", [](view_status& s) { s.settings.n = 3; }, {"| n 3 |"}, {}},
        status_case{"Boost", [](view_status& s) { s.settings.follow_boost = true; }, {"chain 220 (boost)"}, {}},
        status_case{"Follow", [](view_status& s) { s.settings.follow = 0; }, {"chain 0 |"}, {}},
        status_case{"Quantities",
                    [](view_status& s) {
                        s.settings.render_b = false;
                        s.settings.render_jxb = true;
                        s.settings.render_basis = true;
                        s.settings.render_half = true;
                    },
                    {"J JxB basis axes", "upper-half"},
                    {"B J"}},
        status_case{
            "FieldLines", [](view_status& s) { s.settings.field_lines = true; }, {"J-lines B-lines"}, {"chains"}},
        status_case{
            "Colour", [](view_status& s) { s.settings.color_by_magnitude = true; }, {"colour-by-magnitude"}, {}},
        status_case{"NothingDrawn",
                    [](view_status& s) {
                        s.settings.render_b = s.settings.render_j = s.settings.render_axes = false;
                        s.settings.follow_b = s.settings.follow_j = false;
                        s.settings.normalize = s.settings.reverse = false;
                    },
                    {"| nothing drawn |"},
                    {}},
        status_case{"Spin",
                    [](view_status& s) {
                        // A zero axis drops out and the sign picks the mark: 0, -1 and 1 give "y-
                        // z+" with no x.
                        s.x_spin = 0.0f;
                        s.y_spin = -1.0f;
                        s.z_spin = 1.0f;
                    },
                    {"spin y- z+"},
                    {"x+"}},
        status_case{"NoSpin", [](view_status& s) { s.x_spin = s.y_spin = 0.0f; }, {"no spin"}, {}},
        status_case{"Stopped", [](view_status& s) { s.stopped = true; }, {"| stopped"}, {"fps", "spin"}},
        status_case{"LongFrame", [](view_status& s) { s.frame_progress = 0.429; }, {"| frame 42%"}, {"drawing"}},
        status_case{
            "LongFrameDrawn", [](view_status& s) { s.frame_progress = 1.0; }, {"| drawing the frame"}, {"frame 1"}},
        status_case{"Rate", [](view_status& s) { s.frames_per_second = 0.0f; }, {"| 0 fps"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
