// Menus' native side on Qt: a QMenuBar per BMenuBar, a QMenu per submenu, a
// QAction per item, built and updated on the GUI thread. Marks show as check
// marks, and in a radio menu as radio marks: its actions are in one exclusive
// group (the model's marks still decide; the group only draws them and
// keeps Qt from unchecking the chosen item). The bar's titles carry
// mnemonics, and F10 opens the first menu.
//
// Contents: building native menus, the hooks the menu model calls, the
// menu bar's native part.

#include "platform/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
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
    MenuItemNative*& native = MenuAccess::native(item);
    if (!native) native = new MenuItemNative;
    QAction* action;
    if (BMenu* sub = item->Submenu()) {
        auto* qmenu = new QMenu(qt_label(item->Label(), mnemonic), container);
        MenuNative*& subNative = MenuAccess::native(sub);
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
        action->setShortcut(qt_shortcut(item->Shortcut(), [&] {
            uint32_t m = 0;
            item->Shortcut(&m);
            return m;
        }()));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, action, [item] { MenuAccess::invoked(item); });
    }
    {
        std::lock_guard<std::mutex> lock(MenuAccess::marks_mutex());
        const bool radio = item->Menu() && MenuAccess::radio(item->Menu());
        const bool marked = MenuAccess::marked(item);
        action->setCheckable(radio || marked);
        action->setChecked(marked);
        if (radio) {
            if (MenuNative* menuNative = MenuAccess::native(item->Menu()))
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
    MenuNative* native = MenuAccess::native(menu);
    if (!native) return nullptr;
    if (native->bar) return native->bar;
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
    for (const auto& [item, checked] : marks) updates.emplace_back(item->fNative->action, checked);
    gui_run([updates] {
        for (const auto& [action, checked] : updates) {
            if (!action) continue;
            if (checked) action->setCheckable(true);
            action->setChecked(checked);
        }
    });
}

void BMenuItem::SetNativeChecked(bool checked)
{
    if (fNative && fNative->action) fNative->action->setChecked(checked);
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
    if (!into) return;
    QWidget* w = into;
    while (w->parentWidget()) w = w->parentWidget();
    build_item(item, into, static_cast<gl_sp_qt::NativeWindow*>(w));
}

void BMenu::ShowRadioMode(bool on)
{
    std::vector<QPointer<QAction>> actions;
    for (BMenuItem* item : fItems) {
        if (item->fNative) actions.push_back(item->fNative->action);
    }
    if (actions.empty() || !fNative) return;
    gui_run([native = fNative, menu = fNative->menu, actions, on] {
        if (!menu) return;
        for (const QPointer<QAction>& action : actions) {
            if (!action) continue;
            if (on) {
                action->setCheckable(true);
                radio_group(native, menu)->addAction(action);
            } else if (native->radio) {
                native->radio->removeAction(action);
            }
        }
    });
}

void BMenu::DeleteNative()
{
    delete fNative;
    fNative = nullptr;
}

// --- BMenuBar ---

BMenuBar::~BMenuBar()
{
    if (fNative) delete fNative->bar.data();
}

void BMenuBar::AttachNative()
{
    gui_run_wait([this] {
        gl_sp_qt::NativeWindow* window = WindowAccess::native(Window());
        if (!window) return;
        if (!fNative) fNative = new MenuNative;
        auto* bar = new QMenuBar(window);
        bar->setNativeMenuBar(false);
        fNative->bar = bar;
        std::vector<std::string> titles;
        for (int32_t i = 0; i < CountItems(); ++i) titles.push_back(ItemAt(i)->Label());
        const std::vector<int32_t> mnemonics =
            gl_sp_kit::choose_mnemonics(titles, gl_sp_kit::alt_shortcut_letters(this));
        for (int32_t i = 0; i < CountItems(); ++i) build_item(ItemAt(i), bar, window, mnemonics[size_t(i)]);
        // F10 opens the first menu, as in most desktop programs.
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
        f10->setContext(Qt::WindowShortcut);
        QObject::connect(f10, &QShortcut::activated, bar, [bar] {
            if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
        });
        QObject::connect(bar, &QObject::destroyed, f10, &QObject::deleteLater);
        bar->show();
    });
}

void BMenuBar::PlaceNative(BRect frame)
{
    gui_run([bar = fNative ? fNative->bar : nullptr, frame, fit = fResizeToFit] {
        if (!bar) return;
        // Resize-to-fit: at least to the window's right edge, so the titles
        // never fold into an overflow button while the window has room.
        int width = int(frame.Width());
        if (fit && bar->parentWidget()) width = std::max(width, bar->parentWidget()->width() - int(frame.left));
        bar->setGeometry(int(frame.left), int(frame.top), width, int(frame.Height()));
    });
}
