// Test support: each call does its work on the GUI thread through the same
// Qt paths a user's input takes.

#include "tests/support/platform/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QMessageBox>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "platform/Application.h"
#include "platform/GLView.h"
#include "platform/GuiThread.h"
#include "platform/InterfaceDefs.h"
#include "platform/Menu.h"
#include "platform/Window.h"
#include "platform/qt/AlertBoxes.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/GLViewWidget.h"
#include "platform/qt/MenuNative.h"
#include "platform/qt/NativeWindow.h"
#include "platform/qt/WindowAccess.h"

// Qt's own entry for key shortcuts, as used by Qt's test library: offers the
// key to the shortcut map first, the way a key from the window system is.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

using gl_sp_kit::gui_run_wait;

namespace {

// The tests' headless platform: GL_SP_TEST_PLATFORM=offscreen in a test's
// environment (ctest sets it for the tests that want it) runs its
// applications on Qt's offscreen platform. It is read here, in the tests'
// library, so that no program a user runs can be made windowless by it. Any
// other value is a mistake in the test set-up.
const bool headless_platform = [] {
    // Runs as the initializer of a namespace-scope constant, so the platform is normally chosen
    // before main starts. Unset and empty both leave the platform alone.
    const char* platform = std::getenv("GL_SP_TEST_PLATFORM");
    if (!platform || !*platform) return false;
    if (std::strcmp(platform, "offscreen") != 0) {
        std::fprintf(stderr, "GL_SP_TEST_PLATFORM=\"%s\": the tests' headless platform is \"offscreen\"\n", platform);
        std::exit(1);
    }
    gl_sp_qt::run_headless();
    return true;
}();

}  // namespace

namespace {

// The result may be null, so callers test it before use.
QAction* actionOf(BMenuItem* item) { return gl_sp_qt::item_action(item); }

// Turns one typed character into a Qt key code. Text of any other length, empty included, gives
// Key_unknown, and the key event still carries that text.
int qtKeyFor(const QString& text)
{
    if (text.size() != 1) return Qt::Key_unknown;
    const QChar c = text.at(0);
    switch (c.unicode()) {
    case B_ESCAPE: return Qt::Key_Escape;
    case B_ENTER:
    case '\r': return Qt::Key_Return;
    case B_BACKSPACE: return Qt::Key_Backspace;
    case B_TAB: return Qt::Key_Tab;
    default: break;
    }
    // Qt's codes for Latin letters are those of the capitals, so 'x' (0x78) becomes 0x58, Key_X.
    // Digits and ASCII punctuation already equal their key codes.
    if (c.isLetter()) return c.toUpper().unicode();
    return c.unicode();
}

}  // namespace

namespace {

// Tests each bit on its own, so B_COMMAND_KEY with B_SHIFT_KEY gives Alt+Shift; other bits are
// ignored.
Qt::KeyboardModifiers qt_modifiers(uint32_t modifiers)
{
    Qt::KeyboardModifiers mods;
    if (modifiers & B_COMMAND_KEY) mods |= Qt::AltModifier;
    if (modifiers & B_CONTROL_KEY) mods |= Qt::ControlModifier;
    if (modifiers & B_SHIFT_KEY) mods |= Qt::ShiftModifier;
    return mods;
}

// On the GUI thread: a press and a release of `key` to the window's focus
// widget (or the window), offered to the shortcut map first as a key from the
// window system is; a shortcut that takes the press gets no release.
void send_key(BWindow* window, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* top = WindowAccess::native(window);
    if (!top) return;
    // The window remembers its focus widget even while it is not the active window, so the key can
    // reach that widget then too.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    if (qt_sendShortcutOverrideEvent(target, press.timestamp(), key, mods, text)) return;
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

void test_press_key(BWindow* window, const char* utf8, uint32_t modifiers)
{
    gui_run_wait([window, text = QString::fromUtf8(utf8), modifiers] {
        const int key = qtKeyFor(text);
        // The Return key carries "\r" as its text, whichever of the two line-end characters the
        // test passed.
        send_key(window, key, qt_modifiers(modifiers), key == Qt::Key_Return ? QStringLiteral("\r") : text);
    });
}

// Takes the key code from `key` and not from `text`, because with a modifier held the text may be
// a control character that no longer tells which key was pressed.
void test_press_key_with_text(BWindow* window, char key, const char* text, uint32_t modifiers)
{
    gui_run_wait([window, key, text = QString::fromUtf8(text), modifiers] {
        send_key(window, QChar(key).toUpper().unicode(), qt_modifiers(modifiers), text);
    });
}

void test_press_function_key(BWindow* window, int number)
{
    gui_run_wait([window, number] {
        if (number < 1 || number > 12) return;
        // Qt numbers the function keys in sequence, so 5 gives Key_F1 + 4, which is Key_F5. A
        // number outside 1 to 12 sends nothing.
        send_key(window, Qt::Key_F1 + (number - 1), Qt::NoModifier, QString());
    });
}

std::string test_open_menu_title()
{
    std::string title;
    // The lambda may write to the local by reference because gui_run_wait returns only after it
    // has run; the other queries here rely on the same.
    gui_run_wait([&] {
        // The cast gives null for a popup that is not a menu, such as a combo box list, and the
        // title then stays empty.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) title = menu->title().toStdString();
    });
    return title;
}

void test_close_menus()
{
    // Closing one popup can leave the menu that opened it as the active one, so this repeats until
    // none is left.
    gui_run_wait([] {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
}

// Reads the text from the Qt action, not from the BMenuItem, so a test sees what has reached the
// UI. Empty when the item has no action.
std::string test_item_text_in_ui(BMenuItem* item)
{
    std::string text;
    gui_run_wait([&] {
        if (QAction* a = actionOf(item)) text = a->text().toStdString();
    });
    return text;
}

// Being checkable is not enough, since a plain check item is too; the exclusive group is what
// makes it a radio item.
bool test_item_is_radio_in_ui(BMenuItem* item)
{
    bool radio = false;
    gui_run_wait([&] {
        if (QAction* a = actionOf(item))
            radio = a->isCheckable() && a->actionGroup() && a->actionGroup()->isExclusive();
    });
    return radio;
}

// QMenuBar keeps its overflow button as a QToolButton child and shows it only when titles do not
// fit. isVisible also needs the window itself to be shown, so a hidden window reports false.
bool test_menu_bar_folds(BWindow* window)
{
    bool folds = false;
    gui_run_wait([&] {
        QWidget* top = WindowAccess::native(window);
        if (!top) return;
        for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
            for (QToolButton* button : bar->findChildren<QToolButton*>()) {
                if (button->isVisible()) folds = true;
            }
        }
    });
    return folds;
}

int test_menu_bar_width_needed(BWindow* window)
{
    int width = 0;
    gui_run_wait([&] {
        QWidget* top = WindowAccess::native(window);
        // The size hint does not depend on the bar's present width, so a test can compare the two.
        if (QMenuBar* bar = top ? top->findChild<QMenuBar*>() : nullptr) width = bar->sizeHint().width();
    });
    return width;
}

std::string test_window_title(BWindow* window)
{
    std::string title;
    gui_run_wait([&] {
        if (QWidget* top = WindowAccess::native(window)) title = top->windowTitle().toStdString();
    });
    return title;
}

void test_choose_item(BMenuItem* item)
{
    gui_run_wait([item] {
        // trigger also flips a checkable action, and slots connected directly have run by the time
        // it returns.
        if (QAction* a = actionOf(item)) a->trigger();
    });
}

// Asks for the count without going through gui_run_wait, so alert_count must be callable from the
// test's thread.
bool test_alert_showing() { return gl_sp_qt::alert_count() > 0; }

bool test_dismiss_alert(int32_t button)
{
    bool clicked = false;
    gui_run_wait([&] {
        QMessageBox* box = gl_sp_qt::front_alert();
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) {
            // `button` is matched with the index stored on each button, not with its place in the
            // list, because Qt arranges buttons by role. The result is also false when no button
            // has that index.
            if (b->property("gl_sp_index").toInt() == button) {
                b->click();
                clicked = true;
                // Leaves at once, since the click may close the box and the remaining buttons
                // should not be touched.
                return;
            }
        }
    });
    return clicked;
}

std::string test_alert_text()
{
    std::string text;
    gui_run_wait([&] {
        if (QMessageBox* box = gl_sp_qt::front_alert()) text = box->text().toStdString();
    });
    return text;
}

std::string test_alert_title()
{
    std::string title;
    gui_run_wait([&] {
        if (QMessageBox* box = gl_sp_qt::front_alert()) title = box->windowTitle().toStdString();
    });
    return title;
}

std::vector<std::string> test_alert_buttons()
{
    std::vector<std::string> labels;
    gui_run_wait([&] {
        QMessageBox* box = gl_sp_qt::front_alert();
        if (!box) return;
        std::vector<std::pair<int, std::string>> indexed;
        for (QAbstractButton* b : box->buttons())
            indexed.emplace_back(b->property("gl_sp_index").toInt(), b->text().toStdString());
        // Pairs sort by their first part, so (1, "Save"), (0, "Cancel") comes out as "Cancel",
        // "Save".
        std::sort(indexed.begin(), indexed.end());
        for (const auto& entry : indexed) labels.push_back(entry.second);
    });
    return labels;
}

void test_close_window(BWindow* window)
{
    gui_run_wait([window] {
        // A window that has begun to quit may be deleted by now (deletion
        // happens on this thread, so a live one stays alive while we run).
        bool live = false;
        // The pointer is only compared here, not followed, so a window already deleted does no
        // harm. A null be_app ends the loop at once and counts as not live.
        for (int32_t i = 0; be_app && i < be_app->CountWindows(); ++i) live = live || be_app->WindowAt(i) == window;
        if (!live) return;
        QWidget* top = WindowAccess::native(window);
        // A widget has no window handle until its native window exists, and without one there is
        // nothing to send the close request to.
        if (!top || !top->windowHandle()) return;
        // The window system's close request, through the same entry and the
        // same checks as one from the X server.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(top->windowHandle());
    });
}

bool test_is_marked_in_ui(BMenuItem* item)
{
    bool checked = false;
    gui_run_wait([&] {
        if (QAction* a = actionOf(item)) checked = a->isChecked();
    });
    return checked;
}

std::string test_item_shortcut_text(BMenuItem* item)
{
    std::string text;
    gui_run_wait([&] {
        if (QAction* a = actionOf(item)) text = a->shortcut().toString(QKeySequence::NativeText).toStdString();
    });
    return text;
}

void test_resize_window(BWindow* window, int width, int height)
{
    gui_run_wait([=] {
        if (QWidget* top = WindowAccess::native(window)) top->resize(width, height);
    });
}

// Makes at least one pass, even for 0 ms. Each pass handles events for up to about 10 ms, so the
// call can run somewhat past `ms`.
void test_process_events(int ms)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents alone does not carry out deleteLater requests, so they are sent here;
        // otherwise closed windows could outlive the call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < ms);
}

unsigned long test_native_window_id(BView* view)
{
    unsigned long id = 0;
    gui_run_wait([&] {
        if (auto* gl = dynamic_cast<BGLView*>(view)) {
            // winId creates the native window if the widget has none yet, so asking for the id can
            // change the widget.
            if (QWidget* w = gl_view_widget(gl)) id = static_cast<unsigned long>(w->winId());
        }
    });
    return id;
}

bool test_view_has_focus(BWindow* window, BView* view)
{
    bool has = false;
    gui_run_wait([&] {
        QWidget* top = WindowAccess::native(window);
        auto* gl = dynamic_cast<BGLView*>(view);
        // A missing focus widget is ruled out first, or it would equal a null view widget. This is
        // the focus within the window and may be true while another window is active.
        if (top && gl) has = top->focusWidget() && top->focusWidget() == gl_view_widget(gl);
    });
    return has;
}

std::string test_platform_name()
{
    std::string name;
    gui_run_wait([&] { name = QGuiApplication::platformName().toStdString(); });
    return name;
}

bool test_window_is_active(BWindow* window)
{
    bool active = false;
    gui_run_wait([&] {
        QWidget* top = WindowAccess::native(window);
        // activeWindow is null when no window of the application is active, so `top` is tested
        // first to keep two nulls from matching.
        active = top && QApplication::activeWindow() == top;
    });
    return active;
}

std::vector<std::string> test_file_dialog_filters()
{
    std::vector<std::string> filters;
    gui_run_wait([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            for (const QString& f : dialog->nameFilters()) filters.push_back(f.toStdString());
            // Ends the lambda at the first visible dialog, so filters of several dialogs are not
            // mixed.
            return;
        }
    });
    return filters;
}

void test_cancel_file_dialogs()
{
    gui_run_wait([] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Hidden dialogs are skipped, so one that was closed before is not rejected a second
            // time.
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
        }
    });
}
