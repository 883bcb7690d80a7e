#pragma once

// Kernel calls: counting semaphores, threads, sleeping.
//
// Semaphores and thread records live until the process ends; every call here
// is thread-safe.

#include "platform/SupportDefs.h"

// acquire_sem_etc flag: `timeout` is relative, in microseconds (0 = try once).
constexpr uint32_t B_RELATIVE_TIMEOUT = 0x8;
// Timeout value meaning "wait without limit".
constexpr bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

constexpr int32_t B_LOW_PRIORITY = 5;
constexpr int32_t B_NORMAL_PRIORITY = 10;
constexpr int32_t B_DISPLAY_PRIORITY = 15;

// Returns a small positive id, or B_BAD_VALUE for a negative count.
sem_id create_sem(int32_t count, const char* name);
// Wakes every waiter with B_BAD_SEM_ID; later calls on the id fail the same way.
status_t delete_sem(sem_id id);
// Waits without limit. B_OK, or B_BAD_SEM_ID.
status_t acquire_sem(sem_id id);
// Takes `count` (>= 1) units at once. With B_RELATIVE_TIMEOUT waits at most
// `timeout` microseconds and returns B_TIMED_OUT when they do not come;
// without the flag waits without limit.
status_t acquire_sem_etc(sem_id id, int32_t count, uint32_t flags, bigtime_t timeout);
status_t release_sem(sem_id id);
// Adds `count` units at once.
status_t release_sem_etc(sem_id id, int32_t count, uint32_t flags);

using thread_func = int32_t (*)(void*);

// The new thread does not run until resume_thread(). `priority` is accepted
// and ignored. The OS thread name is `name` cut to 15 characters.
thread_id spawn_thread(thread_func func, const char* name, int32_t priority, void* data);
// Starts a spawned thread. B_BAD_THREAD_ID for unknown or already started ids.
status_t resume_thread(thread_id thread);
// Waits until the thread has ended and stores its return value in
// *exit_value (may be null). Returns at once for an ended thread; any number
// of calls from any threads are fine. A thread that was spawned but never
// resumed is started first, then waited for. Waiting for oneself returns
// B_ERROR; unknown ids give B_BAD_THREAD_ID.
status_t wait_for_thread(thread_id thread, status_t* exit_value);
status_t snooze(bigtime_t microseconds);
// nullptr: the calling thread's id. Threads not made by spawn_thread (the
// main thread, std::threads) get their own positive id on first use, so ids
// can always be compared. With a name: the first running or not yet started
// spawned thread of that name, or B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);
// Microseconds since an arbitrary fixed point (steady clock).
bigtime_t system_time();
