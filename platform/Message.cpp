/*
 * Keeps a message's data as an ordered list of named fields, each holding either a bare pointer or
 * its own copy of a byte block. Integers, floats and strings go in through AddBytes and come out
 * through FindBytes, so lookup has just two kinds to tell apart. Adding appends and searching
 * starts at the front, so an earlier field hides later ones of the same name and kind. Nothing
 * here locks, so threads sharing one message must arrange that themselves.
 */
#include "platform/Message.h"

#include <cstring>

BMessage::BMessage(uint32_t what_) : what(what_) {}
// Byte blocks are duplicated, but a pointer field copies just the address, so both messages refer
// to the same object.
BMessage::BMessage(const BMessage& other) = default;
BMessage& BMessage::operator=(const BMessage& other) = default;
BMessage::~BMessage() = default;

// The kind is part of the match, so a pointer and a byte block can share a name. The result points
// into fFields and may dangle after the next add.
const BMessage::Field* BMessage::FindField(const char* name, bool pointer) const
{
    if (!name) return nullptr;
    for (const Field& f : fFields) {
        if (f.isPointer == pointer && f.name == name) return &f;
    }
    return nullptr;
}

status_t BMessage::AddPointer(const char* name, const void* ptr)
{
    if (!name) return B_BAD_VALUE;
    fFields.push_back(Field{name, true, ptr, {}});
    return B_OK;
}

status_t BMessage::FindPointer(const char* name, void** ptr) const
{
    const Field* f = FindField(name, true);
    if (!f) return B_NAME_NOT_FOUND;
    if (ptr) *ptr = const_cast<void*>(f->pointer);
    return B_OK;
}

status_t BMessage::AddBytes(const char* name, const void* data, size_t size)
{
    if (!name || (!data && size > 0)) return B_BAD_VALUE;
    Field f{name, false, nullptr, {}};
    f.bytes.resize(size);
    // Null data with size 0 is accepted and makes an empty field; memcpy must not see that null
    // pointer.
    if (size > 0) std::memcpy(f.bytes.data(), data, size);
    fFields.push_back(std::move(f));
    return B_OK;
}

status_t BMessage::FindBytes(const char* name, const void** data, size_t* size) const
{
    const Field* f = FindField(name, false);
    if (!f) return B_NAME_NOT_FOUND;
    if (data) *data = f->bytes.data();
    if (size) *size = f->bytes.size();
    return B_OK;
}

void BMessage::MakeEmpty() { fFields.clear(); }

namespace {

template <typename T>
status_t find_value(const BMessage& message, const char* name, T* value)
{
    const void* data = nullptr;
    size_t size = 0;
    if (message.FindBytes(name, &data, &size) != B_OK) return B_NAME_NOT_FOUND;
    // Size is the sole type check: a 3-byte string read as an int32 fails, but a float passes,
    // both being 4 bytes.
    if (size != sizeof(T)) return B_BAD_TYPE;
    if (value) std::memcpy(value, data, sizeof(T));
    return B_OK;
}

}  // namespace

status_t BMessage::AddInt32(const char* name, int32_t value) { return AddBytes(name, &value, sizeof value); }

status_t BMessage::FindInt32(const char* name, int32_t* value) const { return find_value(*this, name, value); }

status_t BMessage::AddFloat(const char* name, float value) { return AddBytes(name, &value, sizeof value); }

status_t BMessage::FindFloat(const char* name, float* value) const { return find_value(*this, name, value); }

status_t BMessage::AddString(const char* name, const std::string& value)
{
    // No terminator is stored: "abc" takes 3 bytes, and readers using FindBytes must go by the
    // size.
    return AddBytes(name, value.data(), value.size());
}

status_t BMessage::FindString(const char* name, std::string* value) const
{
    const void* data = nullptr;
    size_t size = 0;
    if (FindBytes(name, &data, &size) != B_OK) return B_NAME_NOT_FOUND;
    if (value) value->assign(static_cast<const char*>(data), size);
    return B_OK;
}
