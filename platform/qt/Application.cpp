// BApplication's native side on Qt: the QApplication and its event loop.

#include "platform/Application.h"

#include <QApplication>

#include "platform/qt/DisplayCheck.h"
#include "platform/qt/GuiThread.h"

namespace {

int qt_argc = 1;
char qt_arg0[] = "gl_sp";
char* qt_argv[] = {qt_arg0, nullptr};

QApplication* qapp = nullptr;  // GUI thread

}  // namespace

void BApplication::StartNative()
{
    gl_sp_qt::exit_if_no_display();
    qapp = new QApplication(qt_argc, qt_argv);
    // Quitting is the application's decision (B_QUIT_REQUESTED), never Qt's
    // when its last window (perhaps an alert) closes.
    QApplication::setQuitOnLastWindowClosed(false);
    gl_sp_qt::gui_init();
}

void BApplication::StopNative()
{
    gl_sp_qt::gui_shutdown();
    delete qapp;
    qapp = nullptr;
}

void BApplication::RunNativeLoop()
{
    QApplication::exec();
}

void BApplication::ExitNativeLoop()
{
    QCoreApplication::exit(0);
}

void BApplication::ProcessNativeEvents(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}
