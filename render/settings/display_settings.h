#pragma once

// The display settings that decide what each frame draws.
//
// They are process-wide and start from fixed values at every start. The window's
// thread writes them (commands) while the drawing thread reads them at each point
// of use, so each one is an atomic read and written whole with relaxed ordering;
// no order between two settings is relied on.
//
// The four ways commands change them are the functions below; each bumps
// the change count.

#include <atomic>
#include <cstdint>

#include "render/settings/settings_list.h"

// rez: grid rows, steps and (all-shell mode) shells; shell_distance: moves the
// one drawn shell; n: the field model's integer parameter; follow: links per
// field-line chain. The switches name what they draw.
// They live in a namespace of their own, so that short names such as `n` and
// `rez` never meet a local of the same name: setting::rez, setting::n.
namespace setting {
#define GL_SP_DECLARE_COUNT(name, initial, ...) extern std::atomic<int32_t> name;
#define GL_SP_DECLARE_FLAG(name, initial, ...) extern std::atomic<bool> name;
GL_SP_DISPLAY_SETTINGS(GL_SP_DECLARE_COUNT, GL_SP_DECLARE_FLAG)
#undef GL_SP_DECLARE_COUNT
#undef GL_SP_DECLARE_FLAG
#define GL_SP_DECLARE_REAL(name, initial, ...) extern std::atomic<double> name;
GL_SP_REAL_SETTINGS(GL_SP_DECLARE_REAL)
#undef GL_SP_DECLARE_REAL
}  // namespace setting

// Relaxed load of a setting, at its point of use.
template <typename T>
inline T read_setting(const std::atomic<T>& setting)
{
    return setting.load(std::memory_order_relaxed);
}

// Puts every setting back to its value at program start.
void reset_display_settings();

// Every setting's value at one moment, for work that reads them all once (a
// whole recompute, a status line) instead of at each point of use. Each field
// is one relaxed load; no order between two settings is implied.
struct display_values {
#define GL_SP_VALUE_COUNT(name, initial, ...) int32_t name = initial;
#define GL_SP_VALUE_FLAG(name, initial, ...) bool name = initial;
    GL_SP_DISPLAY_SETTINGS(GL_SP_VALUE_COUNT, GL_SP_VALUE_FLAG)
#undef GL_SP_VALUE_COUNT
#undef GL_SP_VALUE_FLAG
#define GL_SP_VALUE_REAL(name, initial, ...) double name = initial;
    GL_SP_REAL_SETTINGS(GL_SP_VALUE_REAL)
#undef GL_SP_VALUE_REAL
    bool operator==(const display_values&) const = default;
};
display_values read_display_values();

// Counts the changes made through the functions below (and by the reset and
// the NAME=VALUE words): a reader that sees the same count twice saw no change
// in between. The count is bumped with release order after the value is
// stored, so a reader that loads it (acquire) and then the settings sees at
// least the values of that change.
uint64_t settings_change_count();

// 0 becomes 1 and 1 becomes 0.
void flip_setting(std::atomic<bool>& setting);
// Stores `on`.
void set_setting(std::atomic<bool>& setting, bool on);
// Stores `value` (start-up words and tools; no command sets a count outright).
void set_count(std::atomic<int32_t>& count, int32_t value);
// Stores `value` in a real-valued setting.
void set_real(std::atomic<double>& setting, double value);
// Adds `step`; a count already near the largest 32-bit value stops there
// instead of overflowing.
void raise_count(std::atomic<int32_t>& count, int32_t step);
// Subtracts `step`, then raises the result to `bound` if it fell below it.
void lower_count(std::atomic<int32_t>& count, int32_t step, int32_t bound);

// The lower bound of shell_distance, 1 - rez for the rez of this moment,
// clamped into the 32-bit range.
int32_t shell_distance_bound(int32_t current_rez);

// The chain length of a grid point: follow, plus 200 while follow_boost is set.
// Wider than 32 bits so the sum never overflows.
int64_t chain_length(int32_t follow_count, bool boost);

// Names and access by name, for tools that set settings from the command line.
struct setting_ref {
    const char* name;
    std::atomic<int32_t>* count;  // exactly one of count and flag is set
    std::atomic<bool>* flag;
    const char* meaning;  // what it sets, for usage texts
};
// The settings in the list's order (counts first, then switches).
const setting_ref* settings_table(int* size);
const setting_ref* find_setting(const char* name);

// The real-valued settings, by name, in a table of their own.
struct real_setting_ref {
    const char* name;
    std::atomic<double>* value;
    const char* meaning;
};
const real_setting_ref* real_settings_table(int* size);
const real_setting_ref* find_real_setting(const char* name);
