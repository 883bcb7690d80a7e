/*
 * Links handlers into a chain: a message nobody overrides MessageReceived() for moves to the next
 * handler and is dropped at the end. Links are not owned.
 */
#include "platform/Handler.h"

#include "platform/Looper.h"

BHandler::BHandler(const char* name) : fName(name ? name : "") {}

BHandler::~BHandler() = default;

void BHandler::MessageReceived(BMessage* message)
{
    if (fNextHandler) fNextHandler->MessageReceived(message);
}

BLooper* BHandler::Looper() const { return fLooper; }

BHandler* BHandler::NextHandler() const { return fNextHandler; }

void BHandler::SetNextHandler(BHandler* handler) { fNextHandler = handler; }

const char* BHandler::Name() const { return fName.c_str(); }
