// BWindow's native side on Qt: a top-level NativeWindow, made, shown,
// hidden and destroyed on the GUI thread.

#include "platform/Window.h"

#include <QPointer>
#include <QString>

#include "platform/qt/GuiThread.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

struct BWindow::Native {
    QPointer<gl_sp_qt::NativeWindow> widget;  // GUI thread only
};

gl_sp_qt::NativeWindow* WindowAccess::native(const BWindow* window)
{
    return window->fNative ? window->fNative->widget.data() : nullptr;
}

void WindowAccess::resized(BWindow* window, int width, int height)
{
    window->Resized(width, height);
}

void BWindow::CreateNative(BRect frame)
{
    auto* w = new gl_sp_qt::NativeWindow(this);
    w->setWindowTitle(QString::fromUtf8(Title()));
    w->setGeometry(int(frame.left), int(frame.top), int(frame.Width()), int(frame.Height()));
    fNative = new Native;
    fNative->widget = w;
}

void BWindow::HideNativeNow()
{
    if (fNative && fNative->widget)
        fNative->widget->hide();
}

void BWindow::DeleteNative()
{
    if (!fNative)
        return;
    delete fNative->widget.data();
    delete fNative;
    fNative = nullptr;
}

void BWindow::ShowNative()
{
    gl_sp_qt::gui_run([w = fNative->widget] {
        if (w)
            w->show();
    });
}

void BWindow::HideNative()
{
    gl_sp_qt::gui_run([w = fNative->widget] {
        if (w)
            w->hide();
    });
}
