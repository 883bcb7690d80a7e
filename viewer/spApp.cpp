/*
 * Shows the main window as the application is constructed, then answers messages with alert boxes:
 * the about text, or the error from a finished export, turntable recording or picture save.
 */
#include "viewer/spApp.h"

#include "viewer/commands.h"
#include "viewer/spWin.h"

#include "platform/Alert.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"

#include <string>

const char* const sp_app_signature = "application/x-vnd.Be-GL_sp";
const char* const sp_about_text =
    "gl_sp draws, with OpenGL, the magnetic field, the current density and the force density "
    "of the 1998 electromagnetic-knot model of ball lightning. "
    "Dedicated to everyone who has ever seen one.";

spApp::spApp() : BApplication(sp_app_signature)
{
    mainWindow = new spWin();
    mainWindow->Show();
}

spApp::~spApp() = default;

void spApp::AboutRequested()
{
    BAlert* about = new BAlert("", sp_about_text, "fine", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    about->Go();
}

void spApp::MessageReceived(BMessage* message)
{
    const bool exported = message->what == command_code::export_done;
    const bool recorded = message->what == command_code::turntable_done;
    // Past this test, a message that is neither exported nor recorded must be a picture save; the
    // box title below relies on that.
    if (!exported && !recorded && message->what != command_code::save_picture_done) {
        BApplication::MessageReceived(message);
        return;
    }
    std::string error;
    // A missing or empty error shows nothing. Go with a null invoker returns at once, so this box,
    // unlike the about box, does not hold the application's thread.
    if (message->FindString("error", &error) == B_OK && !error.empty())
        (new BAlert(exported ? "Export" : recorded ? "Record Turntable" : "Save Picture", error.c_str(), "Close", nullptr, nullptr, B_WIDTH_AS_USUAL,
                    B_WARNING_ALERT))
            ->Go(nullptr);
}
