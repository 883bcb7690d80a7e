// BApplication on Qt: the application's messages are drained on the GUI
// thread by a custom event posted to a bridge object, one message per event,
// so Qt events interleave. A message that runs a nested Qt loop (an alert)
// keeps the next application message waiting until it returns.
//
// Contents: bridge object, construction/destruction, Run/Quit, draining,
// quit handling, window list.

#include "platform/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/Message.h"
#include "platform/OS.h"
#include "platform/Window.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/GuiThread.h"

BApplication* be_app = nullptr;

struct AppBridgeAccess {
    static void drain(BApplication* app) { app->DrainOne(); }
    // Takes and releases the queue's mutex, under which drain events are made.
    static void sync(BApplication* app) { app->HasMessages(); }
};

namespace {

const QEvent::Type kDrainEvent = QEvent::Type(QEvent::User + 0x6c5);

class AppBridge : public QObject {
public:
    explicit AppBridge(BApplication* app) : fApp(app) {}

    bool event(QEvent* e) override
    {
        // The event was made in the posting thread under the application's
        // queue mutex; take it before reading the event, since Qt's own
        // hand-over is not visible to thread checkers.
        AppBridgeAccess::sync(fApp);
        if (e->type() != kDrainEvent)
            return QObject::event(e);
        AppBridgeAccess::drain(fApp);
        return true;
    }

private:
    BApplication* fApp;
};

int qtArgc = 1;
char qtArg0[] = "gl_sp";
char* qtArgv[] = {qtArg0, nullptr};

}  // namespace

struct BApplication::Private {
    QApplication* qapp = nullptr;
    AppBridge* bridge = nullptr;
    // GUI thread only.
    bool dispatching = false;
    bool running = false;
    std::atomic<bool> quitRequested{false};

    mutable std::mutex windowsMutex;
    std::vector<BWindow*> live;  // not yet quit
    std::vector<BWindow*> all;   // not yet deleted

    void postDrain() { QCoreApplication::postEvent(bridge, new QEvent(kDrainEvent)); }
};

BApplication::BApplication(const char* signature)
    : BLooper("application"), fAppState(new Private), fSignature(signature ? signature : "")
{
    gl_sp_qt::exit_if_no_display();
    fAppState->qapp = new QApplication(qtArgc, qtArgv);
    // Quitting is the application's decision (B_QUIT_REQUESTED), never Qt's
    // when its last window (perhaps an alert) closes.
    QApplication::setQuitOnLastWindowClosed(false);
    gl_sp_qt::gui_init();
    fAppState->bridge = new AppBridge(this);
    be_app = this;
}

BApplication::~BApplication()
{
    std::vector<BWindow*> remaining;
    {
        std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
        remaining = fAppState->live;
    }
    for (BWindow* w : remaining) {
        w->Lock();
        w->QuitRequested();  // lets the window stop its threads; it quits anyway
        w->Quit();
    }
    // Windows are deleted on this thread by queued calls once their threads end.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            if (fAppState->all.empty())
                break;
        }
        if (timer.elapsed() > 10000) {
            std::fprintf(stderr, "gl_sp: a window thread did not end; leaving its window\n");
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    delete fAppState->bridge;
    gl_sp_qt::gui_shutdown();
    delete fAppState->qapp;
    if (be_app == this)
        be_app = nullptr;
    delete fAppState;
}

thread_id BApplication::Run()
{
    fAppState->running = true;
    if (!fAppState->quitRequested) {
        if (HasMessages())
            fAppState->postDrain();
        QApplication::exec();
    }
    fAppState->running = false;
    fAppState->quitRequested = false;
    // Let the windows that quit meanwhile finish and be deleted here.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            if (fAppState->all.size() == fAppState->live.size())
                break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return find_thread(nullptr);
}

void BApplication::Quit()
{
    fAppState->quitRequested = true;
    gl_sp_qt::gui_run([] { QCoreApplication::exit(0); });
}

void BApplication::MessageQueued()
{
    fAppState->postDrain();
}

void BApplication::LoopEnded() {}

// GUI thread, from the bridge event.
void BApplication::DrainOne()
{
    if (fAppState->dispatching || fAppState->quitRequested)
        return;
    BMessage* message;
    BHandler* target;
    if (!NextMessage(&message, &target, false))
        return;
    fAppState->dispatching = true;
    DispatchLocked(message, target);
    fAppState->dispatching = false;
    if (HasMessages() && !fAppState->quitRequested)
        fAppState->postDrain();
}

void BApplication::DispatchMessage(BMessage* message, BHandler* target)
{
    if (!target || target == this) {
        switch (message->what) {
            case B_QUIT_REQUESTED:
                if (AskWindowsToQuit() && QuitRequested())
                    Quit();
                return;
            case B_ABOUT_REQUESTED:
                AboutRequested();
                return;
            default:
                break;
        }
    }
    BLooper::DispatchMessage(message, target);
}

void BApplication::AboutRequested() {}

// Asks the live windows one by one; stops at the first refusal.
bool BApplication::AskWindowsToQuit()
{
    std::vector<BWindow*> asked;
    for (;;) {
        BWindow* window = nullptr;
        {
            std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
            for (BWindow* w : fAppState->live) {
                if (std::find(asked.begin(), asked.end(), w) == asked.end()) {
                    window = w;
                    break;
                }
            }
        }
        if (!window)
            return true;
        asked.push_back(window);
        window->Lock();
        if (window->QuitRequested()) {
            window->Quit();
        } else {
            window->Unlock();
            return false;
        }
    }
}

const char* BApplication::Signature() const
{
    return fSignature.c_str();
}

int32_t BApplication::CountWindows() const
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    return int32_t(fAppState->live.size());
}

BWindow* BApplication::WindowAt(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    if (index < 0 || size_t(index) >= fAppState->live.size())
        return nullptr;
    return fAppState->live[size_t(index)];
}

void BApplication::WindowCreated(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    fAppState->live.push_back(window);
    fAppState->all.push_back(window);
}

void BApplication::WindowQuitting(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    auto& v = fAppState->live;
    v.erase(std::remove(v.begin(), v.end(), window), v.end());
}

void BApplication::WindowDeleted(BWindow* window)
{
    std::lock_guard<std::mutex> lock(fAppState->windowsMutex);
    for (auto* v : {&fAppState->live, &fAppState->all})
        v->erase(std::remove(v->begin(), v->end(), window), v->end());
}
