#pragma once

// The native child widget a BGLView draws in. Qt never paints it; EGL owns
// its surface. Its keys and mouse events go to the window's looper as
// B_KEY_DOWN and the mouse messages (platform/Message.h), untargeted, so the
// window's key view (the GL view) gets them.

#include <QWidget>

class BWindow;

namespace gl_sp_qt {

class GLWidget : public QWidget {
public:
    GLWidget(QWidget* parent, BWindow* owner);

    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    BWindow* fOwner;
};

}  // namespace gl_sp_qt
