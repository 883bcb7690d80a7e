#pragma once

// The seventeen display settings that decide what each frame draws.
//
// They are process-wide and start from fixed values at every start. The window's
// thread writes them (commands) while the drawing thread reads them at each point
// of use, so each one is an atomic read and written whole with relaxed ordering;
// no order between two settings is relied on.
//
// The four ways commands change them are the functions at the end.

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> rez;             // grid rows, steps and (all-shell mode) shells
extern std::atomic<int32_t> shell_distance;  // moves the one drawn shell
extern std::atomic<int32_t> n;               // the field model's integer parameter
extern std::atomic<int32_t> follow;          // links per field-line chain

extern std::atomic<bool> render_b;
extern std::atomic<bool> render_j;
extern std::atomic<bool> render_jxb;
extern std::atomic<bool> render_basis;
extern std::atomic<bool> render_axes;
extern std::atomic<bool> render_shell;
extern std::atomic<bool> render_half;
extern std::atomic<bool> normalize;
extern std::atomic<bool> reverse;
extern std::atomic<bool> follow_boost;
extern std::atomic<bool> follow_j;
extern std::atomic<bool> follow_b;
extern std::atomic<bool> follow_jxb;

// Relaxed load of a setting, at its point of use.
template <typename T>
inline T read_setting(const std::atomic<T>& setting)
{
    return setting.load(std::memory_order_relaxed);
}

// Puts every setting back to its value at program start.
void reset_display_settings();

// 0 becomes 1 and 1 becomes 0.
void flip_setting(std::atomic<bool>& setting);
// Stores `on`.
void set_setting(std::atomic<bool>& setting, bool on);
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
};
// The seventeen settings in a fixed order (counts first, then switches).
const setting_ref* settings_table(int* size);
const setting_ref* find_setting(const char* name);
