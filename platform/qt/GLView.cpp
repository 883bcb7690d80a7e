// BGLView: a GLWidget for the window and an EGL context for drawing.

#include "platform/GLView.h"

#include <QGuiApplication>
#include <QPointer>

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
};

struct GLViewAccess {
    static QWidget* widget(BGLView* view) { return view->fGL->widget; }
};

QWidget* gl_view_widget(BGLView* view)
{
    return GLViewAccess::widget(view);
}

BGLView::BGLView(BRect frame, const char* name, uint32_t resizingMode, uint32_t /*mode*/,
                 uint32_t options)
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
        if (!window)
            return;
        auto* widget = new gl_sp_qt::GLWidget(window, Window());
        fGL->widget = widget;
        window->setFocusTarget(widget);
        const BRect frame = Frame();
        widget->setGeometry(0, 0, int(frame.Width()), int(frame.Height()));
        widget->show();

        void* x11Display = nullptr;
        unsigned long xWindow = 0;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
                x11Display = x11->display();
            xWindow = static_cast<unsigned long>(widget->winId());
        }
        std::string error;
        fGL->context = gl_sp_egl::view_context::create(
            x11Display, xWindow, {int(frame.Width()), int(frame.Height())}, fGL->options, error);
        if (!fGL->context)
            std::fprintf(stderr, "gl_sp: no OpenGL context for view \"%s\": %s\n", Name(),
                         error.c_str());
    });
}

void BGLView::PlaceNative(BRect frame)
{
    gui_run([w = fGL->widget, frame] {
        if (w)
            w->setGeometry(int(frame.left), int(frame.top), int(frame.Width()),
                           int(frame.Height()));
    });
}

void BGLView::AttachedToWindow() {}

void BGLView::LockGL()
{
    fGL->mutex.lock();
    if (fGL->context) {
        const BRect frame = Frame();
        fGL->context->make_current({int(frame.Width()), int(frame.Height())});
    }
}

void BGLView::UnlockGL()
{
    if (fGL->context)
        fGL->context->release();
    fGL->mutex.unlock();
}

void BGLView::SwapBuffers()
{
    if (fGL->context)
        fGL->context->swap_buffers();
}
