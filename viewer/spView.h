#pragma once

// spView: the OpenGL view of the field scene, the window's only drawing
// surface. It sets the GL state when it is attached and then starts its render
// loop (viewer/render_loop.h: the threads, the spin state and the flags, and
// how they are shared); commands arrive through MessageReceived and KeyDown in
// the window's thread and change the loop's rates and flags and the display
// settings.

#include "viewer/probe_click.h"
#include "viewer/drag_gesture.h"
#include "viewer/render_loop.h"
#include "viewer/shown_state.h"

#include "platform/GLView.h"

#include <cstdint>

class BMessage;

class spView : public BGLView {
public:
    explicit spView(BRect frame);
    ~spView() override;

    // The message codes of viewer/commands.h; others go to the base.
    void MessageReceived(BMessage* message) override;
    // Sets the GL state and starts the render loop. Runs in the thread that
    // adds the view, with the window locked.
    void AttachedToWindow() override;
    // One-byte key events only; the key table is in spView_commands.cpp.
    void KeyDown(const char* bytes, int32_t numBytes) override;

    // Advances the three angles by one frame's spin. Drawing thread only.
    void SpinCalc();
    // Stops both threads and waits for them. Called with the window locked.
    void ExitThreads();
    // Renders one frame at the current angles without advancing them.
    void Display();

    // The window system asks for the picture again: the loop repaints.
    void SurfaceExposed() override;
    // Hidden, the loop pauses; shown, it resumes at once.
    void SurfaceVisibilityChanged(bool visible) override;

    render_loop& loop() { return loop_; }
    const render_loop& loop() const { return loop_; }

private:
    // Wakes the drawing thread when a command's handling ends, if the
    // command changed what the picture shows, so that its effect is in the
    // next frame; a command that changed nothing draws no frame. (The view
    // controls wake the loop themselves when they change the camera.)
    struct wake_after {
        render_loop& loop;
        const shown_state before = shown_state::of(loop);
        ~wake_after()
        {
            if (shown_state::of(loop) != before) loop.wake();
        }
    };

    // A left-button drag turns the scene (window's thread): a trackball
    // turn, or the fixed-axis turn of the angles; a click without motion
    // turns nothing and is a click: a probe, a pin (Shift) or a seed (Ctrl).
    void MouseMessage(BMessage* message);
    // A left click at (x, y), view coordinates: nothing yet, the place for
    // picking a point.
    drag_gesture drag_;
    float carry_x_ = 0.0f, carry_y_ = 0.0f;  // fixed-axis degrees not yet handed on
    int32_t press_modifiers_ = 0;            // the keys held when the button went down

    // A click without a drag picks the point under it (viewer/probe_click.h).
    void Click(float x, float y, int32_t modifiers);
    probe_picker picker_;
    // Tells the window that the probe, the pins or the seeds changed.
    void PostProbesChanged();
    bool seed_armed_ = false;  // Lines > Seed Line at Next Click

    // Marks the menu item named as a continuous-run message's source, if it
    // really is one of this window's menu items.
    void MarkSource(BMessage* message, bool marked);

    render_loop loop_;
};
