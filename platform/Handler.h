#pragma once

// BHandler: something that can receive messages inside a looper.

#include <string>

#include "platform/SupportDefs.h"

class BLooper;
class BMessage;

class BHandler {
public:
    BHandler(const char* name = nullptr);
    virtual ~BHandler();

    // Base: passes the message to NextHandler() if there is one.
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const;
    BHandler* NextHandler() const;
    void SetNextHandler(BHandler* handler);
    const char* Name() const;

private:
    friend class BLooper;
    std::string fName;
    BLooper* fLooper = nullptr;
    BHandler* fNextHandler = nullptr;
};
