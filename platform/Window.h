#pragma once

// BWindow: a top-level native window with its own looper thread. The native
// window is the backend's (its hooks: platform/backend.h).

#include <mutex>
#include <string>
#include <vector>

#include "platform/InterfaceDefs.h"
#include "platform/Looper.h"
#include "platform/Rect.h"
#include "platform/backend.h"

class BView;

class BWindow : public BLooper {
public:
    // frame: the content area in screen coordinates (100,100,800,800 is a
    // 700 x 700 area at 100,100). The new window is locked by the calling
    // thread until Show(). Make windows on the GUI thread.
    BWindow(BRect frame, const char* title, int32_t type, uint32_t flags, uint32_t workspace = 0);
    // Deletes the child views. Runs on the GUI thread (see Quit).
    ~BWindow() override;

    // Takes ownership; runs child->AttachedToWindow() at once in the calling
    // thread, with the window locked by the caller. `before` is ignored.
    void AddChild(BView* child, BView* before = nullptr);
    // First call: releases the constructor's lock level (when the calling
    // thread holds it) and starts the window's thread. Any thread.
    void Show();
    void Hide();
    // Base: true. Runs in the window's thread for the close control.
    bool QuitRequested() override;
    // Ends the window's loop; the native window is destroyed and the BWindow
    // (with its views) deleted on the GUI thread after the window's thread
    // has ended. From another thread the caller must hold the lock; Quit()
    // releases it (do not Unlock afterwards) and returns without waiting.
    void Quit() override;
    // Untargeted messages go to KeyView()->MessageReceived, B_KEY_DOWN to
    // KeyView()->KeyDown, B_QUIT_REQUESTED to QuitRequested()/Quit(); the
    // mouse messages go to their view's MessageReceived; B_PULSE does
    // nothing here.
    void DispatchMessage(BMessage* message, BHandler* target) override;

    // (0, 0, width, height) of the content area. Any thread.
    BRect Bounds() const;
    // The title as last set. Title() is for the window's own thread (or
    // before Show); SetTitle may be called from any thread.
    const char* Title() const;
    void SetTitle(const char* title);
    // Posts B_PULSE to the window every `rate` microseconds (0: no pulse,
    // the start). Any thread.
    void SetPulseRate(bigtime_t rate);
    // What the window system shows of the content area inside `area`
    // (window coordinates, cut to the content area): `rgb` gets width *
    // height RGB triples, top row first. It is the screen's picture, so
    // anything over the window is in it. B_ERROR when the window system
    // cannot give it (a headless platform). Any thread but the GUI thread's
    // callers it waits for.
    status_t ReadContentPixels(BRect area, int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) const;
    // The first child view that is not a menu bar, or null.
    BView* KeyView() const;
    int32_t CountChildren() const;
    BView* ChildAt(int32_t index) const;

protected:
    void LoopEnded() override;

private:
    friend class BView;
    friend void gl_sp_kit::backend::window_resized(BWindow*, int, int);
    friend void gl_sp_kit::backend::window_pulsed(BWindow*);
    friend gl_sp_kit::backend::WindowNative* gl_sp_kit::backend::window_native(const BWindow*);
    struct Private;
    Private* fWindowState;
    gl_sp_kit::backend::WindowNative* fNative = nullptr;  // made and destroyed on the GUI thread

    // Guards view frames and the child list, so Frame() works from any thread.
    std::mutex& GeometryMutex() const;
    void Resized(int width, int height);  // GUI thread, from the native window
    void FinishOnGuiThread();
    void PostPulse();  // GUI thread, from the native pulse timer
};
