/*
 * Defines the display settings as process-wide atomics and gives access to them one by one, by
 * name or all at once. The definitions, the name tables, the reset and the snapshot are all
 * expanded from the same two setting lists, so a row added there reaches each of them. Functions
 * that change a setting store the value first and bump the change count after it, so a reader that
 * loads the count before the settings sees at least the values that count stands for.
 */
#include "render/settings/display_settings.h"

#include <cstring>
#include <limits>

namespace setting {
#define GL_SP_DEFINE_COUNT(name, initial, ...) std::atomic<int32_t> name{initial};
#define GL_SP_DEFINE_FLAG(name, initial, ...) std::atomic<bool> name{initial};
GL_SP_DISPLAY_SETTINGS(GL_SP_DEFINE_COUNT, GL_SP_DEFINE_FLAG)
#undef GL_SP_DEFINE_COUNT
#undef GL_SP_DEFINE_FLAG
#define GL_SP_DEFINE_REAL(name, initial, ...) std::atomic<double> name{initial};
GL_SP_REAL_SETTINGS(GL_SP_DEFINE_REAL)
#undef GL_SP_DEFINE_REAL
}  // namespace setting

namespace {

constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();
constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();

int32_t clamp_to_int32(int64_t v)
{
    if (v > int32_max) return static_cast<int32_t>(int32_max);
    if (v < int32_min) return static_cast<int32_t>(int32_min);
    return static_cast<int32_t>(v);
}

// Each row holds the address of the live atomic and a null pointer for the other kind, so a caller
// tells a switch from a count by which pointer is set.
const setting_ref table[] = {
#define GL_SP_COUNT_REF(name, initial, meaning) {#name, &setting::name, nullptr, meaning},
#define GL_SP_FLAG_REF(name, initial, shown, meaning) {#name, nullptr, &setting::name, meaning},
    GL_SP_DISPLAY_SETTINGS(GL_SP_COUNT_REF, GL_SP_FLAG_REF)
#undef GL_SP_COUNT_REF
#undef GL_SP_FLAG_REF
};
constexpr int table_size = sizeof(table) / sizeof(table[0]);

const real_setting_ref real_table[] = {
#define GL_SP_REAL_REF(name, initial, meaning) {#name, &setting::name, meaning},
    GL_SP_REAL_SETTINGS(GL_SP_REAL_REF)
#undef GL_SP_REAL_REF
};
constexpr int real_table_size = sizeof(real_table) / sizeof(real_table[0]);

std::atomic<uint64_t> change_count{0};

void count_change() { change_count.fetch_add(1, std::memory_order_release); }

}  // namespace

// The count is bumped once, after all the stores, so a reader may meet some settings reset and
// others not while the count still has its old value.
void reset_display_settings()
{
#define GL_SP_RESET(name, initial, ...) setting::name.store(initial, std::memory_order_relaxed);
    GL_SP_DISPLAY_SETTINGS(GL_SP_RESET, GL_SP_RESET)
    GL_SP_REAL_SETTINGS(GL_SP_RESET)
#undef GL_SP_RESET
    count_change();
}

display_values read_display_values()
{
    display_values v;
#define GL_SP_READ(name, initial, ...) v.name = setting::name.load(std::memory_order_relaxed);
    GL_SP_DISPLAY_SETTINGS(GL_SP_READ, GL_SP_READ)
    GL_SP_REAL_SETTINGS(GL_SP_READ)
#undef GL_SP_READ
    return v;
}

uint64_t settings_change_count() { return change_count.load(std::memory_order_acquire); }

void flip_setting(std::atomic<bool>& setting)
{
    setting.store(!setting.load(std::memory_order_relaxed), std::memory_order_relaxed);
    count_change();
}

void set_setting(std::atomic<bool>& setting, bool on)
{
    setting.store(on, std::memory_order_relaxed);
    count_change();
}

void set_count(std::atomic<int32_t>& count, int32_t value)
{
    count.store(value, std::memory_order_relaxed);
    count_change();
}

void set_real(std::atomic<double>& setting, double value)
{
    setting.store(value, std::memory_order_relaxed);
    count_change();
}

void raise_count(std::atomic<int32_t>& count, int32_t step)
{
    // Adding in 64 bits keeps the sum exact: 2147483647 + 1 gives 2147483648, which is then
    // clamped back to 2147483647.
    const int64_t raised = static_cast<int64_t>(count.load(std::memory_order_relaxed)) + step;
    count.store(clamp_to_int32(raised), std::memory_order_relaxed);
    count_change();
}

void lower_count(std::atomic<int32_t>& count, int32_t step, int32_t bound)
{
    int64_t lowered = static_cast<int64_t>(count.load(std::memory_order_relaxed)) - step;
    // A count of 3 lowered by 5 with bound 0 gives -2 and ends at 0; a count already under the
    // bound is lifted to it.
    if (lowered < bound) lowered = bound;
    count.store(clamp_to_int32(lowered), std::memory_order_relaxed);
    count_change();
}

// For rez 11 this is -10. The 64-bit subtraction matters for a hugely negative rez, where 1 - rez
// passes the largest int32_t and is clamped.
int32_t shell_distance_bound(int32_t current_rez) { return clamp_to_int32(1 - static_cast<int64_t>(current_rez)); }

int64_t chain_length(int32_t follow_count, bool boost)
{
    return static_cast<int64_t>(follow_count) + (boost ? 200 : 0);
}

const setting_ref* settings_table(int* size)
{
    *size = table_size;
    return table;
}

const setting_ref* find_setting(const char* name)
{
    for (const setting_ref& s : table) {
        if (std::strcmp(s.name, name) == 0) return &s;
    }
    return nullptr;
}

const real_setting_ref* real_settings_table(int* size)
{
    *size = real_table_size;
    return real_table;
}

const real_setting_ref* find_real_setting(const char* name)
{
    for (const real_setting_ref& s : real_table) {
        if (std::strcmp(s.name, name) == 0) return &s;
    }
    return nullptr;
}
