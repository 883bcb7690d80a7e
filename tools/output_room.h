#pragma once

// Room for a tool's output, looked at before the work starts so that what
// cannot fit is refused in one line naming its size: the memory the process
// may still take, and sizes as a user reads them.

#include <cstdint>
#include <string>

// What the machine has for the process (MemAvailable and SwapFree of
// /proc/meminfo), at most what its address-space limit (ulimit -v) leaves; -1
// when neither is known.
int64_t available_memory();

// A size in the largest unit that keeps it at 1 or more: "96 GB", "512 MB",
// "3 kB", "42 bytes" (units of 2^10; rounded to the nearest).
std::string size_text(int64_t bytes);
