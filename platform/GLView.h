#pragma once

// BGLView: a view with its own OpenGL context (EGL, legacy compatibility GL)
// on a native child widget. The context may be used by any one thread at a
// time, between LockGL() and UnlockGL(). The backend implements the class
// whole (platform/backend.h).

#include "platform/View.h"

class BGLView : public BView {
public:
    // options: BGL_RGB | BGL_DOUBLE | BGL_DEPTH (| BGL_ALPHA, BGL_STENCIL).
    BGLView(BRect frame, const char* name, uint32_t resizingMode, uint32_t mode, uint32_t options);
    // Destroys surface and context; stop the threads that draw first.
    ~BGLView() override;

    // Base: nothing more; the widget and context already exist when it runs.
    void AttachedToWindow() override;
    // Excludes other threads until UnlockGL() (not recursive) and makes the
    // context current in the calling thread. Sets glViewport(0, 0, w, h) the
    // first time and whenever the surface size changed.
    void LockGL();
    // Releases the context from the calling thread, then the lock.
    void UnlockGL();
    // Call while locked.
    void SwapBuffers();
    // The size of the drawable the context draws into now, in pixels (0 x 0
    // without a context). Call while locked, after LockGL.
    void GetDrawableSize(int32_t* width, int32_t* height) const;
    // The context's GL entry point of this name, or nullptr. Any thread.
    void* GetGLProcAddress(const char* name) const;
    // Vertical blanks each SwapBuffers waits for (1 by default; 0 does not
    // wait). Takes effect at the next LockGL.
    void SetSwapInterval(int32_t interval);

    // Hooks, called in the GUI thread; they must not block. Base: nothing.
    // The window system asks for the surface's picture again (an expose, a
    // resize).
    virtual void SurfaceExposed();
    // The surface can be seen (the window is mapped and not minimised) or
    // not. Called when that changes.
    virtual void SurfaceVisibilityChanged(bool visible);

protected:
    void AttachNative() override;
    void PlaceNative(BRect windowFrame) override;

private:
    friend struct GLViewAccess;
    struct Private;
    Private* fGL;
};
