#pragma once

namespace gl_sp_qt {

// When Qt would use xcb (QT_QPA_PLATFORM unset or "xcb") and no X display
// can be opened, prints one line to stderr and exits with status 1, so that
// Qt does not abort with its own message.
void exit_if_no_display();

}  // namespace gl_sp_qt
