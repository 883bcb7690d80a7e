#include "platform/qt/GLWidget.h"

#include <QKeyEvent>

#include "platform/qt/KeyEvents.h"

namespace gl_sp_qt {

GLWidget::GLWidget(QWidget* parent, BWindow* owner) : QWidget(parent), fOwner(owner)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

QPaintEngine* GLWidget::paintEngine() const
{
    return nullptr;
}

void GLWidget::paintEvent(QPaintEvent*) {}

void GLWidget::keyPressEvent(QKeyEvent* event)
{
    if (post_key_down(fOwner, event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool GLWidget::focusNextPrevChild(bool)
{
    return false;
}

}  // namespace gl_sp_qt
