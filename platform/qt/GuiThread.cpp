#include "platform/qt/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace gl_sp_qt {

bool on_gui_thread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void gui_post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void gui_run(std::function<void()> fn)
{
    if (on_gui_thread())
        fn();
    else
        gui_post(std::move(fn));
}

void gui_run_wait(std::function<void()> fn)
{
    if (on_gui_thread())
        fn();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn),
                                  Qt::BlockingQueuedConnection);
}

}  // namespace gl_sp_qt
