#pragma once

// BFilePanel: the window system's file dialog, a save panel asking for a
// name to write or an open panel asking for an existing file to read. It
// never blocks: the program's windows, menus and keys go on while it is open. The backend implements the class
// whole (platform/backend.h).

#include <string>

#include "platform/Message.h"

class BHandler;

enum file_panel_mode { B_OPEN_PANEL = 0, B_SAVE_PANEL = 1 };

class BFilePanel {
public:
    // When the user accepts a name, a copy of `message` with the string field
    // "path" (the full path; a typed name is taken whole, double quotes and
    // all) goes to `target` (posted to its looper);
    // cancelling sends nothing. `filter` is a name filter such as
    // "PNG pictures (*.png)", or several separated by ";;", `suffix` the
    // extension a save panel adds to a name without one ("png"); an open
    // panel adds none and takes only a file that exists.
    BFilePanel(file_panel_mode mode, BHandler* target, const BMessage& message, const char* title, const char* filter,
               const char* suffix);
    // Closes the panel if it is open; nothing is sent then. GUI thread.
    ~BFilePanel();
    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    // Opens the panel, or raises it when it is open, offering `name` in the
    // current folder. Any thread.
    void Show(const char* name = "");
    // Whether the panel is open. Any thread.
    bool IsShowing() const;

private:
    struct Native;
    Native* fNative;
};
