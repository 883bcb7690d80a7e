// BApplication's native side on Qt: the QApplication and its event loop
// (the application's hooks of platform/backend.h).

#include "platform/backend.h"

#include <QApplication>

#include <string>

#include "platform/qt/DisplayCheck.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/RuntimeDir.h"

namespace {

// Qt's command line: the program name and the platform chosen for it.
int qt_argc = 3;
char qt_arg0[] = "gl_sp";
char qt_arg1[] = "-platform";
std::string qt_platform;
char* qt_argv[] = {qt_arg0, qt_arg1, nullptr, nullptr};

QApplication* qapp = nullptr;  // GUI thread

}  // namespace

void gl_sp_kit::backend::start_application()
{
    qt_platform = gl_sp_qt::choose_platform();
    gl_sp_qt::provide_runtime_dir();
    // QApplication takes the arguments it knows out of argv: set all again.
    qt_argc = 3;
    qt_argv[0] = qt_arg0;
    qt_argv[1] = qt_arg1;
    qt_argv[2] = qt_platform.data();
    qt_argv[3] = nullptr;
    qapp = new QApplication(qt_argc, qt_argv);
    gl_sp_qt::close_display_probe();
    // Quitting is the application's decision (B_QUIT_REQUESTED), never Qt's
    // when its last window (perhaps an alert) closes.
    QApplication::setQuitOnLastWindowClosed(false);
    gl_sp_qt::gui_init();
}

void gl_sp_kit::backend::stop_application()
{
    gl_sp_qt::gui_shutdown();
    delete qapp;
    qapp = nullptr;
    gl_sp_qt::remove_runtime_dir();
}

void gl_sp_kit::backend::run_native_loop() { QApplication::exec(); }

void gl_sp_kit::backend::exit_native_loop() { QCoreApplication::exit(0); }

void gl_sp_kit::backend::process_native_events(int ms) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }
