// The Qt side of the GUI-thread queue: the one custom event type and the
// one receiver object through which every queued call reaches Qt's GUI
// thread.

#include "platform/qt/GuiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace gl_sp_qt {

namespace {

const QEvent::Type run_event_type = QEvent::Type(QEvent::User + 0x6c6);

// Runs one queued call per event it gets.
class Runner : public QObject {
public:
    bool event(QEvent* e) override
    {
        gl_sp_kit::backend::sync_with_posters();
        if (e->type() != run_event_type) return QObject::event(e);
        gl_sp_kit::backend::run_next_call();
        return true;
    }
};

Runner* runner = nullptr;  // set and cleared on the GUI thread

}  // namespace

void gui_init()
{
    if (!runner) runner = new Runner;
}

void gui_shutdown()
{
    gl_sp_kit::backend::run_all_calls();
    delete runner;
    runner = nullptr;
}

}  // namespace gl_sp_qt

// --- The backend's hooks (platform/backend.h) ---

bool gl_sp_kit::backend::on_gui_thread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void gl_sp_kit::backend::gui_wake()
{
    QCoreApplication::postEvent(gl_sp_qt::runner, new QEvent(gl_sp_qt::run_event_type));
}
