#pragma once

// Native parts of menus (declared in platform/backend.h): a QMenuBar per
// BMenuBar, a QMenu per BMenu, a QAction per BMenuItem. GUI thread only.

#include <QPointer>

#include <QActionGroup>

class QAction;
class QMenu;
class QMenuBar;

namespace gl_sp_kit::backend {

struct MenuNative {
    QPointer<QMenuBar> bar;        // BMenuBar
    QPointer<QMenu> menu;          // submenus
    QPointer<QActionGroup> radio;  // the items of a radio menu
};

struct MenuItemNative {
    QPointer<QAction> action;
};

}  // namespace gl_sp_kit::backend

class BMenuItem;

namespace gl_sp_qt {
// The item's native action, null before its menu bar is in a window.
QAction* item_action(BMenuItem* item);
}  // namespace gl_sp_qt
