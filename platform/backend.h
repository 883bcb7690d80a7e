#pragma once

// The backend seam on one page: every hook a window system's backend provides
// to the kit, the classes a backend implements whole, and the few kit entries
// a backend calls back. The kit's own logic (platform/*.cpp) uses no toolkit:
// it reaches the window system only through the hooks below, which the one
// backend linked in defines. Today that is the Qt backend, platform/qt/ (GL
// through the EGL module, platform/egl/). Another backend (a headless one,
// another toolkit) defines what this page declares.
//
// Contents: what the Qt backend implements and what it does not; the native
// parts; the GUI thread's wake-up; the application; windows; menus; the
// classes a backend implements whole; the kit's entries for the backend.

// ---------------------------------------------------------------------------
// The Qt backend (Qt 6 Widgets, xcb or offscreen; EGL for GL)
//
// Implemented:
//  [x] BApplication: Qt's event loop in the main thread; Quit() from any
//      thread; B_QUIT_REQUESTED asks the windows, then the application;
//      B_ABOUT_REQUESTED. Always on xcb (X11, XWayland), whatever Qt
//      platform the environment asks for; without an X display one line
//      and exit status 1 (the tests' own library may call run_headless,
//      DisplayCheck.h, for Qt's offscreen platform). A
//      private runtime folder for Qt when XDG_RUNTIME_DIR is not set.
//  [x] BWindow: a top-level QWidget; title (SetTitle from any thread),
//      frame, Show/Hide, the close control (posts B_QUIT_REQUESTED; a
//      window-system close request), resizing with the B_FOLLOW_* modes of
//      the child views, the pulse (a QTimer posting B_PULSE), the screen's
//      picture of the content (ReadContentPixels, xcb only); deleted on the
//      GUI thread after its thread ends.
//  [x] Keys: B_KEY_DOWN with the text's UTF-8 bytes, or B_ESCAPE,
//      B_ENTER, B_BACKSPACE, B_TAB, B_DELETE, the four arrows, B_HOME,
//      B_END, B_PAGE_UP, B_PAGE_DOWN. A control character typed with Ctrl
//      is no key. Tab never moves the focus.
//  [x] Mouse (the GL widget): B_MOUSE_DOWN, B_MOUSE_MOVED (while a button
//      is held), B_MOUSE_UP (each with "x", "y", "buttons" and the
//      "modifiers" held: B_SHIFT_KEY, B_CONTROL_KEY, B_COMMAND_KEY) and
//      B_MOUSE_WHEEL_CHANGED (with the pointer's place) to the key view.
//  [x] Menus: QMenuBar / QMenu / QAction; labels, submenus, shortcuts (a
//      second one per item too)
//      (B_COMMAND_KEY = Alt, implied without Ctrl; B_CONTROL_KEY = Ctrl;
//      B_SHIFT_KEY), marks, radio mode (an exclusive QActionGroup: radio
//      marks), targets, the bar titles' mnemonics, F10 for the first menu,
//      resize-to-fit (the bar reaches the window's right edge). The focus
//      goes back to the view when a menu closes.
//  [x] BAlert: a QMessageBox with up to three buttons, titled, never modal;
//      the icon from the alert type (info and idea: information, warning,
//      stop: critical). A transient of the front window (no minimise or
//      maximise), centred on it. Go(nullptr) returns at once.
//  [x] BFilePanel: a save or an open panel, Qt's own QFileDialog, never modal.
//  [x] BTextPanel: a tool window of read-only fixed-width text, a
//      QPlainTextEdit (its text kept by the kit); set_clipboard_text, the
//      CLIPBOARD selection through QClipboard.
//  [x] BEntryPanel: labelled one-line text fields with OK and Cancel, never
//      modal.
//  [x] BGLView: a native child widget with an EGL window surface on xcb (a
//      pbuffer on other platforms); BGL_ALPHA, BGL_DEPTH, BGL_STENCIL.
//
// Accepted and ignored:
//  [ ] BWindow: the window type, flags and workspace; AddChild's `before`.
//  [ ] BView: the view flags (B_WILL_DRAW, B_FRAME_EVENTS); a plain BView
//      has no native widget and is never drawn.
//  [ ] BMenu: the layout (a menu bar is always a row, a menu a column).
//  [ ] BAlert: the width style.
//  [ ] BGLView: the mode; BGL_DOUBLE / BGL_SINGLE (the window surface is
//      always double-buffered), BGL_INDEX, BGL_ACCUM.
//  [ ] spawn_thread: the priority.
//
// Not there at all: the views' mouse hooks (MouseDown and friends; the
// mouse arrives as messages), mouse moves without a button held, key
// releases and modifier state for views, drawing of plain views, window
// moving and resizing calls, message filters, invokers.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Rect.h"
#include "platform/SupportDefs.h"

class BMenu;
class BMenuBar;
class BMenuItem;
class BWindow;

namespace gl_sp_kit::backend {

// ---------------------------------------------------------------------------
// The native parts: the backend defines them; the kit only holds pointers.

struct WindowNative;    // one per BWindow
struct MenuNative;      // one per BMenuBar and per submenu
struct MenuItemNative;  // one per BMenuItem

// ---------------------------------------------------------------------------
// The GUI thread's wake-up (the queue itself is the kit's: platform/GuiThread.h)

// True in the GUI thread (false while there is no native application).
bool on_gui_thread();
// Asks the GUI thread for one run_next_call(). Called by gui_post with the
// queue's mutex held, so whatever it allocates is published under that
// mutex; any thread.
void gui_wake();

// ---------------------------------------------------------------------------
// The application (platform/Application.h), GUI thread

// Checks the display (one line and exit status 1 without a usable one),
// creates the native application and the receiver of gui_wake's wake-ups.
void start_application();
// The reverse: first runs what is still queued (run_all_calls), so nothing
// queued for a window is lost, then destroys the receiver and the native
// application.
void stop_application();
// Runs the native event loop until exit_native_loop().
void run_native_loop();
void exit_native_loop();
// Handles pending native events for up to ms milliseconds.
void process_native_events(int ms);

// ---------------------------------------------------------------------------
// Windows (platform/Window.h)

// GUI thread: makes the native window of `window` at `frame` (screen
// coordinates of the content area) with the title. Its resizes come back
// through window_resized, its close control as B_QUIT_REQUESTED posted to
// the window, its keys as B_KEY_DOWN.
WindowNative* create_window(BWindow* window, BRect frame, const char* title);
// GUI thread: hides it at once; destroys it. Both take null.
void hide_window_now(WindowNative* native);
void delete_window(WindowNative* native);
// Any thread: show it, hide it, set its title, on the GUI thread (at once when
// called there); they do nothing once the native window is gone.
void show_window(WindowNative* native);
void hide_window(WindowNative* native);
void set_window_title(WindowNative* native, const std::string& title);
// Any thread: every `rate` microseconds (0: never) the GUI thread calls
// window_pulsed for the window.
void set_window_pulse(WindowNative* native, bigtime_t rate);
// What the window system shows of the content area inside `area` (window
// coordinates, cut to the content area): `rgb` gets width * height RGB
// triples, top row first. B_ERROR when the window system cannot give it (a
// headless platform) or the window is not shown. Any thread but the GUI
// thread's callers it waits for.
status_t read_window_pixels(const WindowNative* native, BRect area, int32_t* width, int32_t* height,
                            std::vector<uint8_t>* rgb);

// ---------------------------------------------------------------------------
// Menus (platform/Menu.h). The backend builds a bar's native menus when the
// bar is attached, and an item's when it is added to a built menu; items and
// menus without a native part have a null one.

// The native checks follow these new marks, in order, on the GUI thread.
// Called with the marks mutex held. Any thread.
void show_marks(const std::vector<std::pair<MenuItemNative*, bool>>& marks);
// GUI thread: the item's native check shows `checked`. Takes null.
void set_item_checked(MenuItemNative* native, bool checked);
// Any thread: frees the item's or the menu's native part (the widgets
// belong to the bar's window). Takes null.
void delete_item_native(MenuItemNative* native);
void delete_menu_native(MenuNative* native);
// GUI thread: adds the item's native action to `menu`'s native part when it
// exists (a menu built already).
void add_native_item(BMenu* menu, BMenuItem* item);
// Any thread, the marks mutex held: the native items of `menu` show its radio
// mode `on`.
void show_radio_mode(BMenu* menu, bool on);
// GUI thread, when the bar is attached to its window: builds the native
// bar, its menus and their items, with the titles' mnemonics and F10.
void attach_menu_bar(BMenuBar* bar);
// Any thread: the native bar sits at `frame` (window coordinates), and with
// resize-to-fit reaches at least the window's right edge.
void place_menu_bar(MenuNative* native, BRect frame, bool resize_to_fit);
// The bar is being deleted: its native bar goes (its menus' parts go with
// the menus).
void delete_menu_bar(MenuNative* native);

// ---------------------------------------------------------------------------
// The classes a backend implements whole, their headers being the contract:
//   BGLView     platform/GLView.h     (the native child widget, its EGL
//                                      context and surface)
//   BFilePanel  platform/FilePanel.h  (the save and open dialogs)
//   BTextPanel  platform/TextPanel.h  (a few text fields, OK and Cancel)
//   BAlert::Go  platform/Alert.h      (showing the box; the alert's data is
//                                      the kit's, platform/Alert.cpp)

// ---------------------------------------------------------------------------
// The kit's entries for the backend (defined in platform/*.cpp)

// The GUI-thread queue. Takes and releases the queue's mutex: the backend's
// receiver calls it before it looks at a wake-up event, which was made under
// that mutex (the native hand-over is not visible to thread checkers).
void sync_with_posters();
// GUI thread, once per wake-up: runs the oldest queued call, if any.
void run_next_call();
// GUI thread: runs queued calls until the queue is empty.
void run_all_calls();

// Windows, GUI thread: the native window's content area is now width x
// height; a pulse is due.
void window_resized(BWindow* window, int width, int height);
void window_pulsed(BWindow* window);
// The window's native part (null before it is made and after it is gone),
// for the backend's views and menus to find their native window.
WindowNative* window_native(const BWindow* window);

// Menus. The native parts as the backend sets them (GUI thread), and the
// item chosen in the native UI (GUI thread).
MenuItemNative*& item_native(BMenuItem* item);
MenuNative*& menu_native(BMenu* menu);
void item_chosen(BMenuItem* item);
// The mutex guarding every item's mark and every menu's radio mode, and
// under it the two.
std::mutex& marks_mutex();
bool marked_locked(const BMenuItem* item);
bool radio_mode_locked(const BMenu* menu);

}  // namespace gl_sp_kit::backend
