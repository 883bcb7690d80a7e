#pragma once

// Basic types and status codes shared by every kit header.

#include <cstddef>
#include <cstdint>

using status_t = int32_t;
using thread_id = int32_t;
using sem_id = int32_t;
using bigtime_t = int64_t;  // microseconds

enum : status_t {
    B_OK = 0,
    B_ERROR = -1,
    B_TIMED_OUT = -2147483647 + 10,
    B_BAD_SEM_ID = -2147483647 + 11,
    B_BAD_THREAD_ID = -2147483647 + 12,
    B_BAD_VALUE = -2147483647 + 13,
    B_NAME_NOT_FOUND = -2147483647 + 14,
    B_BAD_TYPE = -2147483647 + 15,
};
