#pragma once

#include <string>

class BWindow;
class QKeyEvent;

namespace gl_sp_qt {

// The bytes KeyDown gets for a Qt key: the UTF-8 of its text, or for keys
// without text B_ESCAPE, B_ENTER, B_BACKSPACE, B_TAB, B_DELETE, the arrows
// (B_LEFT_ARROW..B_DOWN_ARROW = 0x1C..0x1F), B_HOME, B_END, B_PAGE_UP,
// B_PAGE_DOWN. A control character from any other key (Ctrl+3 and Ctrl+[
// make the escape character) gives nothing. Empty: the key is dropped.
std::string key_bytes(int qtKey, const std::string& utf8Text);

// GUI thread: posts B_KEY_DOWN with field "bytes" to the window's looper.
// Returns false when the key has no bytes.
bool post_key_down(BWindow* window, const QKeyEvent* event);

}  // namespace gl_sp_qt
