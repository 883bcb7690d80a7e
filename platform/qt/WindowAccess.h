#pragma once

// A BWindow's Qt widget, for the Qt code (its views and menus, and the
// tests' kit helpers).

#include "platform/Window.h"

namespace gl_sp_qt {
class NativeWindow;
}

struct WindowAccess {
    // GUI thread.
    static gl_sp_qt::NativeWindow* native(const BWindow* window);
};
