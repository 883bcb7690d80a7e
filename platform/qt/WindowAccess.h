#pragma once

// Internal access to a BWindow's native side, for the Qt code.

#include "platform/Window.h"

namespace gl_sp_qt {
class NativeWindow;
}

struct WindowAccess {
    // GUI thread.
    static gl_sp_qt::NativeWindow* native(const BWindow* window);
    static void resized(BWindow* window, int width, int height);
};
