// Menus on Qt. The model (items, marks, targets) lives in the B* objects;
// marks are kept under one mutex so SetMarked works from any thread, and the
// native actions follow by calls on the GUI thread. Marks show as check
// marks: actions are checkable but never put in an exclusive group.
//
// Contents: BMenuItem, BMenu, BMenuBar, building native menus.

#include "platform/Menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/Looper.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/MenuNative.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

using gl_sp_qt::gui_run;
using gl_sp_qt::gui_run_wait;

namespace {

std::mutex& marksMutex()
{
    static std::mutex m;
    return m;
}

QString qtLabel(const std::string& label)
{
    return QString::fromStdString(label).replace('&', "&&");
}

QKeySequence qtShortcut(char shortcut, uint32_t modifiers)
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

void buildItems(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window);

// Creates the item's action (and its submenu) inside `container`.
void buildItem(BMenuItem* item, QWidget* container, gl_sp_qt::NativeWindow* window);

}  // namespace

struct MenuAccess {
    static MenuItemNative*& native(BMenuItem* item) { return item->fNative; }
    static MenuNative*& native(BMenu* menu) { return menu->fNative; }
    static void invoked(BMenuItem* item) { item->Invoked(); }
    // Both under the marks mutex.
    static bool radio(const BMenu* menu) { return menu->fRadioMode; }
    static bool marked(const BMenuItem* item) { return item->fMarked; }
};

namespace {

void buildItem(BMenuItem* item, QWidget* container, gl_sp_qt::NativeWindow* window)
{
    MenuItemNative*& native = MenuAccess::native(item);
    if (!native)
        native = new MenuItemNative;
    QAction* action;
    if (BMenu* sub = item->Submenu()) {
        auto* qmenu = new QMenu(qtLabel(item->Label()), container);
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
        buildItems(sub, qmenu, window);
        action = qmenu->menuAction();
    } else {
        action = new QAction(qtLabel(item->Label()), container);
        action->setShortcut(qtShortcut(item->Shortcut(), [&] {
            uint32_t m = 0;
            item->Shortcut(&m);
            return m;
        }()));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, action,
                         [item] { MenuAccess::invoked(item); });
    }
    {
        std::lock_guard<std::mutex> lock(marksMutex());
        const bool radio = item->Menu() && MenuAccess::radio(item->Menu());
        const bool marked = MenuAccess::marked(item);
        action->setCheckable(radio || marked);
        action->setChecked(marked);
        native->action = action;
    }
    container->addAction(action);
}

void buildItems(BMenu* menu, QWidget* container, gl_sp_qt::NativeWindow* window)
{
    for (int32_t i = 0; i < menu->CountItems(); ++i)
        buildItem(menu->ItemAt(i), container, window);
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

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32_t modifiers)
    : fLabel(label ? label : ""), fMessage(message), fSubmenu(nullptr), fShortcut(shortcut),
      fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : fLabel(submenu ? submenu->Name() : ""), fMessage(message), fSubmenu(submenu), fShortcut(0),
      fModifiers(0)
{
    if (submenu)
        submenu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
    delete fMessage;
    delete fSubmenu;
    delete fNative;
}

void BMenuItem::SetMarked(bool marked)
{
    std::lock_guard<std::mutex> lock(marksMutex());
    std::vector<std::pair<QPointer<QAction>, bool>> updates;
    if (marked && fMenu && fMenu->fRadioMode) {
        for (BMenuItem* other : fMenu->fItems) {
            if (other != this && other->fMarked) {
                other->fMarked = false;
                if (other->fNative)
                    updates.emplace_back(other->fNative->action, false);
            }
        }
    }
    fMarked = marked;
    if (fNative)
        updates.emplace_back(fNative->action, marked);
    if (updates.empty())
        return;
    // Posted under the marks mutex so the actions see the changes in order.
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

bool BMenuItem::IsMarked() const
{
    std::lock_guard<std::mutex> lock(marksMutex());
    return fMarked;
}

void BMenuItem::SetTarget(BHandler* target)
{
    fTarget = target;
}

BHandler* BMenuItem::Target() const
{
    return fTarget;
}

const char* BMenuItem::Label() const
{
    return fLabel.c_str();
}

BMessage* BMenuItem::Message() const
{
    return fMessage;
}

BMenu* BMenuItem::Submenu() const
{
    return fSubmenu;
}

char BMenuItem::Shortcut(uint32_t* modifiers) const
{
    if (modifiers)
        *modifiers = fModifiers;
    return fShortcut;
}

BMenu* BMenuItem::Menu() const
{
    return fMenu;
}

BWindow* BMenuItem::FindWindow() const
{
    for (BMenu* menu = fMenu; menu;) {
        if (menu->Window())
            return menu->Window();
        BMenuItem* super = menu->Superitem();
        menu = super ? super->Menu() : nullptr;
    }
    return nullptr;
}

// GUI thread: the native action was triggered (click or shortcut).
void BMenuItem::Invoked()
{
    if (fMenu && fMenu->IsRadioMode()) {
        SetMarked(true);
    } else if (fNative && fNative->action) {
        // Qt toggled the check; the mark only changes through SetMarked.
        fNative->action->setChecked(IsMarked());
    }
    if (!fMessage)
        return;
    BMessage message(*fMessage);
    message.AddPointer("source", this);
    if (fTarget) {
        if (BLooper* looper = fTarget->Looper())
            looper->PostMessage(&message, fTarget);
    } else if (BWindow* window = FindWindow()) {
        window->PostMessage(&message);
    }
}

// --- BMenu ---

BMenu::BMenu(const char* name, int32_t layout)
    : BView(BRect(), name, B_FOLLOW_NONE, 0), fLayout(layout)
{
}

BMenu::BMenu(BRect frame, const char* name, uint32_t resizingMode, int32_t layout)
    : BView(frame, name, resizingMode, 0), fLayout(layout)
{
}

BMenu::~BMenu()
{
    for (BMenuItem* item : fItems)
        delete item;
    delete fNative;
}

bool BMenu::AddItem(BMenuItem* item)
{
    if (!item || item->fMenu)
        return false;
    item->fMenu = this;
    fItems.push_back(item);
    gui_run_wait([this, item] {
        QWidget* into = container(this);
        if (!into)
            return;
        QWidget* w = into;
        while (w->parentWidget())
            w = w->parentWidget();
        buildItem(item, into, static_cast<gl_sp_qt::NativeWindow*>(w));
    });
    return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
    if (!submenu)
        return false;
    return AddItem(new BMenuItem(submenu));
}

int32_t BMenu::CountItems() const
{
    return int32_t(fItems.size());
}

BMenuItem* BMenu::ItemAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= fItems.size())
        return nullptr;
    return fItems[size_t(index)];
}

BMenuItem* BMenu::FindItem(const char* label) const
{
    if (!label)
        return nullptr;
    for (BMenuItem* item : fItems) {
        if (std::strcmp(item->Label(), label) == 0)
            return item;
        if (item->Submenu()) {
            if (BMenuItem* found = item->Submenu()->FindItem(label))
                return found;
        }
    }
    return nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
    for (BMenuItem* item : fItems)
        item->SetTarget(target);
    return B_OK;
}

void BMenu::SetRadioMode(bool on)
{
    std::lock_guard<std::mutex> lock(marksMutex());
    fRadioMode = on;
}

bool BMenu::IsRadioMode() const
{
    std::lock_guard<std::mutex> lock(marksMutex());
    return fRadioMode;
}

const char* BMenu::Name() const
{
    return BHandler::Name();
}

BMenuItem* BMenu::Superitem() const
{
    return fSuperitem;
}

// --- BMenuBar ---

BMenuBar::BMenuBar(BRect frame, const char* name, uint32_t resizingMode, int32_t layout,
                   bool /*resizeToFit*/)
    : BMenu(frame, name, resizingMode, layout)
{
}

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
        buildItems(this, bar, window);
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
