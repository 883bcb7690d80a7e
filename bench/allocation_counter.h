#pragma once

// Counts every call of the global operator new, in all its forms, in the
// process that links allocation_counter.cpp (which replaces them). Any thread.

#include <cstdint>

int64_t allocation_count();
