// BGLView: a GLWidget for the window and an EGL context for drawing.

#include "platform/GLView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <atomic>

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/Window.h"
#include "platform/egl/view_context.h"
#include "platform/qt/GLViewWidget.h"
#include "platform/qt/GLWidget.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

using gl_sp_qt::gui_run;
using gl_sp_qt::gui_run_wait;

struct BGLView::Private {
    uint32_t options;
    std::mutex mutex;  // held between LockGL and UnlockGL
    std::unique_ptr<gl_sp_egl::view_context> context;
    QPointer<gl_sp_qt::GLWidget> widget;  // GUI thread only
    // The largest drawable the GL takes, found when the context is made
    // (before any other thread draws); 0 x 0: no limit known.
    gl_sp_egl::drawable_size max_size;
    std::atomic<int32_t> swap_interval{1};
    int32_t applied_swap_interval = -1;  // with mutex held
};

namespace {

// A drawable no larger than the GL takes: a larger one crashes the software
// renderer's threads.
gl_sp_egl::drawable_size clamp_size(gl_sp_egl::drawable_size size, gl_sp_egl::drawable_size max)
{
    if (max.width > 0) size.width = std::min(size.width, max.width);
    if (max.height > 0) size.height = std::min(size.height, max.height);
    return size;
}

// The widget's place for a view frame (window coordinates): the frame, or,
// where it is larger than the GL takes, the largest drawable centred on it.
QRect widget_rect(BRect frame, gl_sp_egl::drawable_size max)
{
    const gl_sp_egl::drawable_size full{int(frame.Width()), int(frame.Height())};
    const gl_sp_egl::drawable_size size = clamp_size(full, max);
    return QRect(int(frame.left) + (full.width - size.width) / 2, int(frame.top) + (full.height - size.height) / 2,
                 size.width, size.height);
}

}  // namespace

namespace gl_sp_qt {

// Watches the view's native window and its top-level window for what the
// view's hooks report: exposes, and whether the surface can be seen.
class GLViewWatcher : public QObject {
public:
    GLViewWatcher(BGLView* view, QWindow* surface, QWindow* top)
        : QObject(surface), view_(view), surface_(surface), top_(top)
    {
        surface->installEventFilter(this);
        if (top && top != surface) top->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Resize: break;
        default: return QObject::eventFilter(watched, event);
        }
        const bool visible = can_be_seen();
        if (visible != visible_) {
            visible_ = visible;
            view_->SurfaceVisibilityChanged(visible);
        }
        if (visible && (event->type() == QEvent::Expose || event->type() == QEvent::Resize)) view_->SurfaceExposed();
        return QObject::eventFilter(watched, event);
    }

private:
    bool can_be_seen() const
    {
        if (!surface_->isVisible()) return false;
        if (top_ && (!top_->isExposed() || (top_->windowStates() & Qt::WindowMinimized))) return false;
        return surface_->isExposed() || !top_;
    }

    BGLView* view_;
    QWindow* surface_;
    QPointer<QWindow> top_;
    bool visible_ = true;  // as last reported; the view starts out drawing
};

}  // namespace gl_sp_qt

struct GLViewAccess {
    static QWidget* widget(BGLView* view) { return view->fGL->widget; }
};

QWidget* gl_view_widget(BGLView* view) { return GLViewAccess::widget(view); }

BGLView::BGLView(BRect frame, const char* name, uint32_t resizingMode, uint32_t /*mode*/, uint32_t options)
    : BView(frame, name, resizingMode, 0), fGL(new Private)
{
    fGL->options = options;
}

BGLView::~BGLView()
{
    {
        std::lock_guard<std::mutex> lock(fGL->mutex);
        fGL->context.reset();  // before its X window goes away
    }
    gui_run([w = fGL->widget] { delete w.data(); });
    delete fGL;
}

void BGLView::AttachNative()
{
    gui_run_wait([this] {
        gl_sp_qt::NativeWindow* window = WindowAccess::native(Window());
        if (!window) return;
        auto* widget = new gl_sp_qt::GLWidget(window, Window());
        fGL->widget = widget;
        window->setFocusTarget(widget);
        const BRect frame = Frame();
        widget->setGeometry(0, 0, int(frame.Width()), int(frame.Height()));
        widget->show();

        void* x11Display = nullptr;
        unsigned long xWindow = 0;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) x11Display = x11->display();
            xWindow = static_cast<unsigned long>(widget->winId());
        }
        std::string error;
        fGL->context = gl_sp_egl::view_context::create(x11Display, xWindow, {1, 1}, fGL->options, error);
        if (!fGL->context) {
            std::fprintf(stderr, "gl_sp: no OpenGL context for view \"%s\": %s\n", Name(), error.c_str());
            return;
        }
        // The limits need the context current; nobody else draws yet.
        if (fGL->context->make_current({1, 1})) {
            fGL->max_size = fGL->context->max_viewport_size();
            if (!xWindow) fGL->max_size = clamp_size(fGL->max_size, fGL->context->max_pbuffer_size());
            fGL->context->release();
        }
        widget->setGeometry(widget_rect(BRect(0, 0, frame.Width(), frame.Height()), fGL->max_size));
        if (QWindow* surface = widget->windowHandle())
            new gl_sp_qt::GLViewWatcher(this, surface, window->windowHandle());
    });
}

void BGLView::PlaceNative(BRect frame)
{
    gui_run([w = fGL->widget, frame, max = fGL->max_size] {
        if (w) w->setGeometry(widget_rect(frame, max));
    });
}

void BGLView::AttachedToWindow() {}

void BGLView::SurfaceExposed() {}

void BGLView::SurfaceVisibilityChanged(bool) {}

void BGLView::LockGL()
{
    fGL->mutex.lock();
    if (fGL->context) {
        const int32_t interval = fGL->swap_interval.load(std::memory_order_relaxed);
        if (interval != fGL->applied_swap_interval) {
            fGL->context->set_swap_interval(interval);
            fGL->applied_swap_interval = interval;
        }
        const BRect frame = Frame();
        fGL->context->make_current(clamp_size({int(frame.Width()), int(frame.Height())}, fGL->max_size));
    }
}

void BGLView::GetDrawableSize(int32_t* width, int32_t* height) const
{
    const gl_sp_egl::drawable_size size = fGL->context ? fGL->context->drawable() : gl_sp_egl::drawable_size{};
    if (width) *width = size.width;
    if (height) *height = size.height;
}

void* BGLView::GetGLProcAddress(const char* name) const { return fGL->context ? fGL->context->proc(name) : nullptr; }

void BGLView::SetSwapInterval(int32_t interval) { fGL->swap_interval.store(interval, std::memory_order_relaxed); }

void BGLView::UnlockGL()
{
    if (fGL->context) fGL->context->release();
    fGL->mutex.unlock();
}

void BGLView::SwapBuffers()
{
    if (fGL->context) fGL->context->swap_buffers();
}
