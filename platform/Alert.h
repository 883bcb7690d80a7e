#pragma once

// BAlert: a message box with up to three buttons. The box never blocks the
// other windows: their menus, keys and close controls go on working while it
// is open. It belongs to the application's front window: it opens centred
// on it and stays above it, and it outlives the window if that closes first.
// Showing it (Go) is the backend's (platform/backend.h).

#include <string>

#include "platform/InterfaceDefs.h"
#include "platform/SupportDefs.h"

class BInvoker;

class BAlert {
public:
    // Make it with new; Go() deletes it.
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, int32_t widthStyle = B_WIDTH_AS_USUAL, int32_t alertType = B_INFO_ALERT);

    // Shows the box, waits until a button is pressed, deletes the alert and
    // returns the button's index. Only the caller waits: on the GUI thread in
    // a nested Qt loop (native events and queued calls go on, the next
    // application message waits for this one); from any other thread the box
    // opens on the GUI thread and the caller blocks until it is dismissed
    // (do not call it from a window thread while the GUI thread may wait for
    // that window's lock).
    int32_t Go();
    // With a null invoker: shows the box and returns B_OK at once, from any
    // thread; the box deletes itself when a button is pressed, and the answer
    // is dropped. The kit has no invokers; any other value is B_BAD_VALUE
    // and shows nothing. The alert is deleted either way.
    status_t Go(BInvoker* invoker);

private:
    ~BAlert();
    std::string fTitle;
    std::string fText;
    std::string fButtons[3];
    int32_t fButtonCount;
    int32_t fAlertType;
};
