#include "platform/qt/GuiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <deque>
#include <future>
#include <mutex>

namespace gl_sp_qt {

namespace {

const QEvent::Type kRunEvent = QEvent::Type(QEvent::User + 0x6c6);

std::mutex queueMutex;
std::deque<std::function<void()>> queue;  // under queueMutex

// Runs one queued call per event it gets.
class Runner : public QObject {
public:
    bool event(QEvent* e) override
    {
        std::function<void()> fn;
        {
            // Taken before looking at the event: the posting thread made it
            // under this mutex, and Qt's own hand-over is not visible to
            // thread checkers.
            std::lock_guard<std::mutex> lock(queueMutex);
            if (e->type() != kRunEvent)
                return QObject::event(e);
            if (queue.empty())
                return true;
            fn = std::move(queue.front());
            queue.pop_front();
        }
        fn();
        return true;
    }
};

Runner* runner = nullptr;  // set and cleared on the GUI thread

}  // namespace

void gui_init()
{
    if (!runner)
        runner = new Runner;
}

void gui_shutdown()
{
    // Run what is still queued, so nothing queued for a window is lost.
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (queue.empty())
                break;
            fn = std::move(queue.front());
            queue.pop_front();
        }
        fn();
    }
    delete runner;
    runner = nullptr;
}

bool on_gui_thread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void gui_post(std::function<void()> fn)
{
    QEvent* wake;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(std::move(fn));
        wake = new QEvent(kRunEvent);
    }
    QCoreApplication::postEvent(runner, wake);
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
    if (on_gui_thread()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    gui_post([&] {
        fn();
        done.set_value();
    });
    ran.wait();
}

}  // namespace gl_sp_qt
