// Menus: the model (items, marks, targets, where a chosen item's message
// goes). Marks are kept under one mutex so SetMarked works from any thread;
// the native parts follow through the backend (platform/backend.h).
//
// Contents: BMenuItem, BMenu, BMenuBar, the kit's entries for the backend,
// mnemonics.

#include "platform/Menu.h"

#include <cctype>
#include <cstring>

#include "platform/GuiThread.h"
#include "platform/Looper.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace backend = gl_sp_kit::backend;

// --- BMenuItem ---

std::mutex& BMenuItem::MarksMutex()
{
    // One mutex serves the items of every menu and is created on first use. It is not recursive,
    // so code that holds it must read fMarked and fRadioMode directly; IsMarked() or IsRadioMode()
    // would lock it again.
    static std::mutex m;
    return m;
}

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32_t modifiers)
    : fLabel(label ? label : ""), fMessage(message), fSubmenu(nullptr), fShortcut(shortcut), fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : fLabel(submenu ? submenu->Name() : ""), fMessage(message), fSubmenu(submenu), fShortcut(0), fModifiers(0)
{
    // The back link lets FindWindow() climb from a nested menu to the one that holds this item.
    if (submenu) submenu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
    // The item owns its message and submenu; deleting the submenu deletes that menu's items in
    // turn.
    delete fMessage;
    delete fSubmenu;
    backend::delete_item_native(fNative);
    fNative = nullptr;
}

// In a radio menu, marking one item clears the others in the same step, so no thread sees two
// marks. With A marked, marking B collects (A, false) then (B, true) and shows both in one call.
// Unmarking touches this item alone, so a radio menu can end up with no mark.
void BMenuItem::SetMarked(bool marked)
{
    std::lock_guard<std::mutex> lock(MarksMutex());
    std::vector<std::pair<backend::MenuItemNative*, bool>> changes;
    if (marked && fMenu && fMenu->fRadioMode) {
        for (BMenuItem* other : fMenu->fItems) {
            if (other != this && other->fMarked) {
                other->fMarked = false;
                // The model changes even for an item without a native part; only the display
                // update is left out.
                if (other->fNative) changes.emplace_back(other->fNative, false);
            }
        }
    }
    fMarked = marked;
    if (fNative) changes.emplace_back(fNative, marked);
    // Still under the marks mutex so the native checks see the changes in
    // order.
    if (!changes.empty()) backend::show_marks(changes);
}

bool BMenuItem::IsMarked() const
{
    std::lock_guard<std::mutex> lock(MarksMutex());
    return fMarked;
}

void BMenuItem::SetTarget(BHandler* target) { fTarget = target; }

BHandler* BMenuItem::Target() const { return fTarget; }

const char* BMenuItem::Label() const { return fLabel.c_str(); }

BMessage* BMenuItem::Message() const { return fMessage; }

BMenu* BMenuItem::Submenu() const { return fSubmenu; }

char BMenuItem::Shortcut(uint32_t* modifiers) const
{
    if (modifiers) *modifiers = fModifiers;
    return fShortcut;
}

void BMenuItem::SetSecondShortcut(char shortcut, uint32_t modifiers)
{
    fSecondShortcut = shortcut;
    fSecondModifiers = modifiers;
}

char BMenuItem::SecondShortcut(uint32_t* modifiers) const
{
    if (modifiers) *modifiers = fSecondModifiers;
    return fSecondShortcut;
}

BMenu* BMenuItem::Menu() const { return fMenu; }

BWindow* BMenuItem::FindWindow() const
{
    // Climbs from menu to superitem to the menu holding it, until a menu has a window. Gives null
    // when the chain ends first, as for a menu not yet added anywhere.
    for (BMenu* menu = fMenu; menu;) {
        if (menu->Window()) return menu->Window();
        BMenuItem* super = menu->Superitem();
        menu = super ? super->Menu() : nullptr;
    }
    return nullptr;
}

void BMenuItem::Invoked()
{
    // IsRadioMode() releases the marks mutex before SetMarked() or IsMarked() takes it again.
    if (fMenu && fMenu->IsRadioMode())
        SetMarked(true);
    else
        backend::set_item_checked(fNative, IsMarked());  // the native side toggled it; marks change only here
    if (!fMessage) return;
    // The pointer is added to a copy, so the item's own message stays unchanged for the next
    // choice.
    BMessage message(*fMessage);
    message.AddPointer("source", this);
    // A set target takes precedence: if it has no looper the message is dropped, and the window is
    // not tried instead.
    if (fTarget) {
        if (BLooper* looper = fTarget->Looper()) looper->PostMessage(&message, fTarget);
    } else if (BWindow* window = FindWindow()) {
        window->PostMessage(&message);
    }
}

// --- BMenu ---

BMenu::BMenu(const char* name, int32_t layout) : BView(BRect(), name, B_FOLLOW_NONE, 0), fLayout(layout) {}

BMenu::BMenu(BRect frame, const char* name, uint32_t resizingMode, int32_t layout)
    : BView(frame, name, resizingMode, 0), fLayout(layout)
{
}

BMenu::~BMenu()
{
    for (BMenuItem* item : fItems) delete item;
    backend::delete_menu_native(fNative);
    fNative = nullptr;
}

bool BMenu::AddItem(BMenuItem* item)
{
    // An item belongs to one menu at most, since that menu's destructor deletes it. On false the
    // caller still owns the item.
    if (!item || item->fMenu) return false;
    item->fMenu = this;
    fItems.push_back(item);
    // Waits until the backend call has run, so the calling thread must not be one the GUI thread
    // may be waiting for.
    gl_sp_kit::gui_run_wait([this, item] { backend::add_native_item(this, item); });
    return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
    if (!submenu) return false;
    return AddItem(new BMenuItem(submenu));
}

int32_t BMenu::CountItems() const { return int32_t(fItems.size()); }

BMenuItem* BMenu::ItemAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= fItems.size()) return nullptr;
    return fItems[size_t(index)];
}

// Searches depth first: an item's own label is compared before its submenu is entered, and the
// first exact match wins.
BMenuItem* BMenu::FindItem(const char* label) const
{
    if (!label) return nullptr;
    for (BMenuItem* item : fItems) {
        if (std::strcmp(item->Label(), label) == 0) return item;
        if (item->Submenu()) {
            if (BMenuItem* found = item->Submenu()->FindItem(label)) return found;
        }
    }
    return nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
    // Reaches only this menu's direct items; those in submenus keep their targets.
    for (BMenuItem* item : fItems) item->SetTarget(target);
    return B_OK;
}

void BMenu::SetRadioMode(bool on)
{
    std::lock_guard<std::mutex> lock(BMenuItem::MarksMutex());
    if (fRadioMode == on) return;
    // Existing marks stay as they are; the single mark is enforced at the next SetMarked(true).
    fRadioMode = on;
    backend::show_radio_mode(this, on);
}

bool BMenu::IsRadioMode() const
{
    std::lock_guard<std::mutex> lock(BMenuItem::MarksMutex());
    return fRadioMode;
}

const char* BMenu::Name() const { return BHandler::Name(); }

BMenuItem* BMenu::Superitem() const { return fSuperitem; }

// --- BMenuBar ---

BMenuBar::BMenuBar(BRect frame, const char* name, uint32_t resizingMode, int32_t layout, bool resizeToFit)
    : BMenu(frame, name, resizingMode, layout), fResizeToFit(resizeToFit)
{
}

// Runs before the BMenu destructor, so the native bar goes while the items still exist.
BMenuBar::~BMenuBar() { backend::delete_menu_bar(fNative); }

void BMenuBar::AttachNative()
{
    gl_sp_kit::gui_run_wait([this] { backend::attach_menu_bar(this); });
}

void BMenuBar::PlaceNative(BRect frame) { backend::place_menu_bar(fNative, frame, fResizeToFit); }

// --- The kit's entries for the backend ---

backend::MenuItemNative*& backend::item_native(BMenuItem* item) { return item->fNative; }

backend::MenuNative*& backend::menu_native(BMenu* menu) { return menu->fNative; }

void backend::item_chosen(BMenuItem* item) { item->Invoked(); }

std::mutex& backend::marks_mutex() { return BMenuItem::MarksMutex(); }

// The caller must already hold marks_mutex(), as the backend does inside show_marks().
bool backend::marked_locked(const BMenuItem* item) { return item->fMarked; }

bool backend::radio_mode_locked(const BMenu* menu) { return menu->fRadioMode; }

// --- Mnemonics ---

namespace gl_sp_kit {

std::vector<int32_t> choose_mnemonics(const std::vector<std::string>& titles, const std::string& taken)
{
    std::string used = taken;
    std::vector<int32_t> chosen;
    for (const std::string& title : titles) {
        int32_t at = -1;
        for (size_t i = 0; i < title.size() && at < 0; ++i) {
            const unsigned char c = static_cast<unsigned char>(title[i]);
            // Skips bytes outside ASCII, so an index never points into a multi-byte UTF-8
            // character.
            if (c >= 0x80 || !std::isalpha(c)) continue;
            const char upper = char(std::toupper(c));
            if (used.find(upper) == std::string::npos) {
                at = int32_t(i);
                used += upper;
            }
        }
        chosen.push_back(at);
    }
    return chosen;
}

std::string alt_shortcut_letters(const BMenu* menu)
{
    std::string letters;
    for (int32_t i = 0; i < menu->CountItems(); ++i) {
        const BMenuItem* item = menu->ItemAt(i);
        uint32_t modifiers = 0;
        const unsigned char key = static_cast<unsigned char>(item->Shortcut(&modifiers));
        // Only Ctrl without Alt is excluded: modifiers 0 or B_SHIFT_KEY count as Alt,
        // B_CONTROL_KEY (4) does not, and Ctrl with Alt (6) does.
        const bool alt = (modifiers & B_COMMAND_KEY) || !(modifiers & B_CONTROL_KEY);
        if (key && key < 0x80 && std::isalpha(key) && alt) letters += char(std::toupper(key));
        // Submenu letters are included at every depth. Repeated letters may appear, which does not
        // matter to a lookup by find().
        if (item->Submenu()) letters += alt_shortcut_letters(item->Submenu());
    }
    return letters;
}

}  // namespace gl_sp_kit
