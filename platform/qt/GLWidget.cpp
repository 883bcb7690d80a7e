/*
 * Turns Qt input on the GL drawing area into kit messages for fOwner: keys go through
 * post_key_down, buttons and motion through post_mouse, and the wheel handler builds its own
 * message. Painting is disabled, so the rendered frame is left alone.
 */
#include "platform/qt/GLWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/Message.h"
#include "platform/Window.h"

#include "platform/qt/KeyEvents.h"

namespace gl_sp_qt {

GLWidget::GLWidget(QWidget* parent, BWindow* owner) : QWidget(parent), fOwner(owner)
{
    // EGL needs a real native window. The other attributes keep Qt's backing store and background
    // erasing from covering the GL frame.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Null goes with WA_PaintOnScreen: it tells Qt that no QPainter draws here.
QPaintEngine* GLWidget::paintEngine() const { return nullptr; }

void GLWidget::paintEvent(QPaintEvent*) {}

void GLWidget::keyPressEvent(QKeyEvent* event)
{
    // A key without bytes, such as Shift alone, takes the base class path, which lets it go on to
    // the parent.
    if (post_key_down(fOwner, event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

namespace {

int32_t kit_buttons(Qt::MouseButtons buttons)
{
    int32_t held = 0;
    if (buttons & Qt::LeftButton) held |= B_PRIMARY_MOUSE_BUTTON;
    if (buttons & Qt::RightButton) held |= B_SECONDARY_MOUSE_BUTTON;
    if (buttons & Qt::MiddleButton) held |= B_TERTIARY_MOUSE_BUTTON;
    return held;
}

void post_mouse(BWindow* window, uint32_t what, const QMouseEvent* event)
{
    BMessage message(what);
    message.AddFloat("x", float(event->position().x()));
    message.AddFloat("y", float(event->position().y()));
    // Qt reports the state after the event, so releasing the only held button sends 0.
    message.AddInt32("buttons", kit_buttons(event->buttons()));
    int32_t modifiers = 0;
    if (event->modifiers() & Qt::ShiftModifier) modifiers |= B_SHIFT_KEY;
    if (event->modifiers() & Qt::ControlModifier) modifiers |= B_CONTROL_KEY;
    if (event->modifiers() & Qt::AltModifier) modifiers |= B_COMMAND_KEY;
    message.AddInt32("modifiers", modifiers);
    window->PostMessage(&message);
}

}  // namespace

void GLWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    post_mouse(fOwner, B_MOUSE_DOWN, event);
}

// Mouse tracking stays off, so moves arrive only while a button is held.
void GLWidget::mouseMoveEvent(QMouseEvent* event) { post_mouse(fOwner, B_MOUSE_MOVED, event); }

void GLWidget::mouseReleaseEvent(QMouseEvent* event) { post_mouse(fOwner, B_MOUSE_UP, event); }

void GLWidget::wheelEvent(QWheelEvent* event)
{
    // 120 units of angleDelta are one notch; turning away from the user is
    // positive in Qt and negative here.
    const float notches = -float(event->angleDelta().y()) / 120.0f;
    // A delta of 120 gives -1 and 60 gives -0.5; purely horizontal scrolling gives 0 and posts
    // nothing.
    if (notches == 0.0f) return;
    BMessage message(B_MOUSE_WHEEL_CHANGED);
    message.AddFloat("be:wheel_delta_y", notches);
    // Where the pointer is, so that the view can zoom about it.
    message.AddFloat("x", float(event->position().x()));
    message.AddFloat("y", float(event->position().y()));
    fOwner->PostMessage(&message);
    event->accept();
}

bool GLWidget::focusNextPrevChild(bool) { return false; }

}  // namespace gl_sp_qt
