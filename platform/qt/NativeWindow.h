#pragma once

// The top-level Qt widget of a BWindow. Children are placed at absolute
// window coordinates; there is no layout.

#include <QPointer>
#include <QWidget>

class BWindow;

namespace gl_sp_qt {

class NativeWindow : public QWidget {
public:
    explicit NativeWindow(BWindow* owner);

    // The widget that gets the keyboard focus on show and after a menu
    // closed (the first GL widget). Null: the window itself.
    void setFocusTarget(QWidget* widget);
    void restoreFocus();

protected:
    // The close control only asks: B_QUIT_REQUESTED goes to the window's
    // looper, and QuitRequested decides in the window's thread.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab is a key for the view, not focus navigation.
    bool focusNextPrevChild(bool next) override;

private:
    BWindow* fOwner;
    QPointer<QWidget> fFocusTarget;
};

}  // namespace gl_sp_qt
