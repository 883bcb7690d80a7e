/*
 * Measures how much memory the process may still take and writes byte counts in readable units.
 * The figure starts from what the kernel reports for the machine and is lowered to what the
 * address-space limit leaves, with -1 standing for unknown throughout.
 */
#include "tools/output_room.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

// A "Name:  N kB" line of a /proc file, in bytes; -1 when it is not there.
int64_t proc_kb(const char* file, const char* name)
{
    std::FILE* in = std::fopen(file, "re");
    if (!in) return -1;
    int64_t bytes = -1;
    char line[256];
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, in)) {
        long long kb = 0;
        if (std::strncmp(line, name, length) == 0 && std::sscanf(line + length, " %lld", &kb) == 1) {
            bytes = static_cast<int64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(in);
    return bytes;
}

}  // namespace

int64_t available_memory()
{
    int64_t room = proc_kb("/proc/meminfo", "MemAvailable:");
    const int64_t swap = proc_kb("/proc/meminfo", "SwapFree:");
    // Swap is added to a known figure only; added to -1 it would make an unknown amount look like
    // a real one.
    if (room >= 0 && swap > 0) room += swap;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const int64_t taken = proc_kb("/proc/self/status", "VmSize:");
        const int64_t left = static_cast<int64_t>(limit.rlim_cur) - (taken > 0 ? taken : 0);
        const int64_t within = left > 0 ? left : 0;
        // The limit's remainder counts when the machine's figure is unknown or larger. A process
        // already past its limit gets 0, not a negative number that would read as unknown.
        if (room < 0 || within < room) room = within;
    }
    return room;
}

std::string size_text(int64_t bytes)
{
    static const char* const units[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double value = static_cast<double>(bytes);
    // Stops at the last unit, so the index stays inside the table. 3 * 2^30 bytes is divided three
    // times and gives '3 GB'.
    while (value >= 1024.0 && unit < 6) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    return text;
}
