// BWindow's native side on Qt: a top-level NativeWindow, made, shown,
// hidden and destroyed on the GUI thread (the window hooks of
// platform/backend.h).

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

#include "platform/backend.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

namespace backend = gl_sp_kit::backend;

// The QPointers turn null by themselves when their object is destroyed, so a task that runs late
// finds null and does nothing.
struct gl_sp_kit::backend::WindowNative {
    BWindow* window;
    QPointer<gl_sp_qt::NativeWindow> widget;  // GUI thread only
    QPointer<QTimer> pulse;                   // GUI thread only
};

gl_sp_qt::NativeWindow* WindowAccess::native(const BWindow* window)
{
    backend::WindowNative* native = backend::window_native(window);
    return native ? native->widget.data() : nullptr;
}

backend::WindowNative* backend::create_window(BWindow* window, BRect frame, const char* title)
{
    auto* w = new gl_sp_qt::NativeWindow(window);
    w->setWindowTitle(QString::fromUtf8(title));
    w->setGeometry(int(frame.left), int(frame.top), int(frame.Width()), int(frame.Height()));
    return new WindowNative{window, w, {}};
}

// Calls hide directly rather than through gui_run as hide_window does, so it must be called on the
// GUI thread.
void backend::hide_window_now(WindowNative* native)
{
    if (native && native->widget) native->widget->hide();
}

void backend::delete_window(WindowNative* native)
{
    if (!native) return;
    // The widget goes first and takes the pulse timer, its child, with it; if Qt has already
    // destroyed the widget, data() is null and deleting null does nothing.
    delete native->widget.data();
    delete native;
}

void backend::show_window(WindowNative* native)
{
    if (!native) return;
    gl_sp_qt::gui_run([w = native->widget] {
        if (w) w->show();
    });
}

void backend::hide_window(WindowNative* native)
{
    if (!native) return;
    gl_sp_qt::gui_run([w = native->widget] {
        if (w) w->hide();
    });
}

void backend::set_window_title(WindowNative* native, const std::string& title)
{
    if (!native) return;
    gl_sp_qt::gui_run([w = native->widget, text = QString::fromStdString(title)] {
        if (w) w->setWindowTitle(text);
    });
}

void backend::set_window_pulse(WindowNative* native, bigtime_t rate)
{
    if (!native) return;
    gl_sp_qt::gui_run([native, w = native->widget, rate] {
        // This test must come before native is touched: delete_window destroys the widget just
        // before native, so a live w means native still exists.
        if (!w) return;
        if (!native->pulse) {
            native->pulse = new QTimer(w);
            QObject::connect(native->pulse, &QTimer::timeout, w, [window = native->window] { window_pulsed(window); });
        }
        // The rate is in microseconds and QTimer takes milliseconds: 500000 gives 500, while 400
        // would give 0, a timer firing on each pass of the event loop, and is raised to 1.
        if (rate <= 0)
            native->pulse->stop();
        else
            native->pulse->start(int(std::max<bigtime_t>(1, rate / 1000)));
    });
}

status_t backend::read_window_pixels(const WindowNative* native, BRect area, int32_t* width, int32_t* height,
                                     std::vector<uint8_t>* rgb)
{
    status_t result = B_ERROR;
    gl_sp_qt::gui_run_wait([&] {
        gl_sp_qt::NativeWindow* w = native ? native->widget.data() : nullptr;
        if (!w || !w->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        // Clips the request to the window: left -10 and width 50 in a window 100 wide leave x 0
        // and width 40.
        const QRect wanted = QRect(int(area.left), int(area.top), int(area.Width()), int(area.Height()))
                                 .intersected(QRect(0, 0, w->width(), w->height()));
        QScreen* screen = w->screen();
        if (wanted.isEmpty() || !screen) return;
        const QImage image = screen->grabWindow(w->winId(), wanted.x(), wanted.y(), wanted.width(), wanted.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB888);
        // Where the screen scales its pixels the grab can be larger than asked; that, or a failed
        // grab, ends as B_ERROR with the outputs untouched.
        if (image.width() != wanted.width() || image.height() != wanted.height()) return;
        rgb->resize(size_t(image.width()) * size_t(image.height()) * 3);
        // Scan lines of a QImage are padded to four bytes, rgb is not: 5 pixels take 15 bytes here
        // but 16 in the image, hence the copy by row.
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(image.constScanLine(y), size_t(image.width()) * 3, rgb->data() + size_t(y) * image.width() * 3);
        *width = image.width();
        *height = image.height();
        result = B_OK;
    });
    return result;
}
