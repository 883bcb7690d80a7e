#pragma once

// Menus: BMenuItem, BMenu, BMenuBar. The menu bar becomes a native menu bar
// when added to a window; items become native actions.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/InterfaceDefs.h"
#include "platform/View.h"

class BMenu;
class BMessage;
struct MenuItemNative;
struct MenuNative;

class BMenuItem {
public:
    // Takes ownership of the message. shortcut: a character; modifiers
    // B_COMMAND_KEY (Alt) and/or B_CONTROL_KEY (Ctrl), B_SHIFT_KEY; with
    // neither Alt nor Ctrl given, Alt is implied.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32_t modifiers = 0);
    // Takes ownership of the submenu and the message.
    BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    virtual ~BMenuItem();

    // Any thread. In a radio menu, marking an item unmarks the others.
    void SetMarked(bool marked);
    bool IsMarked() const;
    // Where the chosen item's message goes (PostMessage to the target's
    // looper). Null: to the item's window, untargeted (the key view gets it).
    void SetTarget(BHandler* target);
    BHandler* Target() const;
    const char* Label() const;
    BMessage* Message() const;
    BMenu* Submenu() const;
    char Shortcut(uint32_t* modifiers = nullptr) const;
    // The menu holding the item.
    BMenu* Menu() const;

private:
    friend class BMenu;
    friend struct MenuAccess;
    // GUI thread: the item was chosen in the UI.
    void Invoked();
    BWindow* FindWindow() const;
    // Guards every item's mark and every menu's radio mode.
    static std::mutex& MarksMutex();

    // Provided by the backend (platform/qt/Menu.cpp). ShowMarks: the native
    // checks follow these new marks, in order, on the GUI thread; called
    // with the marks mutex held, for items that have a native part.
    // SetNativeChecked: GUI thread, the native check shows `checked`.
    static void ShowMarks(const std::vector<std::pair<BMenuItem*, bool>>& marks);
    void SetNativeChecked(bool checked);
    void DeleteNative();

    std::string fLabel;
    BMessage* fMessage;
    BMenu* fSubmenu;
    char fShortcut;
    uint32_t fModifiers;
    BMenu* fMenu = nullptr;
    BHandler* fTarget = nullptr;
    bool fMarked = false;
    MenuItemNative* fNative = nullptr;
};

class BMenu : public BView {
public:
    BMenu(const char* name, int32_t layout = B_ITEMS_IN_COLUMN);
    // Deletes the items (and so the submenus).
    ~BMenu() override;

    // Takes ownership. Build menus on the GUI thread.
    bool AddItem(BMenuItem* item);
    bool AddItem(BMenu* submenu);
    int32_t CountItems() const;
    BMenuItem* ItemAt(int32_t index) const;
    // Searches this menu and its submenus.
    BMenuItem* FindItem(const char* label) const;
    // Sets the target of this menu's own items (not those of submenus).
    status_t SetTargetForItems(BHandler* target);
    // Radio mode: choosing an item marks it and unmarks the others.
    void SetRadioMode(bool on);
    bool IsRadioMode() const;
    const char* Name() const;
    // The item holding this menu as its submenu, or null.
    BMenuItem* Superitem() const;

protected:
    // For menus that are views of their own (BMenuBar).
    BMenu(BRect frame, const char* name, uint32_t resizingMode, int32_t layout);

private:
    friend class BMenuItem;
    friend class BMenuBar;
    friend struct MenuAccess;

    // Provided by the backend (platform/qt/Menu.cpp). GUI thread: adds the
    // item's native action when this menu's native part exists.
    void AddNativeItem(BMenuItem* item);
    void DeleteNative();

    std::vector<BMenuItem*> fItems;
    int32_t fLayout;
    bool fRadioMode = false;
    BMenuItem* fSuperitem = nullptr;
    MenuNative* fNative = nullptr;
};

class BMenuBar : public BMenu {
public:
    // Add it to the window with BWindow::AddChild. It sits at `frame`
    // (window coordinates) as a native menu bar.
    BMenuBar(BRect frame, const char* name, uint32_t resizingMode = B_FOLLOW_LEFT_RIGHT_TOP,
             int32_t layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    ~BMenuBar() override;

protected:
    void AttachNative() override;
    void PlaceNative(BRect windowFrame) override;
};
