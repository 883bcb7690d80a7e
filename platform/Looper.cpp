// BLooper: message queue, recursive per-thread lock, and the standard loop.
//
// Contents: queue (PostMessage, NextMessage), lock (Lock, Unlock, IsLocked,
// UnlockAll), loop (Run, RunLoop, Quit), dispatch.

#include "platform/Looper.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Message.h"
#include "platform/OS.h"

// Two independent mutexes: queueMutex guards queue and quitting, lockMutex guards owner and depth.
// Posting therefore never waits for a thread that holds the looper's lock.
struct BLooper::Private {
    struct Entry {
        BMessage* message;
        BHandler* target;
    };

    mutable std::mutex queueMutex;
    std::condition_variable queueCond;
    std::deque<Entry> queue;
    bool quitting = false;

    mutable std::mutex lockMutex;
    std::condition_variable lockCond;
    std::thread::id owner;
    int32_t depth = 0;

    // Stays -1 until StartThread() stores an id; Run() and Quit() take a negative value to mean
    // that no thread was started.
    std::atomic<thread_id> thread{-1};
};

BLooper::BLooper(const char* name) : BHandler(name), fLooperState(new Private) { AddHandler(this); }

BLooper::~BLooper()
{
    // The queue owns its copies, so messages that were never dispatched are freed here.
    for (auto& e : fLooperState->queue) delete e.message;
    delete fLooperState;
}

// --- queue ---

status_t BLooper::PostMessage(uint32_t what)
{
    BMessage message(what);
    return PostMessage(&message);
}

// Queues a copy, so the caller keeps its own message. The target is stored as a bare pointer and
// has to live until the dispatch. After StopLoop() the post is refused with B_ERROR.
status_t BLooper::PostMessage(BMessage* message, BHandler* target)
{
    if (!message) return B_BAD_VALUE;
    auto* copy = new BMessage(*message);
    {
        std::lock_guard<std::mutex> lock(fLooperState->queueMutex);
        if (fLooperState->quitting) {
            delete copy;
            return B_ERROR;
        }
        fLooperState->queue.push_back({copy, target});
        // Still under the mutex: once it is released the looper may run the
        // message, quit and be deleted.
        fLooperState->queueCond.notify_one();
        // Runs with queueMutex held, which is not recursive: an override must not post to this
        // looper or read its queue.
        MessageQueued();
    }
    return B_OK;
}

bool BLooper::NextMessage(BMessage** message, BHandler** target, bool wait)
{
    std::unique_lock<std::mutex> lock(fLooperState->queueMutex);
    if (wait) {
        fLooperState->queueCond.wait(lock, [&] { return fLooperState->quitting || !fLooperState->queue.empty(); });
    }
    // Quitting wins over waiting messages: with three still queued, the next call returns false
    // and the destructor frees them. On true the caller owns the message.
    if (fLooperState->quitting || fLooperState->queue.empty()) return false;
    *message = fLooperState->queue.front().message;
    *target = fLooperState->queue.front().target;
    fLooperState->queue.pop_front();
    return true;
}

bool BLooper::HasMessages() const
{
    std::lock_guard<std::mutex> lock(fLooperState->queueMutex);
    return !fLooperState->queue.empty();
}

void BLooper::StopLoop()
{
    {
        std::lock_guard<std::mutex> lock(fLooperState->queueMutex);
        fLooperState->quitting = true;
        fLooperState->queueCond.notify_all();
    }
}

bool BLooper::IsQuitting() const
{
    std::lock_guard<std::mutex> lock(fLooperState->queueMutex);
    return fLooperState->quitting;
}

void BLooper::MessageQueued() {}

// --- lock ---

bool BLooper::Lock()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(fLooperState->lockMutex);
    // Nested calls by the holder only count up: after two Lock() calls depth is 2, and other
    // threads wait until the second Unlock().
    if (fLooperState->depth > 0 && fLooperState->owner == me) {
        ++fLooperState->depth;
        return true;
    }
    fLooperState->lockCond.wait(lock, [&] { return fLooperState->depth == 0; });
    fLooperState->owner = me;
    fLooperState->depth = 1;
    return true;
}

void BLooper::Unlock()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(fLooperState->lockMutex);
    // A call from a thread that does not hold the lock is ignored.
    if (fLooperState->depth == 0 || fLooperState->owner != me) return;
    if (--fLooperState->depth == 0) {
        fLooperState->owner = std::thread::id();
        // Under the mutex: the next holder may quit and delete the looper.
        fLooperState->lockCond.notify_one();
    }
}

bool BLooper::IsLocked() const
{
    std::lock_guard<std::mutex> lock(fLooperState->lockMutex);
    return fLooperState->depth > 0 && fLooperState->owner == std::this_thread::get_id();
}

// Drops all nested levels at once and returns how many there were, 3 after three Lock() calls, or
// 0 when the caller is not the holder.
int32_t BLooper::UnlockAll()
{
    std::unique_lock<std::mutex> lock(fLooperState->lockMutex);
    if (fLooperState->depth == 0 || fLooperState->owner != std::this_thread::get_id()) return 0;
    int32_t levels = fLooperState->depth;
    fLooperState->depth = 0;
    fLooperState->owner = std::thread::id();
    fLooperState->lockCond.notify_one();
    return levels;
}

// --- loop ---

thread_id BLooper::Run()
{
    if (Thread() >= 0) return Thread();
    return StartThread();
}

thread_id BLooper::StartThread()
{
    const char* name = Name()[0] ? Name() : "looper";
    thread_id id = spawn_thread(&BLooper::ThreadEntry, name, B_NORMAL_PRIORITY, this);
    // Stored before the thread is resumed, so that a Quit() from its first message already
    // recognises its own thread.
    fLooperState->thread = id;
    resume_thread(id);
    // Returns the local copy, as the running thread may already have deleted the looper.
    return id;
}

thread_id BLooper::Thread() const { return fLooperState->thread; }

int32_t BLooper::ThreadEntry(void* looper)
{
    static_cast<BLooper*>(looper)->RunLoop();
    return B_OK;
}

void BLooper::RunLoop()
{
    BMessage* message;
    BHandler* target;
    while (NextMessage(&message, &target, true)) DispatchLocked(message, target);
    // Has to come last: the base version deletes this.
    LoopEnded();
}

void BLooper::LoopEnded() { delete this; }

// Without a thread the looper is deleted at once. On its own thread the loop is only told to stop,
// since the current dispatch still needs the object. From another thread the call returns after
// the looper's thread has ended.
void BLooper::Quit()
{
    const thread_id thread = Thread();
    if (thread < 0) {
        delete this;
        return;
    }
    if (thread == find_thread(nullptr)) {
        StopLoop();  // the loop ends after the current message; LoopEnded deletes
        return;
    }
    // Give up the lock before stopping the loop: once stopped, the looper's
    // thread may end and delete the looper at any moment.
    UnlockAll();
    StopLoop();
    // Uses the local id because the looper may be gone by now.
    wait_for_thread(thread, nullptr);
}

bool BLooper::QuitRequested() { return true; }

// --- dispatch ---

void BLooper::DispatchLocked(BMessage* message, BHandler* target)
{
    Lock();
    DispatchMessage(message, target);
    // A Quit() from the handler on the looper's own thread only sets quitting, so the lock still
    // exists here.
    Unlock();
    delete message;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* target)
{
    (target ? target : this)->MessageReceived(message);
}

void BLooper::MessageReceived(BMessage* message)
{
    // The quit request is answered here and does not travel on to the next handler.
    if (message->what == B_QUIT_REQUESTED) {
        if (QuitRequested()) Quit();
        return;
    }
    BHandler::MessageReceived(message);
}

void BLooper::AddHandler(BHandler* handler)
{
    // Sets only the back pointer and takes no ownership. Adding the handler to a second looper
    // redirects it, and RemoveHandler() on the first then leaves it alone.
    if (handler) handler->fLooper = this;
}

void BLooper::RemoveHandler(BHandler* handler)
{
    if (handler && handler->fLooper == this) handler->fLooper = nullptr;
}
