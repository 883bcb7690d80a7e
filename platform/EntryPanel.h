#pragma once

// BEntryPanel: a small dialog of labelled one-line text fields with OK and
// Cancel. Like BFilePanel it never blocks: the program's windows, menus and
// keys go on while it is open. The backend implements the class whole
// (platform/backend.h).

#include <string>
#include <vector>

#include "platform/Message.h"

class BHandler;

class BEntryPanel {
public:
    // One field: its label and the name of the string field its text is
    // sent in.
    struct field {
        std::string label;
        std::string name;
    };
    // When the user presses OK (or Return), a copy of `message` with one
    // string field per entry of `fields` (the text as typed, nothing
    // trimmed) goes to `target` (posted to its looper); Cancel, Escape or
    // closing the dialog sends nothing.
    BEntryPanel(BHandler* target, const BMessage& message, const char* title, std::vector<field> fields);
    // Closes the panel if it is open; nothing is sent then. GUI thread.
    ~BEntryPanel();
    BEntryPanel(const BEntryPanel&) = delete;
    BEntryPanel& operator=(const BEntryPanel&) = delete;

    // Opens the panel with `texts` in the fields (missing ones empty), the
    // keyboard in the first; raises it when it is open, its texts kept. Any
    // thread.
    void Show(const std::vector<std::string>& texts = {});
    // Whether the panel is open. Any thread.
    bool IsShowing() const;

private:
    struct Native;
    Native* fNative;
};
