// BTextPanel's window on Qt: a QPlainTextEdit, read-only, in the system's
// fixed-width font, without line wrapping, as a tool window of its own; made
// on the GUI thread when first shown and kept (hidden when closed) until the
// panel goes. And the clipboard, QGuiApplication's.

#include "platform/TextPanel.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <memory>

#include "platform/qt/GuiThread.h"

namespace {

// Beside the viewer's window (700 wide at x 100): the panel's first place,
// as wide as a probe's table where the screen has room (narrower on a
// smaller screen; the text then scrolls).
constexpr int first_left = 805;
constexpr int first_top = 60;
constexpr int first_width = 960;
constexpr int least_width = 300;
constexpr int first_height = 900;

QRect first_place()
{
    int width = first_width;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        width = std::max(least_width, std::min(first_width, room.right() - first_left - 4));
    }
    return QRect(first_left, first_top, width, first_height);
}

void show_text(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() == text) return;
    const int down = edit->verticalScrollBar()->value();
    const int across = edit->horizontalScrollBar()->value();
    edit->setPlainText(text);
    edit->verticalScrollBar()->setValue(down);
    edit->horizontalScrollBar()->setValue(across);
}

}  // namespace

// What the queued calls share with the panel: a call still queued when the
// panel goes finds the window gone and does nothing.
struct panel_window {
    QString title;
    QPointer<QPlainTextEdit> edit;  // GUI thread only
    bool gone = false;              // the panel was deleted; GUI thread only
};

struct BTextPanel::Native {
    std::shared_ptr<panel_window> window;
};

BTextPanel::Native* BTextPanel::create_native(const std::string& title)
{
    return new Native{std::make_shared<panel_window>(panel_window{QString::fromStdString(title), {}, false})};
}

void BTextPanel::delete_native(Native* native)
{
    if (!native) return;
    gl_sp_qt::gui_run([window = native->window] {
        window->gone = true;
        delete window->edit.data();
    });
    delete native;
}

void BTextPanel::show_native(Native* panel, const std::string& text)
{
    gl_sp_qt::gui_run([native = panel->window, text = QString::fromStdString(text)] {
        if (native->gone) return;
        if (!native->edit) {
            auto* edit = new QPlainTextEdit();
            edit->setWindowFlag(Qt::Tool);
            edit->setWindowTitle(native->title);
            edit->setAccessibleName(native->title);
            edit->setReadOnly(true);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            edit->setAttribute(Qt::WA_ShowWithoutActivating);
            edit->setGeometry(first_place());
            native->edit = edit;
        }
        show_text(native->edit, text);
        native->edit->show();
        native->edit->raise();
    });
}

void BTextPanel::set_native_text(Native* panel, const std::string& text)
{
    gl_sp_qt::gui_run([native = panel->window, text = QString::fromStdString(text)] {
        if (native->edit) show_text(native->edit, text);
    });
}

void set_clipboard_text(const std::string& text)
{
    gl_sp_qt::gui_run([text = QString::fromStdString(text)] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text, QClipboard::Clipboard);
    });
}
