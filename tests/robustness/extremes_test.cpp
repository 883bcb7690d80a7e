// Frames with the counts at the ends of their 32-bit range: the grid walk and
// the radius must not overflow (the sanitizer builds turn any integer overflow
// into a failure), and a frame that visits no grid point returns at once.
// Counts that the key table itself saturates are covered in the settings and
// command tests; here the counts are stored directly, as the tools' NAME=VALUE
// words may store them.

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

struct extreme_case {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> settings;
    int64_t glyphs;  // all kinds together
};

void PrintTo(const extreme_case& c, std::ostream* os) { *os << c.name; }

// One grid point at the start settings: 3 axes, B, 20 B links, J, 20 J links.
constexpr int64_t one_point = 45;

const extreme_case cases[] = {
    {"ShellDistanceAtTheTopWithRezOne", {{"rez", 1}, {"shell_distance", int_max}}, one_point},
    {"ShellDistanceAtTheBottomWithRezOne", {{"rez", 1}, {"shell_distance", int_min}}, one_point},
    {"ShellDistanceAtBothEndsInAllShellMode",
     {{"rez", 1}, {"shell_distance", int_min}, {"render_shell", 0}},
     one_point},
    {"NAtTheTop", {{"rez", 2}, {"n", int_max}}, 4 * one_point},
    {"NAtTheBottom", {{"rez", 2}, {"n", int_min}}, 4 * one_point},
    {"LongestBoostedChainsWithRezZero", {{"rez", 0}, {"follow", int_max}, {"follow_boost", 1}}, 0},
    {"LongestBoostedChainsWithRezZeroInAllShellMode",
     {{"rez", 0}, {"follow", int_max}, {"follow_boost", 1}, {"render_shell", 0}},
     0},
    {"SmallestRez", {{"rez", int_min}, {"shell_distance", int_max}}, 0},
    {"SmallestRezInAllShellMode", {{"rez", int_min}, {"render_shell", 0}}, 0},
    {"NegativeChainLength", {{"rez", 1}, {"follow", int_min}}, 5},
};

class Extremes : public ::testing::TestWithParam<extreme_case> {
protected:
    void TearDown() override
    {
        glrecord::set_sink(nullptr);
        reset_display_settings();
    }
};

}  // namespace

TEST_P(Extremes, TheFrameDrawsWithoutOverflow)
{
    const extreme_case& c = GetParam();
    reset_display_settings();
    for (const auto& [name, value] : c.settings) {
        const setting_ref* s = find_setting(name);
        ASSERT_NE(s, nullptr) << name;
        if (s->flag)
            s->flag->store(value != 0);
        else
            s->count->store(value);
    }
    glrecord::recorder calls;
    glrecord::set_sink(&calls);
    draw_frame();
    glrecord::set_sink(nullptr);
    glrecord::glyph_counter counter;
    for (const glrecord::gl_record& r : calls.calls) counter.on_call(r);
    EXPECT_EQ(counter.total_glyphs(), c.glyphs);
    if (c.glyphs == 0) {
        // Only the blend state: the walk did not start.
        EXPECT_EQ(calls.calls.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(AtTheEndsOfTheRange, Extremes, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<extreme_case>& info) {
                             return std::string(info.param.name);
                         });
