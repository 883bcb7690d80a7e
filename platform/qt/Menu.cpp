// Menus' native side on Qt: a QMenuBar per BMenuBar, a QMenu per submenu, a
// QAction per item, built and updated on the GUI thread. Marks show as check
// marks, and in a radio menu as radio marks: its actions are in one exclusive
// group (the model's marks still decide; the group only draws them and
// keeps Qt from unchecking the chosen item). The bar's titles carry
// mnemonics, and F10 opens the first menu.
//
// Contents: building native menus, the hooks the menu model calls, the
// menu bar's native part (the menu hooks of platform/backend.h).

#include "platform/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
#include <cctype>

#include "platform/Window.h"
#include "platform/backend.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/MenuNative.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

namespace backend = gl_sp_kit::backend;
using backend::MenuItemNative;
using backend::MenuNative;
using gl_sp_qt::gui_run;

namespace {

// The label with '&' doubled, and a mnemonic marker before byte `mnemonic`
// when it is not negative.
QString qt_label(const std::string& label, int32_t mnemonic = -1)
{
    if (mnemonic < 0 || size_t(mnemonic) >= label.size()) return QString::fromStdString(label).replace('&', "&&");
    return QString::fromStdString(label.substr(0, size_t(mnemonic))).replace('&', "&&") + '&' +
           QString::fromStdString(label.substr(size_t(mnemonic))).replace('&', "&&");
}

// The exclusive group of a radio menu's actions, made on first use.
QActionGroup* radio_group(MenuNative* native, QObject* owner)
{
    if (!native->radio) {
        native->radio = new QActionGroup(owner);
        native->radio->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    return native->radio;
}

QKeySequence qt_shortcut(char shortcut, uint32_t modifiers)
{
    if (!shortcut) return QKeySequence();
    const auto key = Qt::Key(std::toupper(static_cast<unsigned char>(shortcut)));
    Qt::KeyboardModifiers mods;
    if ((modifiers & B_COMMAND_KEY) || !(modifiers & B_CONTROL_KEY)) mods |= Qt::AltModifier;
    if (modifiers & B_CONTROL_KEY) mods |= Qt::ControlModifier;
    if (modifiers & B_SHIFT_KEY) mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, key));
}

void build_items(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window);

// Creates the item's action (and its submenu) inside `container`; a title of
// the menu bar gets its mnemonic.
void build_item(BMenuItem* item, QWidget* container, gl_sp_qt::NativeWindow* window, int32_t mnemonic = -1)
{
    MenuItemNative*& native = backend::item_native(item);
    if (!native) native = new MenuItemNative;
    QAction* action;
    if (BMenu* sub = item->Submenu()) {
        auto* qmenu = new QMenu(qt_label(item->Label(), mnemonic), container);
        MenuNative*& subNative = backend::menu_native(sub);
        if (!subNative) subNative = new MenuNative;
        subNative->menu = qmenu;
        QObject::connect(qmenu, &QMenu::aboutToHide, window, [window] {
            // A menu closed with Escape can leave the menu bar holding the
            // keyboard; give it back to the view once the menu is gone.
            QMetaObject::invokeMethod(
                window, [window] { window->restoreFocus(); }, Qt::QueuedConnection);
        });
        build_items(sub, qmenu, window);
        action = qmenu->menuAction();
    } else {
        action = new QAction(qt_label(item->Label()), container);
        uint32_t modifiers = 0, second_modifiers = 0;
        const char key = item->Shortcut(&modifiers);
        const char second = item->SecondShortcut(&second_modifiers);
        if (second)
            action->setShortcuts({qt_shortcut(key, modifiers), qt_shortcut(second, second_modifiers)});
        else
            action->setShortcut(qt_shortcut(key, modifiers));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, action, [item] { backend::item_chosen(item); });
    }
    {
        std::lock_guard<std::mutex> lock(backend::marks_mutex());
        const bool radio = item->Menu() && backend::radio_mode_locked(item->Menu());
        const bool marked = backend::marked_locked(item);
        action->setCheckable(radio || marked);
        action->setChecked(marked);
        if (radio) {
            if (MenuNative* menuNative = backend::menu_native(item->Menu()))
                radio_group(menuNative, container)->addAction(action);
        }
        native->action = action;
    }
    container->addAction(action);
}

void build_items(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i) build_item(menu->ItemAt(i), container, window);
}

// The native widget the menu's items go into, or null when not built yet.
QWidget* container(BMenu* menu)
{
    MenuNative* native = backend::menu_native(menu);
    if (!native) return nullptr;
    if (native->bar) return native->bar;
    return native->menu;
}

}  // namespace

QAction* gl_sp_qt::item_action(BMenuItem* item)
{
    MenuItemNative* native = backend::item_native(item);
    return native ? native->action.data() : nullptr;
}

// --- Items ---

void backend::show_marks(const std::vector<std::pair<MenuItemNative*, bool>>& marks)
{
    std::vector<std::pair<QPointer<QAction>, bool>> updates;
    for (const auto& [native, checked] : marks) updates.emplace_back(native->action, checked);
    gui_run([updates] {
        for (const auto& [action, checked] : updates) {
            if (!action) continue;
            if (checked) action->setCheckable(true);
            action->setChecked(checked);
        }
    });
}

void backend::set_item_checked(MenuItemNative* native, bool checked)
{
    if (native && native->action) native->action->setChecked(checked);
}

void backend::delete_item_native(MenuItemNative* native) { delete native; }

// --- Menus ---

void backend::add_native_item(BMenu* menu, BMenuItem* item)
{
    QWidget* into = container(menu);
    if (!into) return;
    QWidget* w = into;
    while (w->parentWidget()) w = w->parentWidget();
    build_item(item, into, static_cast<gl_sp_qt::NativeWindow*>(w));
}

void backend::show_radio_mode(BMenu* menu, bool on)
{
    std::vector<QPointer<QAction>> actions;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        if (MenuItemNative* native = item_native(menu->ItemAt(i))) actions.push_back(native->action);
    }
    MenuNative* native = menu_native(menu);
    if (actions.empty() || !native) return;
    gui_run([native, qmenu = native->menu, actions, on] {
        if (!qmenu) return;
        for (const QPointer<QAction>& action : actions) {
            if (!action) continue;
            if (on) {
                action->setCheckable(true);
                radio_group(native, qmenu)->addAction(action);
            } else if (native->radio) {
                native->radio->removeAction(action);
            }
        }
    });
}

void backend::delete_menu_native(MenuNative* native) { delete native; }

// --- The menu bar ---

void backend::delete_menu_bar(MenuNative* native)
{
    if (native) delete native->bar.data();
}

void backend::attach_menu_bar(BMenuBar* menuBar)
{
    gl_sp_qt::NativeWindow* window = WindowAccess::native(menuBar->Window());
    if (!window) return;
    MenuNative*& native = menu_native(menuBar);
    if (!native) native = new MenuNative;
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    native->bar = bar;
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menuBar->CountItems(); ++i) titles.push_back(menuBar->ItemAt(i)->Label());
    const std::vector<int32_t> mnemonics =
        gl_sp_kit::choose_mnemonics(titles, gl_sp_kit::alt_shortcut_letters(menuBar));
    for (int32_t i = 0; i < menuBar->CountItems(); ++i)
        build_item(menuBar->ItemAt(i), bar, window, mnemonics[size_t(i)]);
    // F10 opens the first menu, as in most desktop programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
    });
    QObject::connect(bar, &QObject::destroyed, f10, &QObject::deleteLater);
    bar->show();
}

void backend::place_menu_bar(MenuNative* native, BRect frame, bool resize_to_fit)
{
    gui_run([bar = native ? native->bar : nullptr, frame, resize_to_fit] {
        if (!bar) return;
        // Resize-to-fit: at least to the window's right edge, so the titles
        // never fold into an overflow button while the window has room.
        int width = int(frame.Width());
        if (resize_to_fit && bar->parentWidget())
            width = std::max(width, bar->parentWidget()->width() - int(frame.left));
        bar->setGeometry(int(frame.left), int(frame.top), width, int(frame.Height()));
    });
}
