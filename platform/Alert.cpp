// BAlert: the title, text and buttons. Showing the box is the backend's
// (platform/qt/Alert.cpp, Go()).

#include "platform/Alert.h"

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1, const char* button2,
               int32_t /*widthStyle*/, int32_t alertType)
    : fTitle(title ? title : ""), fText(text ? text : ""), fButtonCount(0)
{
    for (const char* b : {button0, button1, button2}) {
        if (!b) break;
        fButtons[fButtonCount++] = b;
    }
    if (fButtonCount == 0) fButtons[fButtonCount++] = "OK";
    fAlertType = alertType;
}

BAlert::~BAlert() = default;
