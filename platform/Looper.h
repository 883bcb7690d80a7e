#pragma once

// BLooper: one thread plus one message queue, with a recursive lock.
//
// How the kit runs. Every looper owns one loop on one thread: a BLooper or
// BWindow spawns its own thread and its loop takes one message at a time
// from its queue and dispatches it with the looper locked. BApplication is
// the exception: its loop is the native (Qt) event loop of the main thread,
// which is also the GUI thread, and the native widgets live there. Every
// other thread reaches the GUI thread through one queue of calls
// (platform/GuiThread.h), first in, first out, each woken by one custom Qt
// event: window and menu work, and the application's messages, which
// PostMessage turns into one queued "drain" call each, so native events
// interleave with them. A modal box (BAlert::Go) on the GUI thread stacks a
// nested native loop inside the call that dispatches the current
// application message: native events and queued calls keep running, but
// the next application message waits until the box is answered and the
// outer dispatch returns. From any other thread Go() opens the box on the
// GUI thread and blocks only its caller. The backend's hooks, and what the Qt
// backend implements and what it accepts and ignores, are listed in
// platform/backend.h.

#include "platform/Handler.h"
#include "platform/SupportDefs.h"

class BMessage;

class BLooper : public BHandler {
public:
    BLooper(const char* name = nullptr);
    ~BLooper() override;

    // Starts the looper's own thread and returns its id. A looper runs once.
    virtual thread_id Run();
    // Ends the loop. From the looper's own thread the loop stops after the
    // current message and the looper deletes itself when its thread ends.
    // From another thread the caller must hold the lock: Quit() gives up all
    // of the caller's lock levels (do not Unlock afterwards), waits for the
    // looper's thread to end and returns with the looper deleted. A looper
    // that never ran is deleted at once.
    virtual void Quit();

    // Copies the message into the queue and returns at once; callable from
    // any thread, also while another thread holds the lock. target null =
    // the looper itself. B_ERROR once the looper is quitting.
    status_t PostMessage(uint32_t what);
    status_t PostMessage(BMessage* message, BHandler* target = nullptr);

    // Recursive lock, nesting per thread. IsLocked() is true only while the
    // calling thread holds it. The looper's thread holds it while it
    // dispatches each message.
    bool Lock();
    void Unlock();
    bool IsLocked() const;

    // Base: true.
    virtual bool QuitRequested();
    // Hands the message to target->MessageReceived (the looper itself when
    // target is null). Runs in the looper's thread with the lock held.
    virtual void DispatchMessage(BMessage* message, BHandler* target);
    // Base: B_QUIT_REQUESTED -> if QuitRequested(), Quit(); anything else to
    // NextHandler().
    void MessageReceived(BMessage* message) override;

    // Sets the handler's Looper() to this looper.
    void AddHandler(BHandler* handler);
    void RemoveHandler(BHandler* handler);

    // The looper's thread, or -1 before Run().
    thread_id Thread() const;

protected:
    // Called in the posting thread after a message was queued, with the
    // queue's mutex held: it must not call back into the looper.
    // BApplication uses it to wake Qt's event loop.
    virtual void MessageQueued();
    // Called in the looper's thread when its loop has ended, without the
    // lock. Base: deletes the looper.
    virtual void LoopEnded();

    // Takes the next message. With wait, blocks until one comes or the loop
    // is told to quit. Returns false when there is none (or quitting); the
    // caller owns *message otherwise.
    bool NextMessage(BMessage** message, BHandler** target, bool wait);
    // Dispatches one message with the lock held, then deletes it.
    void DispatchLocked(BMessage* message, BHandler* target);
    // Marks the loop as ending and wakes a waiting NextMessage.
    void StopLoop();
    bool IsQuitting() const;
    bool HasMessages() const;
    // Releases every lock level the calling thread holds; returns how many.
    int32_t UnlockAll();
    // Starts the standard loop on its own spawned thread.
    thread_id StartThread();
    // The standard loop: dispatch until quitting, then LoopEnded().
    void RunLoop();

private:
    struct Private;
    Private* fLooperState;
    static int32_t ThreadEntry(void* looper);
};
