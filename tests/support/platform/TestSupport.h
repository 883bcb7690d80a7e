#pragma once

// Test support: drives the real Qt paths (key events, menu actions, close
// events, message boxes) so tests can act like a user. Thread-safe and
// callable from any thread unless noted; calls from other threads wait until
// the GUI thread has done the work, so do not call them from a thread the GUI
// thread may be waiting for.

#include <string>
#include <vector>

#include "platform/SupportDefs.h"

class BGLView;
class BMenuItem;
class BView;
class BWindow;

// Sends a real key press (and release) with that text to the window's focus
// widget. Single bytes B_ESCAPE, B_ENTER, B_BACKSPACE, B_TAB press those keys.
// modifiers: B_COMMAND_KEY (Alt), B_CONTROL_KEY (Ctrl), B_SHIFT_KEY.
void test_press_key(BWindow* window, const char* utf8, uint32_t modifiers = 0);
// Sends a real key press of the key that types `key` (a character: '3',
// '[') with those modifiers, carrying `text` as the keyboard layer makes it
// (Ctrl+3 types "\x1b").
void test_press_key_with_text(BWindow* window, char key, const char* text, uint32_t modifiers);
// Sends a real press of the function key F`number` (F1 .. F12).
void test_press_function_key(BWindow* window, int number);
// The title of the menu that is open (a popup), "" when none, with its
// mnemonic marker ("&File").
std::string test_open_menu_title();
// Closes any open menu, as Escape does.
void test_close_menus();
// The item's text as the UI holds it, with its mnemonic marker ("&Model").
std::string test_item_text_in_ui(BMenuItem* item);
// True when the item shows as a radio item (one of an exclusive group).
bool test_item_is_radio_in_ui(BMenuItem* item);
// True when the window's menu bar folds titles into its overflow button.
bool test_menu_bar_folds(BWindow* window);
// The width the window's menu bar needs to show every title, 0 without one.
int test_menu_bar_width_needed(BWindow* window);
// The title the native window shows.
std::string test_window_title(BWindow* window);
// Triggers the item's native action, as a click does.
void test_choose_item(BMenuItem* item);
bool test_alert_showing();
// Clicks that button of the front message box; false when none is showing.
bool test_dismiss_alert(int32_t button);
// The text of the front message box ("" when none).
std::string test_alert_text();
// The front message box's title ("" when none or untitled).
std::string test_alert_title();
// The front message box's button labels, in index order.
std::vector<std::string> test_alert_buttons();
// Delivers a close request to the native window through Qt's window-system
// entry, as the X server's WM_DELETE_WINDOW does (so a window blocked by a
// modal box drops it, as it would for a user).
// Does nothing for a window that has already begun to quit.
void test_close_window(BWindow* window);
// The native action's checked state.
bool test_is_marked_in_ui(BMenuItem* item);
// The shortcut as the menu shows it, e.g. "Alt+X".
std::string test_item_shortcut_text(BMenuItem* item);
// Resizes the content area of the native window.
void test_resize_window(BWindow* window, int width, int height);
// GUI thread only: runs Qt's event loop for that long.
void test_process_events(int ms);
// The native window id (X11 window) of the view's widget, 0 when none.
unsigned long test_native_window_id(BView* view);
// True when the widget with keyboard focus in the window belongs to `view`.
bool test_view_has_focus(BWindow* window, BView* view);
// True once the window is the active window (it is made active when shown;
// menu shortcuts work only in the active window).
bool test_window_is_active(BWindow* window);
// The Qt platform in use ("offscreen", "xcb").
std::string test_platform_name();
// The name filters of the file dialog that is open, as it shows them; empty
// when none is open.
std::vector<std::string> test_file_dialog_filters();
// Closes every open file dialog, as its Cancel button does.
void test_cancel_file_dialogs();
