// Counting semaphores: a process-wide table of {count, mutex, condition}.
// Entries are never freed, so a looked-up pointer stays valid without the
// table mutex.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/OS.h"

namespace {

// The mutex guards count and deleted; name is written once, before the entry is in the table.
struct Semaphore {
    std::mutex mutex;
    std::condition_variable cond;
    int64_t count = 0;
    bool deleted = false;
    std::string name;
};

struct SemTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<Semaphore>> sems;  // id = index + 1
};

// Leaked on purpose: semaphores must outlive every static destructor.
SemTable& table()
{
    static SemTable* t = new SemTable;
    return *t;
}

// Id 1 is index 0. The pointer stays good while the table grows, because the vector moves the
// unique_ptrs and not the semaphores.
Semaphore* lookup(sem_id id)
{
    SemTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (id < 1 || size_t(id) > t.sems.size()) return nullptr;
    return t.sems[size_t(id) - 1].get();
}

}  // namespace

sem_id create_sem(int32_t count, const char* name)
{
    if (count < 0) return B_BAD_VALUE;
    auto sem = std::make_unique<Semaphore>();
    sem->count = count;
    sem->name = name ? name : "";
    SemTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.sems.push_back(std::move(sem));
    // Read under the lock that covered the push, so two creators cannot get the same id.
    return sem_id(t.sems.size());
}

status_t delete_sem(sem_id id)
{
    Semaphore* sem = lookup(id);
    if (!sem) return B_BAD_SEM_ID;
    std::lock_guard<std::mutex> lock(sem->mutex);
    if (sem->deleted) return B_BAD_SEM_ID;
    sem->deleted = true;
    // Wakes every waiter; each finds deleted set and returns B_BAD_SEM_ID.
    sem->cond.notify_all();
    return B_OK;
}

status_t acquire_sem(sem_id id) { return acquire_sem_etc(id, 1, 0, B_INFINITE_TIMEOUT); }

// Takes the whole count or nothing: a request for 3 with 2 available waits and leaves the 2 for
// others.
status_t acquire_sem_etc(sem_id id, int32_t count, uint32_t flags, bigtime_t timeout)
{
    if (count < 1) return B_BAD_VALUE;
    Semaphore* sem = lookup(id);
    if (!sem) return B_BAD_SEM_ID;
    std::unique_lock<std::mutex> lock(sem->mutex);
    auto ready = [&] { return sem->deleted || sem->count >= count; };
    if (!(flags & B_RELATIVE_TIMEOUT) || timeout == B_INFINITE_TIMEOUT) {
        sem->cond.wait(lock, ready);
    } else {
        // A negative timeout counts as 0: the condition is tested and, if it does not hold, the
        // call times out at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout < 0 ? 0 : timeout);
        if (!sem->cond.wait_until(lock, deadline, ready)) return B_TIMED_OUT;
    }
    if (sem->deleted) return B_BAD_SEM_ID;
    sem->count -= count;
    return B_OK;
}

status_t release_sem(sem_id id) { return release_sem_etc(id, 1, 0); }

status_t release_sem_etc(sem_id id, int32_t count, uint32_t /*flags*/)
{
    if (count < 1) return B_BAD_VALUE;
    Semaphore* sem = lookup(id);
    if (!sem) return B_BAD_SEM_ID;
    std::lock_guard<std::mutex> lock(sem->mutex);
    if (sem->deleted) return B_BAD_SEM_ID;
    sem->count += count;
    // Waiters may want different counts: after a release of 1, waking just one could pick a thread
    // that needs 3 while one that needs 1 sleeps on.
    sem->cond.notify_all();
    return B_OK;
}
