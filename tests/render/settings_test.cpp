// Display settings: initial values, the four ways commands change them, and
// the arithmetic at the ends of the 32-bit range.

#include "render/settings/display_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

// The settings outlast a single test, so they are reset on both sides: before, so a test starts
// from the initial values whatever ran earlier, and after, so nothing leaks into later tests.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { reset_display_settings(); }
    void TearDown() override { reset_display_settings(); }
};
}  // namespace

TEST_F(Settings, InitialValuesAndNames)
{
    const struct {
        const char* name;
        int value;
    } expected[] = {{"rez", 11},
                    {"shell_distance", 0},
                    {"n", 9},
                    {"follow", 20},
                    {"render_b", 1},
                    {"render_j", 1},
                    {"render_jxb", 0},
                    {"render_basis", 0},
                    {"render_axes", 1},
                    {"render_shell", 1},
                    {"render_half", 0},
                    {"normalize", 1},
                    {"reverse", 1},
                    {"follow_boost", 0},
                    {"follow_j", 1},
                    {"follow_b", 1},
                    {"follow_jxb", 0},
                    {"field_lines", 0},
                    {"color_by_magnitude", 0}};
    int size = 0;
    settings_table(&size);
    // Catches a setting added to the table without a row here, which the loop below would not
    // notice.
    EXPECT_EQ(size, static_cast<int>(std::size(expected)));
    for (const auto& e : expected) {
        const setting_ref* s = find_setting(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        // An entry refers to a flag or a count; a null flag means the count is the one to read.
        const int value = s->flag ? s->flag->load() : s->count->load();
        EXPECT_EQ(value, e.value) << e.name;
    }
    EXPECT_EQ(find_setting("bogus"), nullptr);
}

TEST_F(Settings, FlipAndSet)
{
    flip_setting(setting::render_jxb);
    EXPECT_TRUE(setting::render_jxb.load());
    flip_setting(setting::render_jxb);
    EXPECT_FALSE(setting::render_jxb.load());
    // Set twice to show that the given value is stored: a toggle would be back at true after the
    // second call.
    set_setting(setting::render_b, false);
    set_setting(setting::render_b, false);
    EXPECT_FALSE(setting::render_b.load());
    set_setting(setting::render_b, true);
    EXPECT_TRUE(setting::render_b.load());
}

TEST_F(Settings, RaiseAndLowerWithBounds)
{
    // The bound is used only for lowering; raise_count never receives it. A start already below
    // the bound is lifted to it, so -12 with bound -10 gives -10, not -13. Near the ends the
    // result saturates: int_max - 50 raised by 100 would pass the top by 50 and stays at int_max.
    const struct {
        const char* what;
        int32_t start, step, bound;
        bool raise;
        int32_t expected;
    } cases[] = {
        {"lowering stops at the bound", 0, 1, 0, false, 0},
        {"lowering by 100 stops at 0", 50, 100, 0, false, 0},
        {"lowering to exactly the bound", 1, 1, 0, false, 0},
        {"lowering above the bound", 7, 1, 0, false, 6},
        {"a negative bound", -9, 1, -10, false, -10},
        {"below the bound already", -12, 1, -10, false, -10},
        {"raising", 20, 100, 0, true, 120},
        {"raising stops at the largest value", int_max, 1, 0, true, int_max},
        {"raising by 100 near the top", int_max - 50, 100, 0, true, int_max},
        {"lowering from the smallest value", int_min, 1, int_min, false, int_min},
    };
    for (const auto& c : cases) {
        setting::follow.store(c.start);
        if (c.raise)
            raise_count(setting::follow, c.step);
        else
            lower_count(setting::follow, c.step, c.bound);
        EXPECT_EQ(setting::follow.load(), c.expected) << c.what;
    }
}

TEST_F(Settings, ShellDistanceBoundAndChainLengthNeverOverflow)
{
    // The bound is 1 minus the argument: 1 - 11 = -10, and 1 - int_max = int_min + 2 still fits. 1
    // - int_min would be two above int_max, so it is held at int_max.
    EXPECT_EQ(shell_distance_bound(11), -10);
    EXPECT_EQ(shell_distance_bound(0), 1);
    EXPECT_EQ(shell_distance_bound(int_max), int_min + 2);
    EXPECT_EQ(shell_distance_bound(int_min), int_max);
    // The flag adds 200, and the 64-bit result keeps int_max + 200 exact. A negative count passes
    // through unclamped.
    EXPECT_EQ(chain_length(20, false), 20);
    EXPECT_EQ(chain_length(20, true), 220);
    EXPECT_EQ(chain_length(int_max, true), static_cast<int64_t>(int_max) + 200);
    EXPECT_EQ(chain_length(-5, false), -5);
}

// Every way of changing a setting bumps the change count, so a kept frame can
// tell that it must be made again; reading changes nothing.
TEST_F(Settings, EveryChangeBumpsTheChangeCount)
{
    // Rows run in order with no reset between them. Two leave the value as it was, since render_b
    // is already true and n already stands at 9, yet they must count as changes too.
    const struct {
        const char* what;
        void (*change)();
    } cases[] = {
        {"flip", [] { flip_setting(setting::render_basis); }},
        {"set to the same value", [] { set_setting(setting::render_b, true); }},
        {"raise", [] { raise_count(setting::rez, 1); }},
        {"lower at its bound", [] { lower_count(setting::n, 100, 9); }},
        {"set a count", [] { set_count(setting::follow, 3); }},
        {"reset", [] { reset_display_settings(); }},
    };
    for (const auto& c : cases) {
        // Read afresh for each row and compared with greater-than, so one change may add more than
        // one.
        const uint64_t before = settings_change_count();
        c.change();
        EXPECT_GT(settings_change_count(), before) << c.what;
    }
    const uint64_t before = settings_change_count();
    (void)read_display_values();
    EXPECT_EQ(settings_change_count(), before);
}

TEST_F(Settings, DisplayValuesHoldEverySettingByName)
{
    // After a reset the values read must equal a default-built display_values, so the two sets of
    // initial values have to agree.
    EXPECT_EQ(read_display_values(), display_values{});
    set_count(setting::shell_distance, -4);
    flip_setting(setting::follow_jxb);
    set_setting(setting::render_j, false);
    const display_values v = read_display_values();
    EXPECT_EQ(v.shell_distance, -4);
    EXPECT_TRUE(v.follow_jxb);
    EXPECT_FALSE(v.render_j);
    EXPECT_EQ(v.rez, 11);
    EXPECT_NE(v, display_values{});
}
