/*
 * Passes a top-level window's events to its BWindow: close requests and keys as posted messages,
 * sizes as a direct backend call. It also remembers which widget should regain the keyboard focus.
 */
#include "platform/qt/NativeWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/qt/KeyEvents.h"
#include "platform/backend.h"

namespace gl_sp_qt {

NativeWindow::NativeWindow(BWindow* owner) : QWidget(nullptr), fOwner(owner) { setFocusPolicy(Qt::StrongFocus); }

void NativeWindow::setFocusTarget(QWidget* widget)
{
    // The first widget wins. The QPointer clears itself when that widget is destroyed, so another
    // can then be set.
    if (!fFocusTarget) fFocusTarget = widget;
}

void NativeWindow::restoreFocus()
{
    QWidget* target = fFocusTarget ? fFocusTarget.data() : this;
    target->setFocus(Qt::OtherFocusReason);
}

void NativeWindow::closeEvent(QCloseEvent* event)
{
    // Without this Qt would hide the window before the looper has answered.
    event->ignore();
    fOwner->PostMessage(B_QUIT_REQUESTED);
}

void NativeWindow::keyPressEvent(QKeyEvent* event)
{
    if (post_key_down(fOwner, event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void NativeWindow::resizeEvent(QResizeEvent* event)
{
    gl_sp_kit::backend::window_resized(fOwner, event->size().width(), event->size().height());
}

void NativeWindow::showEvent(QShowEvent*)
{
    // The show event comes before the native window is visible, and an
    // invisible window cannot be activated: do it once the show is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // With `this` as context, Qt drops the queued call if the window is destroyed first.
            activateWindow();
            restoreFocus();
        },
        Qt::QueuedConnection);
}

bool NativeWindow::focusNextPrevChild(bool) { return false; }

}  // namespace gl_sp_qt
