#include "platform/Message.h"

#include <cstring>

BMessage::BMessage(uint32_t what_) : what(what_) {}
BMessage::BMessage(const BMessage& other) = default;
BMessage& BMessage::operator=(const BMessage& other) = default;
BMessage::~BMessage() = default;

const BMessage::Field* BMessage::FindField(const char* name, bool pointer) const
{
    if (!name)
        return nullptr;
    for (const Field& f : fFields) {
        if (f.isPointer == pointer && f.name == name)
            return &f;
    }
    return nullptr;
}

status_t BMessage::AddPointer(const char* name, const void* ptr)
{
    if (!name)
        return B_BAD_VALUE;
    fFields.push_back(Field{name, true, ptr, {}});
    return B_OK;
}

status_t BMessage::FindPointer(const char* name, void** ptr) const
{
    const Field* f = FindField(name, true);
    if (!f)
        return B_NAME_NOT_FOUND;
    if (ptr)
        *ptr = const_cast<void*>(f->pointer);
    return B_OK;
}

status_t BMessage::AddBytes(const char* name, const void* data, size_t size)
{
    if (!name || (!data && size > 0))
        return B_BAD_VALUE;
    Field f{name, false, nullptr, {}};
    f.bytes.resize(size);
    if (size > 0)
        std::memcpy(f.bytes.data(), data, size);
    fFields.push_back(std::move(f));
    return B_OK;
}

status_t BMessage::FindBytes(const char* name, const void** data, size_t* size) const
{
    const Field* f = FindField(name, false);
    if (!f)
        return B_NAME_NOT_FOUND;
    if (data)
        *data = f->bytes.data();
    if (size)
        *size = f->bytes.size();
    return B_OK;
}

void BMessage::MakeEmpty()
{
    fFields.clear();
}
