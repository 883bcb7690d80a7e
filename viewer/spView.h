#pragma once

// spView: the OpenGL view of the field scene. It holds the spin state, sets
// the GL state when it is attached to its window, and runs two threads: the
// drawing thread, which renders frame after frame, and the calculation thread,
// which only answers the drawing thread's semaphore handshake. Commands arrive
// through MessageReceived and KeyDown in the window's thread.
//
// The spin rates and flags are written by the window's thread and read by the
// drawing thread without a lock: each is an atomic read and written whole with
// relaxed ordering. The angles belong to the drawing thread alone.

#include "platform/GLView.h"
#include "platform/OS.h"

#include <atomic>
#include <cstdint>

class BMessage;

// The handshake semaphores, made by the view's constructor and kept until the
// process ends.
extern sem_id read_board_sem;
extern sem_id write_board_sem;

class spView : public BGLView {
public:
    explicit spView(BRect frame);
    ~spView() override;

    void MessageReceived(BMessage* message) override;
    // Sets the GL state and starts the calculation and drawing threads. Runs
    // in the thread that adds the view, with the window locked.
    void AttachedToWindow() override;
    // One-byte key events only; the key table is in spView_commands.cpp.
    void KeyDown(const char* bytes, int32_t numBytes) override;

    // Advances the three angles by one frame's spin. Drawing thread only.
    void SpinCalc();
    // Draws one frame of the field scene into the locked context.
    void DrawFrame();
    // Stops both threads and waits for them, giving up every level of the
    // window lock that the calling thread holds while it waits and taking
    // them back afterwards.
    void ExitThreads();
    // Renders one frame at the current angles without advancing them.
    void Display();

    std::atomic<bool> continuousFlag;  // every frame ends with a handshake
    std::atomic<bool> stepFlag;        // one handshake is requested
    std::atomic<bool> exitFlag;        // both threads leave their loops
    thread_id drawThreadId;
    thread_id calcThreadId;
    std::atomic<float> xSpin;  // spin rates: 0, +1 or -1
    std::atomic<float> ySpin;
    std::atomic<float> zSpin;
    int32_t xAngle;  // whole degrees, within -359 .. 359
    int32_t yAngle;
    int32_t zAngle;

private:
    // Marks the menu item named as a 'CRUN' message's source, if it really is
    // one of this window's menu items.
    void MarkSource(BMessage* message, bool marked);
};

int32_t drawThread(spView* view);
int32_t calcThread(spView* view);
