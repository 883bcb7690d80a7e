#include "platform/qt/KeyEvents.h"

#include <QKeyEvent>

#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace gl_sp_qt {

std::string key_bytes(int qtKey, const std::string& utf8Text)
{
    switch (qtKey) {
    case Qt::Key_Escape: return std::string(1, char(B_ESCAPE));
    case Qt::Key_Return:
    case Qt::Key_Enter: return std::string(1, char(B_ENTER));
    case Qt::Key_Backspace: return std::string(1, char(B_BACKSPACE));
    case Qt::Key_Tab: return std::string(1, char(B_TAB));
    case Qt::Key_Delete: return std::string(1, char(B_DELETE));
    case Qt::Key_Left: return std::string(1, char(B_LEFT_ARROW));
    case Qt::Key_Right: return std::string(1, char(B_RIGHT_ARROW));
    case Qt::Key_Up: return std::string(1, char(B_UP_ARROW));
    case Qt::Key_Down: return std::string(1, char(B_DOWN_ARROW));
    case Qt::Key_Home: return std::string(1, char(B_HOME));
    case Qt::Key_End: return std::string(1, char(B_END));
    case Qt::Key_PageUp: return std::string(1, char(B_PAGE_UP));
    case Qt::Key_PageDown: return std::string(1, char(B_PAGE_DOWN));
    default: break;
    }
    // Ctrl with another key (Ctrl+3, Ctrl+[, Ctrl+A) makes a control
    // character: it is no key for the view. Only the keys above stand for
    // their control codes, so Escape is the Escape key alone.
    if (utf8Text.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(utf8Text[0]);
        if (c < 0x20 || c == 0x7f) return std::string();
    }
    return utf8Text;
}

bool post_key_down(BWindow* window, const QKeyEvent* event)
{
    const std::string bytes = key_bytes(event->key(), event->text().toStdString());
    if (bytes.empty()) return false;
    BMessage message(B_KEY_DOWN);
    message.AddBytes("bytes", bytes.data(), bytes.size());
    window->PostMessage(&message);
    return true;
}

}  // namespace gl_sp_qt
