/*
 * Holds the process-wide display settings as separate atomics, with a table that reaches the same
 * objects by name. Commands change them through the small functions here, which do count
 * arithmetic in 64 bits and then clamp to 32. Each change is a load followed by a store, so it
 * relies on a single writing thread; readers may run at the same time.
 */
#include "render/display_settings.h"

#include <cstring>
#include <limits>

// These starting values are repeated in reset_display_settings, and the two must be changed
// together.
std::atomic<int32_t> rez{11};
std::atomic<int32_t> shell_distance{0};
std::atomic<int32_t> n{9};
std::atomic<int32_t> follow{20};

std::atomic<bool> render_b{true};
std::atomic<bool> render_j{true};
std::atomic<bool> render_jxb{false};
std::atomic<bool> render_basis{false};
std::atomic<bool> render_axes{true};
std::atomic<bool> render_shell{true};
std::atomic<bool> render_half{false};
std::atomic<bool> normalize{true};
std::atomic<bool> reverse{true};
std::atomic<bool> follow_boost{false};
std::atomic<bool> follow_j{true};
std::atomic<bool> follow_b{true};
std::atomic<bool> follow_jxb{false};

namespace {

constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();
constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();

int32_t clamp_to_int32(int64_t v)
{
    if (v > int32_max) return static_cast<int32_t>(int32_max);
    if (v < int32_min) return static_cast<int32_t>(int32_min);
    return static_cast<int32_t>(v);
}

// Rows point at the live atomics, so a value reached through the table is the current one. A new
// setting needs a row here as well as a line in the reset.
const setting_ref table[] = {
    {"rez", &rez, nullptr},
    {"shell_distance", &shell_distance, nullptr},
    {"n", &n, nullptr},
    {"follow", &follow, nullptr},
    {"render_b", nullptr, &render_b},
    {"render_j", nullptr, &render_j},
    {"render_jxb", nullptr, &render_jxb},
    {"render_basis", nullptr, &render_basis},
    {"render_axes", nullptr, &render_axes},
    {"render_shell", nullptr, &render_shell},
    {"render_half", nullptr, &render_half},
    {"normalize", nullptr, &normalize},
    {"reverse", nullptr, &reverse},
    {"follow_boost", nullptr, &follow_boost},
    {"follow_j", nullptr, &follow_j},
    {"follow_b", nullptr, &follow_b},
    {"follow_jxb", nullptr, &follow_jxb},
};
constexpr int table_size = sizeof(table) / sizeof(table[0]);

}  // namespace

// The stores are independent: a frame drawn meanwhile may see some settings reset and others not
// yet.
void reset_display_settings()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    rez.store(11, relaxed);
    shell_distance.store(0, relaxed);
    n.store(9, relaxed);
    follow.store(20, relaxed);
    render_b.store(true, relaxed);
    render_j.store(true, relaxed);
    render_jxb.store(false, relaxed);
    render_basis.store(false, relaxed);
    render_axes.store(true, relaxed);
    render_shell.store(true, relaxed);
    render_half.store(false, relaxed);
    normalize.store(true, relaxed);
    reverse.store(true, relaxed);
    follow_boost.store(false, relaxed);
    follow_j.store(true, relaxed);
    follow_b.store(true, relaxed);
    follow_jxb.store(false, relaxed);
}

void flip_setting(std::atomic<bool>& setting)
{
    setting.store(!setting.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void set_setting(std::atomic<bool>& setting, bool on)
{
    setting.store(on, std::memory_order_relaxed);
}

void raise_count(std::atomic<int32_t>& count, int32_t step)
{
    // Widened before adding: 2147483640 + 10 is 2147483650 here, then stored as 2147483647.
    const int64_t raised = static_cast<int64_t>(count.load(std::memory_order_relaxed)) + step;
    count.store(clamp_to_int32(raised), std::memory_order_relaxed);
}

void lower_count(std::atomic<int32_t>& count, int32_t step, int32_t bound)
{
    int64_t lowered = static_cast<int64_t>(count.load(std::memory_order_relaxed)) - step;
    // A count already under the bound is lifted to it, even by a step of 0. With 5, step 10 and
    // bound 1 the result is 1.
    if (lowered < bound) lowered = bound;
    count.store(clamp_to_int32(lowered), std::memory_order_relaxed);
}

int32_t shell_distance_bound(int32_t current_rez)
{
    // A rez of 11 gives -10. The smallest 32-bit rez would give 2147483649, hence the wide
    // subtraction and the clamp.
    return clamp_to_int32(1 - static_cast<int64_t>(current_rez));
}

int64_t chain_length(int32_t follow_count, bool boost)
{
    return static_cast<int64_t>(follow_count) + (boost ? 200 : 0);
}

const setting_ref* settings_table(int* size)
{
    *size = table_size;
    return table;
}

// Exact, case-sensitive search; null for an unknown name. The pointer returned is into the static
// table and stays valid.
const setting_ref* find_setting(const char* name)
{
    for (const setting_ref& s : table) {
        if (std::strcmp(s.name, name) == 0) return &s;
    }
    return nullptr;
}
