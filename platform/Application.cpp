// BApplication: the quit protocol, the draining of application messages on
// the GUI thread, and the window list. The application's messages are
// drained one per queued GUI-thread call, so native events interleave. A
// message that runs a nested native loop (an alert) keeps the next
// application message waiting until it returns.
//
// Contents: construction/destruction, Run/Quit, draining, quit handling,
// window list.

#include "platform/Application.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/GuiThread.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "platform/Window.h"
#include "platform/backend.h"

namespace backend = gl_sp_kit::backend;

BApplication* be_app = nullptr;

struct BApplication::Private {
    // GUI thread only.
    bool dispatching = false;
    int deferred = 0;      // drains that came while a message was being dispatched
    int dropped = 0;       // drains that came after a quit request; the next Run makes them again
    bool draining = true;  // false once the destructor stops handling messages
    std::atomic<bool> quitRequested{false};

    mutable std::mutex windowsMutex;
    std::vector<BWindow*> live;  // not yet quit
    std::vector<BWindow*> all;   // not yet deleted
};

BApplication::BApplication(const char* signature)
    : BLooper("application"), fAppState(new Private), fSignature(signature ? signature : "")
{
    backend::start_application();
    be_app = this;
}

BApplication::~BApplication()
{
    std::vector<BWindow*> remaining;
    {
        std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
        remaining = fAppState->live;
    }
    for (BWindow* w : remaining) {
        w->Lock();
        w->QuitRequested();  // lets the window stop its threads; it quits anyway
        w->Quit();
    }
    // Windows are deleted on this thread by queued calls once their threads end.
    const bigtime_t start = system_time();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            if (fAppState->all.empty()) break;
        }
        if (system_time() - start > 10000000) {
            std::fprintf(stderr, "gl_sp: a window thread did not end; leaving its window\n");
            break;
        }
        backend::process_native_events(20);
    }
    // Drain calls still queued find nothing to do from here on; the queue
    // runs its other calls when the native side stops.
    fAppState->draining = false;
    backend::stop_application();
    if (be_app == this) be_app = nullptr;
    delete fAppState;
}

thread_id BApplication::Run()
{
    if (!fAppState->quitRequested) {
        for (; fAppState->dropped > 0; --fAppState->dropped) PostDrain();
        backend::run_native_loop();
    }
    fAppState->quitRequested = false;
    // Let the windows that quit meanwhile finish and be deleted here.
    const bigtime_t start = system_time();
    while (system_time() - start < 5000000) {
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            if (fAppState->all.size() == fAppState->live.size()) break;
        }
        backend::process_native_events(20);
    }
    return find_thread(nullptr);
}

void BApplication::Quit()
{
    fAppState->quitRequested = true;
    gl_sp_kit::gui_run([] { backend::exit_native_loop(); });
}

// Any thread; from MessageQueued with the queue's mutex held.
void BApplication::PostDrain()
{
    gl_sp_kit::gui_post([this] { DrainOne(); });
}

void BApplication::MessageQueued() { PostDrain(); }

void BApplication::LoopEnded() {}

void BApplication::DrainOne()
{
    if (!fAppState->draining) return;
    if (fAppState->quitRequested) {
        ++fAppState->dropped;
        return;
    }
    if (fAppState->dispatching) {
        // A nested loop (a box waiting for its answer) runs queued calls:
        // this message waits for the one being dispatched, and its drain is
        // queued again once that one is done, so each message keeps exactly
        // one drain and its place among the other queued calls.
        ++fAppState->deferred;
        return;
    }
    BMessage* message;
    BHandler* target;
    if (!NextMessage(&message, &target, false)) return;
    fAppState->dispatching = true;
    DispatchLocked(message, target);
    fAppState->dispatching = false;
    for (; fAppState->deferred > 0; --fAppState->deferred) PostDrain();
}

void BApplication::DispatchMessage(BMessage* message, BHandler* target)
{
    if (!target || target == this) {
        switch (message->what) {
        case B_QUIT_REQUESTED:
            if (AskWindowsToQuit() && QuitRequested()) Quit();
            return;
        case B_ABOUT_REQUESTED: AboutRequested(); return;
        default: break;
        }
    }
    BLooper::DispatchMessage(message, target);
}

void BApplication::AboutRequested() {}

// Asks the live windows one by one; stops at the first refusal.
bool BApplication::AskWindowsToQuit()
{
    std::vector<BWindow*> asked;
    for (;;) {
        BWindow* window = nullptr;
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            for (BWindow* w : fAppState->live) {
                if (std::find(asked.begin(), asked.end(), w) == asked.end()) {
                    window = w;
                    break;
                }
            }
        }
        if (!window) return true;
        asked.push_back(window);
        window->Lock();
        if (window->QuitRequested()) {
            window->Quit();
        } else {
            window->Unlock();
            return false;
        }
    }
}

const char* BApplication::Signature() const { return fSignature.c_str(); }

int32_t BApplication::CountWindows() const
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    return int32_t(fAppState->live.size());
}

BWindow* BApplication::WindowAt(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    if (index < 0 || size_t(index) >= fAppState->live.size()) return nullptr;
    return fAppState->live[size_t(index)];
}

void BApplication::WindowCreated(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    fAppState->live.push_back(window);
    fAppState->all.push_back(window);
}

void BApplication::WindowQuitting(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    auto& v = fAppState->live;
    v.erase(std::remove(v.begin(), v.end(), window), v.end());
}

void BApplication::WindowDeleted(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    for (auto* v : {&fAppState->live, &fAppState->all}) v->erase(std::remove(v->begin(), v->end(), window), v->end());
}
