// Threads: spawn_thread records a function; resume_thread starts it on a
// std::thread. Records are kept after the thread ends so wait_for_thread
// works any number of times; the std::thread is joined once, by the first
// waiter.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/OS.h"

namespace {

enum class State { Created, Running, Ended };

struct ThreadRecord {
    thread_id id = 0;
    std::string name;
    thread_func func = nullptr;
    void* data = nullptr;
    std::thread thread;
    std::once_flag joined;
    State state = State::Created;  // under ThreadTable::mutex
    status_t exitValue = 0;
};

struct ThreadTable {
    std::mutex mutex;
    std::condition_variable ended;
    std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> threads;
};

// Leaked on purpose: threads never waited for stay joinable, and a
// destroyed joinable std::thread would end the process.
ThreadTable& table()
{
    static ThreadTable* t = new ThreadTable;
    return *t;
}

std::atomic<thread_id> nextId{1};
thread_local thread_id currentId = 0;

std::shared_ptr<ThreadRecord> lookup(thread_id id)
{
    ThreadTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.threads.find(id);
    return it == t.threads.end() ? nullptr : it->second;
}

void threadBody(std::shared_ptr<ThreadRecord> rec)
{
    currentId = rec->id;
    std::string shortName = rec->name.substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
    status_t result = rec->func(rec->data);
    ThreadTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    rec->exitValue = result;
    rec->state = State::Ended;
    t.ended.notify_all();
}

// Starts the record's thread if it has not run yet. Returns false when it
// had already been started.
bool start(const std::shared_ptr<ThreadRecord>& rec)
{
    ThreadTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (rec->state != State::Created) return false;
    rec->state = State::Running;
    rec->thread = std::thread(threadBody, rec);
    return true;
}

}  // namespace

thread_id spawn_thread(thread_func func, const char* name, int32_t /*priority*/, void* data)
{
    if (!func) return B_BAD_VALUE;
    auto rec = std::make_shared<ThreadRecord>();
    rec->id = nextId++;
    rec->name = name ? name : "";
    rec->func = func;
    rec->data = data;
    ThreadTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.threads[rec->id] = rec;
    return rec->id;
}

status_t resume_thread(thread_id id)
{
    auto rec = lookup(id);
    if (!rec || !start(rec)) return B_BAD_THREAD_ID;
    return B_OK;
}

status_t wait_for_thread(thread_id id, status_t* exitValue)
{
    auto rec = lookup(id);
    if (!rec) return B_BAD_THREAD_ID;
    if (id == find_thread(nullptr)) return B_ERROR;
    start(rec);  // a never resumed thread is started, then waited for
    ThreadTable& t = table();
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        t.ended.wait(lock, [&] { return rec->state == State::Ended; });
        if (exitValue) *exitValue = rec->exitValue;
    }
    // The thread has stored its result and is returning; joining frees it.
    std::call_once(rec->joined, [&] { rec->thread.join(); });
    return B_OK;
}

thread_id find_thread(const char* name)
{
    if (!name) {
        if (currentId == 0) currentId = nextId++;
        return currentId;
    }
    ThreadTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    thread_id found = B_NAME_NOT_FOUND;
    for (const auto& [id, rec] : t.threads) {
        if (rec->state != State::Ended && rec->name == name && (found < 0 || id < found)) found = id;
    }
    return found;
}
