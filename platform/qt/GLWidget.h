#pragma once

// The native child widget a BGLView draws in. Qt never paints it; EGL owns
// its surface.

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
    bool focusNextPrevChild(bool next) override;

private:
    BWindow* fOwner;
};

}  // namespace gl_sp_qt
