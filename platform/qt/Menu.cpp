// Menus' native side on Qt: a QMenuBar per BMenuBar, a QMenu per submenu, a
// QAction per item, built and updated on the GUI thread. Marks show as check
// marks: actions are checkable but never put in an exclusive group.
//
// Contents: building native menus, the hooks the menu model calls, the
// menu bar's native part.

#include "platform/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <cctype>

#include "platform/Window.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/MenuNative.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

using gl_sp_qt::gui_run;
using gl_sp_qt::gui_run_wait;

struct MenuAccess {
    static MenuItemNative*& native(BMenuItem* item) { return item->fNative; }
    static MenuNative*& native(BMenu* menu) { return menu->fNative; }
    static void invoked(BMenuItem* item) { item->Invoked(); }
    static std::mutex& marks_mutex() { return BMenuItem::MarksMutex(); }
    // Both under the marks mutex.
    static bool radio(const BMenu* menu) { return menu->fRadioMode; }
    static bool marked(const BMenuItem* item) { return item->fMarked; }
};

namespace {

QString qt_label(const std::string& label)
{
    return QString::fromStdString(label).replace('&', "&&");
}

QKeySequence qt_shortcut(char shortcut, uint32_t modifiers)
{
    if (!shortcut)
        return QKeySequence();
    const auto key = Qt::Key(std::toupper(static_cast<unsigned char>(shortcut)));
    Qt::KeyboardModifiers mods;
    if ((modifiers & B_COMMAND_KEY) || !(modifiers & B_CONTROL_KEY))
        mods |= Qt::AltModifier;
    if (modifiers & B_CONTROL_KEY)
        mods |= Qt::ControlModifier;
    if (modifiers & B_SHIFT_KEY)
        mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

void build_items(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window);

// Creates the item's action (and its submenu) inside `container`.
void build_item(BMenuItem* item, QWidget* container, gl_sp_qt::NativeWindow* window)
{
    MenuItemNative*& native = MenuAccess::native(item);
    if (!native)
        native = new MenuItemNative;
    QAction* action;
    if (BMenu* sub = item->Submenu()) {
        auto* qmenu = new QMenu(qt_label(item->Label()), container);
        MenuNative*& subNative = MenuAccess::native(sub);
        if (!subNative)
            subNative = new MenuNative;
        subNative->menu = qmenu;
        QObject::connect(qmenu, &QMenu::aboutToHide, window, [window] {
            // A menu closed with Escape can leave the menu bar holding the
            // keyboard; give it back to the view once the menu is gone.
            QMetaObject::invokeMethod(window, [window] { window->restoreFocus(); },
                                      Qt::QueuedConnection);
        });
        build_items(sub, qmenu, window);
        action = qmenu->menuAction();
    } else {
        action = new QAction(qt_label(item->Label()), container);
        action->setShortcut(qt_shortcut(item->Shortcut(), [&] {
            uint32_t m = 0;
            item->Shortcut(&m);
            return m;
        }()));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, action,
                         [item] { MenuAccess::invoked(item); });
    }
    {
        std::lock_guard<std::mutex> lock(MenuAccess::marks_mutex());
        const bool radio = item->Menu() && MenuAccess::radio(item->Menu());
        const bool marked = MenuAccess::marked(item);
        action->setCheckable(radio || marked);
        action->setChecked(marked);
        native->action = action;
    }
    container->addAction(action);
}

void build_items(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i)
        build_item(menu->ItemAt(i), container, window);
}

// The native widget the menu's items go into, or null when not built yet.
QWidget* container(BMenu* menu)
{
    MenuNative* native = MenuAccess::native(menu);
    if (!native)
        return nullptr;
    if (native->bar)
        return native->bar;
    return native->menu;
}

}  // namespace

QAction* gl_sp_qt::item_action(BMenuItem* item)
{
    MenuItemNative* native = MenuAccess::native(item);
    return native ? native->action.data() : nullptr;
}

// --- BMenuItem ---

void BMenuItem::ShowMarks(const std::vector<std::pair<BMenuItem*, bool>>& marks)
{
    std::vector<std::pair<QPointer<QAction>, bool>> updates;
    for (const auto& [item, checked] : marks)
        updates.emplace_back(item->fNative->action, checked);
    gui_run([updates] {
        for (const auto& [action, checked] : updates) {
            if (!action)
                continue;
            if (checked)
                action->setCheckable(true);
            action->setChecked(checked);
        }
    });
}

void BMenuItem::SetNativeChecked(bool checked)
{
    if (fNative && fNative->action)
        fNative->action->setChecked(checked);
}

void BMenuItem::DeleteNative()
{
    delete fNative;
    fNative = nullptr;
}

// --- BMenu ---

void BMenu::AddNativeItem(BMenuItem* item)
{
    QWidget* into = container(this);
    if (!into)
        return;
    QWidget* w = into;
    while (w->parentWidget())
        w = w->parentWidget();
    build_item(item, into, static_cast<gl_sp_qt::NativeWindow*>(w));
}

void BMenu::DeleteNative()
{
    delete fNative;
    fNative = nullptr;
}

// --- BMenuBar ---

BMenuBar::~BMenuBar()
{
    if (fNative)
        delete fNative->bar.data();
}

void BMenuBar::AttachNative()
{
    gui_run_wait([this] {
        gl_sp_qt::NativeWindow* window = WindowAccess::native(Window());
        if (!window)
            return;
        if (!fNative)
            fNative = new MenuNative;
        auto* bar = new QMenuBar(window);
        bar->setNativeMenuBar(false);
        fNative->bar = bar;
        build_items(this, bar, window);
        bar->show();
    });
}

void BMenuBar::PlaceNative(BRect frame)
{
    gui_run([bar = fNative ? fNative->bar : nullptr, frame] {
        if (bar)
            bar->setGeometry(int(frame.left), int(frame.top), int(frame.Width()),
                             int(frame.Height()));
    });
}
