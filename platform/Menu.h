#pragma once

// Menus: BMenuItem, BMenu, BMenuBar. The menu bar becomes a native menu bar
// when added to a window; items become native actions, the items of a radio
// menu radio items. The bar's titles get keyboard mnemonics (Alt and a letter
// of the title, chosen by choose_mnemonics below), and F10 opens the bar's
// first menu. The native parts are the backend's (its hooks:
// platform/backend.h).

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/InterfaceDefs.h"
#include "platform/View.h"
#include "platform/backend.h"

class BMenu;
class BMessage;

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
    // A second key for the same item (Ctrl+= beside Ctrl++), with the same
    // meaning of the modifiers; the menu shows the first. Set before the
    // item's menu bar is added to its window.
    void SetSecondShortcut(char shortcut, uint32_t modifiers);
    char SecondShortcut(uint32_t* modifiers = nullptr) const;
    // The menu holding the item.
    BMenu* Menu() const;

private:
    friend class BMenu;
    friend gl_sp_kit::backend::MenuItemNative*& gl_sp_kit::backend::item_native(BMenuItem*);
    friend void gl_sp_kit::backend::item_chosen(BMenuItem*);
    friend std::mutex& gl_sp_kit::backend::marks_mutex();
    friend bool gl_sp_kit::backend::marked_locked(const BMenuItem*);
    // GUI thread: the item was chosen in the UI.
    void Invoked();
    BWindow* FindWindow() const;
    // Guards every item's mark and every menu's radio mode.
    static std::mutex& MarksMutex();

    std::string fLabel;
    BMessage* fMessage;
    BMenu* fSubmenu;
    char fShortcut;
    uint32_t fModifiers;
    char fSecondShortcut = 0;
    uint32_t fSecondModifiers = 0;
    BMenu* fMenu = nullptr;
    BHandler* fTarget = nullptr;
    bool fMarked = false;
    gl_sp_kit::backend::MenuItemNative* fNative = nullptr;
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
    friend gl_sp_kit::backend::MenuNative*& gl_sp_kit::backend::menu_native(BMenu*);
    friend bool gl_sp_kit::backend::radio_mode_locked(const BMenu*);

    std::vector<BMenuItem*> fItems;
    int32_t fLayout;
    bool fRadioMode = false;
    BMenuItem* fSuperitem = nullptr;
    gl_sp_kit::backend::MenuNative* fNative = nullptr;
};

class BMenuBar : public BMenu {
public:
    // Add it to the window with BWindow::AddChild. It sits at `frame`
    // (window coordinates) as a native menu bar. With resizeToFit the native
    // bar reaches at least to the window's right edge, so that it shows every
    // title whenever the window is wide enough for them.
    BMenuBar(BRect frame, const char* name, uint32_t resizingMode = B_FOLLOW_LEFT_RIGHT_TOP,
             int32_t layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    ~BMenuBar() override;

    bool ResizesToFit() const { return fResizeToFit; }

protected:
    void AttachNative() override;
    void PlaceNative(BRect windowFrame) override;

private:
    bool fResizeToFit;
};

namespace gl_sp_kit {

// The mnemonic of each menu title: the byte index of its letter, or -1.
// Each title takes its first letter (A-Z, either case) that no earlier title
// took and that is not in `taken` (the letters of Alt shortcuts, upper case);
// a title with no such letter gets none.
std::vector<int32_t> choose_mnemonics(const std::vector<std::string>& titles, const std::string& taken);

// The upper-case letters of the Alt shortcuts (B_COMMAND_KEY, or neither Alt
// nor Ctrl given) of the menu's items and its submenus' items.
std::string alt_shortcut_letters(const BMenu* menu);

}  // namespace gl_sp_kit
