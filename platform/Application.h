#pragma once

// BApplication: the application looper. Its loop runs in the main thread,
// which is also the GUI thread; the native application and its event loop are
// the backend's (its hooks: platform/backend.h).

#include <string>

#include "platform/Looper.h"

class BWindow;

class BApplication : public BLooper {
public:
    // Sets be_app and creates the Qt application, on X11 whatever Qt
    // platform the environment asks for (platform/qt/DisplayCheck.h).
    // Without a usable X display prints one line to stderr and exits with
    // status 1.
    BApplication(const char* signature);
    // Quits and deletes the remaining windows (each is asked QuitRequested()
    // first so it can stop its threads; a refusal is not honoured here),
    // destroys the Qt application and clears be_app. GUI thread only.
    ~BApplication() override;

    // Runs Qt's event loop and the application's messages in the calling
    // thread until Quit(); returns the calling thread's id. While one
    // application message is being dispatched (even inside a nested Qt loop
    // such as BAlert::Go), the next application message waits; Qt events
    // keep flowing.
    thread_id Run() override;
    // Ends Run(). Does not delete the application (its owner does). Any thread.
    void Quit() override;
    // B_QUIT_REQUESTED first asks every live window (locked, its
    // QuitRequested(); if true it quits), stops at the first refusal; when
    // all agreed it calls QuitRequested() and, if true, Quit().
    // B_ABOUT_REQUESTED calls AboutRequested(). Others go to the target.
    void DispatchMessage(BMessage* message, BHandler* target) override;
    // Base: nothing.
    virtual void AboutRequested();

    const char* Signature() const;
    // Live windows (not yet quit), GUI thread or with care.
    int32_t CountWindows() const;
    BWindow* WindowAt(int32_t index) const;

protected:
    void MessageQueued() override;
    void LoopEnded() override;

private:
    friend class BWindow;
    struct Private;
    Private* fAppState;
    std::string fSignature;

    // GUI thread, as a queued call: dispatches the next application message.
    void DrainOne();
    void PostDrain();
    bool AskWindowsToQuit();
    void WindowCreated(BWindow* window);
    void WindowQuitting(BWindow* window);
    void WindowDeleted(BWindow* window);
};

extern BApplication* be_app;
