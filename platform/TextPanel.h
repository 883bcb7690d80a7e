#pragma once

// BTextPanel: a tool window of its own, beside the program's windows, that
// shows read-only text in a monospace font (a table keeps its columns). The
// user may select and copy from it but not change it; it blocks nothing.
// The panel keeps its text whether it is open or not, so a caller sets the
// text and shows the panel in either order, from any thread. Closing it only
// hides it. The text's keeping is the kit's (platform/TextPanel.cpp); the
// window is the backend's (platform/qt/TextPanel.cpp).
//
// Also the clipboard: set_clipboard_text puts plain text on the window
// system's clipboard (on X11 the CLIPBOARD selection), owned by the program
// while it runs.

#include <cstdint>
#include <string>

class BTextPanel {
public:
    // `title`: the window's title. Opens nothing.
    explicit BTextPanel(const char* title);
    // Closes the window if it is open. GUI thread.
    ~BTextPanel();
    BTextPanel(const BTextPanel&) = delete;
    BTextPanel& operator=(const BTextPanel&) = delete;

    // The text shown; an open panel shows the new text at once (its scroll
    // position kept). Any thread.
    void SetText(const std::string& text);
    std::string Text() const;

    // Opens the panel, or raises it when it is open; it does not take the
    // keyboard from the program's window. Any thread.
    void Show();

private:
    struct Native;
    // The backend's: make the window, show the text, close it.
    static Native* create_native(const std::string& title);
    static void show_native(Native* native, const std::string& text);
    static void set_native_text(Native* native, const std::string& text);
    static void delete_native(Native* native);

    struct Kept;
    Kept* fKept;
    Native* fNative;
};

// Puts `text` on the clipboard. Any thread.
void set_clipboard_text(const std::string& text);
