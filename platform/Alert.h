#pragma once

// BAlert: a modal message box with up to three buttons.

#include <string>

#include "platform/InterfaceDefs.h"
#include "platform/SupportDefs.h"

class BAlert {
public:
    // Make it with new; Go() deletes it.
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, int32_t widthStyle = B_WIDTH_AS_USUAL,
           int32_t alertType = B_INFO_ALERT);

    // Shows the box, waits until a button is pressed, deletes the alert and
    // returns the button's index. On the GUI thread it runs a nested Qt
    // loop; from any other thread it shows the box on the GUI thread and
    // blocks the caller until it is dismissed (do not call it from a window
    // thread while the GUI thread may wait for that window's lock).
    int32_t Go();

private:
    ~BAlert();
    std::string fTitle;
    std::string fText;
    std::string fButtons[3];
    int32_t fButtonCount;
    int32_t fAlertType;
};
