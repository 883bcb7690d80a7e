// BWindow's native side on Qt: a top-level NativeWindow, made, shown,
// hidden and destroyed on the GUI thread.

#include "platform/Window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "platform/qt/GuiThread.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

struct BWindow::Native {
    QPointer<gl_sp_qt::NativeWindow> widget;  // GUI thread only
    QPointer<QTimer> pulse;                   // GUI thread only
};

gl_sp_qt::NativeWindow* WindowAccess::native(const BWindow* window)
{
    return window->fNative ? window->fNative->widget.data() : nullptr;
}

void WindowAccess::resized(BWindow* window, int width, int height) { window->Resized(width, height); }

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
    if (fNative && fNative->widget) fNative->widget->hide();
}

void BWindow::DeleteNative()
{
    if (!fNative) return;
    // Deleting the widget also deletes the pulse timer, its child, and clears the QPointer copies
    // held by queued calls, so those find null and do nothing. It must come before Native is
    // freed, since SetNativePulse's queued call relies on the widget to tell whether Native still
    // exists.
    delete fNative->widget.data();
    delete fNative;
    fNative = nullptr;
}

void BWindow::ShowNative()
{
    // CreateNative must have run, as fNative is read here without a check. The QPointer is copied
    // so that the call doesn't need Native when it runs.
    gl_sp_qt::gui_run([w = fNative->widget] {
        if (w) w->show();
    });
}

void BWindow::HideNative()
{
    gl_sp_qt::gui_run([w = fNative->widget] {
        if (w) w->hide();
    });
}

void BWindow::SetNativeTitle(const std::string& title)
{
    gl_sp_qt::gui_run([w = fNative->widget, text = QString::fromStdString(title)] {
        if (w) w->setWindowTitle(text);
    });
}

void BWindow::SetNativePulse(bigtime_t rate)
{
    gl_sp_qt::gui_run([this, native = fNative, w = fNative->widget, rate] {
        if (!w) return;
        if (!native->pulse) {
            native->pulse = new QTimer(w);
            QObject::connect(native->pulse, &QTimer::timeout, w, [this] { PostPulse(); });
        }
        // The rate is in microseconds and QTimer takes milliseconds: 500000 gives 500. A rate of
        // 500 would divide to 0, which fires on every pass of the event loop, so 1 is the least.
        if (rate <= 0)
            native->pulse->stop();
        else
            native->pulse->start(int(std::max<bigtime_t>(1, rate / 1000)));
    });
}

// Reads the pixels back from the screen, clipped to the widget: an area 50 wide starting at -10
// yields 40 columns from 0. On failure it returns B_ERROR and leaves the outputs untouched.
status_t BWindow::ReadContentPixels(BRect area, int32_t* width, int32_t* height, std::vector<uint8_t>* rgb) const
{
    status_t result = B_ERROR;
    gl_sp_qt::gui_run_wait([&] {
        gl_sp_qt::NativeWindow* w = fNative ? fNative->widget.data() : nullptr;
        if (!w || !w->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        const QRect wanted = QRect(int(area.left), int(area.top), int(area.Width()), int(area.Height()))
                                 .intersected(QRect(0, 0, w->width(), w->height()));
        QScreen* screen = w->screen();
        if (wanted.isEmpty() || !screen) return;
        const QImage image = screen->grabWindow(w->winId(), wanted.x(), wanted.y(), wanted.width(), wanted.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB888);
        // A grab on a scaled display can have more pixels than asked for; such a size mismatch
        // counts as failure.
        if (image.width() != wanted.width() || image.height() != wanted.height()) return;
        rgb->resize(size_t(image.width()) * size_t(image.height()) * 3);
        // QImage pads each row to a multiple of 4 bytes, so rows are copied singly into the packed
        // result: 5 pixels take 15 bytes of a 16-byte row.
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(image.constScanLine(y), size_t(image.width()) * 3, rgb->data() + size_t(y) * image.width() * 3);
        *width = image.width();
        *height = image.height();
        result = B_OK;
    });
    return result;
}
