#pragma once

namespace gl_sp_qt {

// Qt's runtime folder. Qt wants XDG_RUNTIME_DIR (the login session sets it);
// without it Qt warns on standard error on every start and makes a shared
// /tmp/runtime-USER that stays. So when it is not set (or empty), the
// application gets a private folder of its own: made with mode 700 before Qt
// starts, named in XDG_RUNTIME_DIR, and removed with what it holds when the
// application stops, when the process exits, and when SIGINT, SIGTERM or
// SIGHUP end it (after the handler that was there before, which then runs as
// it did; a signal the process ignores stays ignored). A folder the
// environment names is left alone.
//
// GUI thread, around the QApplication's life.
void provide_runtime_dir();
void remove_runtime_dir();

}  // namespace gl_sp_qt
