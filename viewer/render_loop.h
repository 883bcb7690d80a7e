#pragma once

// render_loop: the view's two threads and the state they share.
//
// How the loop works. Once the view is attached and its GL state set, start()
// spawns the calculation thread and then the drawing thread. The drawing
// thread (drawThread) repeats one pass until exitFlag is set: SpinCalc
// advances each angle by twice its spin rate (2 degrees per frame about a
// spinning axis, wrapping within -359 .. 359), Display draws the frame at
// those angles between LockGL and UnlockGL and swaps the buffers, and then the
// pass is paced. In handshake mode (continuousFlag or stepFlag set) it tries
// once to take read_board_sem, waiting at most handshake_timeout; a time-out
// only means the next frame comes before the next try, a success clears
// stepFlag and gives back write_board_sem. Otherwise, while some rate is not
// 0 the next frame follows at once; when nothing moves the thread sleeps
// idle_sleep (half a second), so a changed setting shows within about that.
// The calculation thread (calcThread) computes nothing: it waits without limit
// on write_board_sem and answers with read_board_sem, so that each handshake
// the drawing thread completes is answered again. write_board_sem starts at 1
// and read_board_sem at 0, so the first answer is ready at once; stepFlag
// starts set, so the first frames end with a handshake until one succeeds.
// ExitThreads sets exitFlag, releases write_board_sem (waking the calculation
// thread) and read_board_sem, gives up every level of the window lock the
// calling thread holds, waits for the drawing thread and then the calculation
// thread, and takes the lock levels back. The drawing thread ends after its
// current pass, a pending idle sleep included.
//
// Who writes what, on which thread. The spin rates, continuousFlag and
// stepFlag are written by the window's thread (the view's commands); exitFlag
// by the window's thread (Escape) and by ExitThreads in whichever thread calls
// it; the drawing thread reads them all and clears stepFlag after a
// handshake, and the calculation thread reads exitFlag. The display settings
// (render/display_settings.h) follow the same rule: written by the window's
// thread, read by the drawing thread while it draws. Each is one atomic value
// read and written whole with relaxed ordering: no order between them is
// relied on, and a frame may see part of a run of changes, never a torn
// value. The angles belong to the drawing thread alone. The GL context is
// used by the attaching thread only before start(), and from then on only by
// the drawing thread, inside Display. The thread ids are written by start()
// in the attaching thread and only read afterwards. The two semaphores are
// made with the loop and, like the platform's thread records, last until the
// process ends; the view is made once per run.

#include "platform/OS.h"

#include <atomic>
#include <cstdint>

class BGLView;

class render_loop {
public:
    // How long a handshake try waits for read_board_sem, in microseconds.
    static constexpr bigtime_t handshake_timeout = 100;
    // The sleep after a frame while nothing moves, in microseconds.
    static constexpr bigtime_t idle_sleep = 500000;

    // `surface` is the GL view the frames are drawn into and whose window
    // lock ExitThreads gives up while it waits. Makes the two semaphores; no
    // thread starts and no GL call is made.
    explicit render_loop(BGLView& surface);
    render_loop(const render_loop&) = delete;
    render_loop& operator=(const render_loop&) = delete;

    // Spawns and resumes calcThread, then drawThread, at normal priority.
    // Called once, after the GL state is set, in the thread that attaches the
    // view.
    void start();

    // Advances the three angles by one frame's spin. Drawing thread only.
    void SpinCalc();
    // Renders one frame at the current angles without advancing them, between
    // LockGL and UnlockGL, and swaps the buffers.
    void Display();
    // Stops both threads and waits until they have ended (see above).
    void ExitThreads();

    std::atomic<bool> continuousFlag{false};  // every frame ends with a handshake try
    std::atomic<bool> stepFlag{true};         // a handshake is requested
    std::atomic<bool> exitFlag{false};        // both threads leave their loops
    thread_id drawThreadId = 0;
    thread_id calcThreadId = 0;
    std::atomic<float> xSpin{1.0f};  // spin rates: only 0, +1 and -1 are stored
    std::atomic<float> ySpin{1.0f};
    std::atomic<float> zSpin{0.0f};
    int32_t xAngle = 0;  // whole degrees, within -359 .. 359
    int32_t yAngle = 0;
    int32_t zAngle = 0;
    sem_id read_board_sem;   // count 0, "read": the calculation thread's answer
    sem_id write_board_sem;  // count 1, "write": the drawing thread's request

private:
    // The thread bodies; each returns 1 once exitFlag is seen.
    int32_t drawThread();
    int32_t calcThread();

    // The pacing after a frame: a handshake try, the next frame at once, or
    // the idle sleep.
    void pace();
    bool handshake_requested() const;
    void try_handshake();
    bool spinning() const;

    BGLView& surface_;
};
