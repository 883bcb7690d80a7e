// BWindow: the child views, the window's looper thread, quitting (the window
// is deleted on the GUI thread after its thread ended), dispatch and
// geometry. The native window is the backend's (platform/backend.h).

#include "platform/Window.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GuiThread.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "platform/View.h"

namespace backend = gl_sp_kit::backend;
using gl_sp_kit::gui_post;
using gl_sp_kit::gui_run_wait;

// Runs a window across two threads. The constructor has the native window made on the GUI thread
// and holds the looper lock until the first Show, which starts the window's thread; that thread
// dispatches messages, while resizes arrive on the GUI thread. The mutex here guards the size and
// child list that both sides use. Quit ends the loop, and the deletion is then posted to the GUI
// thread, by LoopEnded or, if no thread ever ran, by Quit itself.
struct BWindow::Private {
    std::string title;
    mutable std::mutex geometryMutex;
    int width = 0, height = 0;     // content size, under geometryMutex
    std::vector<BView*> children;  // under geometryMutex
    std::atomic<bool> started{false};
    std::atomic<bool> quitting{false};
};

BWindow::BWindow(BRect frame, const char* title, int32_t /*type*/, uint32_t /*flags*/, uint32_t /*workspace*/)
    : BLooper(title), fWindowState(new Private)
{
    fWindowState->title = title ? title : "";
    fWindowState->width = int(frame.Width());
    fWindowState->height = int(frame.Height());
    Lock();  // released by Show()
    gui_run_wait([this, frame] { fNative = backend::create_window(this, frame, Title()); });
    if (be_app) be_app->WindowCreated(this);
}

BWindow::~BWindow()
{
    std::vector<BView*> children;
    {
        std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
        // Emptying the list under the mutex and deleting afterwards keeps view destructors from
        // running with the mutex held; it is not recursive.
        children.swap(fWindowState->children);
    }
    backend::hide_window_now(fNative);
    // The views go before the native window, so it still exists while their destructors run.
    for (BView* child : children) delete child;
    backend::delete_window(fNative);
    fNative = nullptr;
    if (be_app) be_app->WindowDeleted(this);
    delete fWindowState;
}

std::mutex& BWindow::GeometryMutex() const { return fWindowState->geometryMutex; }

void BWindow::AddChild(BView* child, BView* /*before*/)
{
    // A null child, or one that already has a parent or window, is ignored and stays the caller's.
    if (!child || child->fParent || child->fWindow) return;
    {
        std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
        fWindowState->children.push_back(child);
    }
    // The geometry mutex is released by now: Attach leads to the child's AttachedToWindow, which
    // may call Bounds() or ChildAt() and would deadlock on it.
    Lock();
    child->Attach(this);
    Unlock();
}

int32_t BWindow::CountChildren() const
{
    std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
    return int32_t(fWindowState->children.size());
}

BView* BWindow::ChildAt(int32_t index) const
{
    std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
    if (index < 0 || size_t(index) >= fWindowState->children.size()) return nullptr;
    return fWindowState->children[size_t(index)];
}

BView* BWindow::KeyView() const
{
    std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
    for (BView* child : fWindowState->children) {
        // With a menu bar added first and a view second, the view is returned; with only a menu
        // bar, null.
        if (!dynamic_cast<BMenuBar*>(child)) return child;
    }
    return nullptr;
}

void BWindow::Show()
{
    // The exchange lets just one call unlock and start the thread; later calls only show the
    // native window.
    if (!fWindowState->started.exchange(true)) {
        if (IsLocked()) Unlock();  // the level the constructor took
        StartThread();
    }
    backend::show_window(fNative);
}

void BWindow::Hide() { backend::hide_window(fNative); }

bool BWindow::QuitRequested() { return true; }

void BWindow::Quit()
{
    // A negative Thread() means the loop was never started, so the caller cannot be the window's
    // own thread.
    const bool own = Thread() >= 0 && Thread() == find_thread(nullptr);
    if (fWindowState->quitting.exchange(true)) {
        // A repeated Quit from another thread still gives up the caller's lock, as the first one
        // does.
        if (!own) UnlockAll();
        return;
    }
    if (be_app) be_app->WindowQuitting(this);
    // Read before StopLoop, because a running window may already be deleted when that returns.
    const bool running = Thread() >= 0;
    if (!own) UnlockAll();
    // Nothing of the window may be touched after this: its thread can end
    // and the GUI thread delete it.
    StopLoop();
    if (!running) gui_post([this] { FinishOnGuiThread(); });
    // Otherwise LoopEnded(), at the end of the window's thread, does it.
}

void BWindow::LoopEnded()
{
    gui_post([this] { FinishOnGuiThread(); });
}

void BWindow::FinishOnGuiThread()
{
    // The post comes from the thread that is ending, so waiting here keeps the window alive until
    // that thread is done with it. A window never shown has no thread to wait for.
    if (Thread() >= 0) wait_for_thread(Thread(), nullptr);  // it is returning right now
    delete this;
}

void BWindow::DispatchMessage(BMessage* message, BHandler* target)
{
    if (message->what == B_KEY_DOWN) {
        BView* view = dynamic_cast<BView*>(target);
        // A target that is null or not a view falls back to the key view; without a view or a
        // "bytes" field the key is dropped.
        if (!view) view = KeyView();
        const void* bytes = nullptr;
        size_t size = 0;
        if (view && message->FindBytes("bytes", &bytes, &size) == B_OK)
            view->KeyDown(static_cast<const char*>(bytes), int32_t(size));
        return;
    }
    // Must come before the untargeted path below, which would hand each pulse to the key view. A
    // pulse aimed at another handler is still delivered.
    if (message->what == B_PULSE && (!target || target == this)) return;
    if (!target || target == this) {
        if (message->what == B_QUIT_REQUESTED) {
            // Quit runs in the window's own thread here, so the loop ends after this message;
            // nothing may follow it but the return.
            if (QuitRequested()) Quit();
            return;
        }
        // Only a null target tries the key view first; a message aimed at the window itself goes
        // straight to its own MessageReceived.
        if (!target) {
            if (BView* view = KeyView()) {
                view->MessageReceived(message);
                return;
            }
        }
        MessageReceived(message);
        return;
    }
    target->MessageReceived(message);
}

BRect BWindow::Bounds() const
{
    std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
    return BRect(0, 0, float(fWindowState->width), float(fWindowState->height));
}

const char* BWindow::Title() const { return fWindowState->title.c_str(); }

void BWindow::SetTitle(const char* title)
{
    std::string text = title ? title : "";
    {
        std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
        if (text == fWindowState->title) return;
        fWindowState->title = text;
    }
    backend::set_window_title(fNative, text);
}

void BWindow::PostPulse()
{
    if (!fWindowState->quitting) PostMessage(B_PULSE);
}

void BWindow::SetPulseRate(bigtime_t rate) { backend::set_window_pulse(fNative, rate < 0 ? 0 : rate); }

status_t BWindow::ReadContentPixels(BRect area, int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) const
{
    return backend::read_window_pixels(fNative, area, width, height, rgb);
}

// GUI thread, from the native window's resize event.
void BWindow::Resized(int width, int height)
{
    std::vector<BView*> children;
    {
        std::lock_guard<std::mutex> lock(fWindowState->geometryMutex);
        // The differences are taken before the stored size is overwritten: from 700 x 700 to 800 x
        // 650, dw is 100 and dh is -50.
        const float dw = float(width - fWindowState->width);
        const float dh = float(height - fWindowState->height);
        fWindowState->width = width;
        fWindowState->height = height;
        if (dw != 0 || dh != 0) {
            for (BView* child : fWindowState->children) child->ParentResized(dw, dh);
        }
        // Copied so that PlaceAll, which moves native parts, runs without the mutex. It runs even
        // when the size is unchanged.
        children = fWindowState->children;
    }
    for (BView* child : children) child->PlaceAll(0, 0);
}

// --- The kit's entries for the backend ---

void gl_sp_kit::backend::window_resized(BWindow* window, int width, int height) { window->Resized(width, height); }

void gl_sp_kit::backend::window_pulsed(BWindow* window) { window->PostPulse(); }

gl_sp_kit::backend::WindowNative* gl_sp_kit::backend::window_native(const BWindow* window) { return window->fNative; }
