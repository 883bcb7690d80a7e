#pragma once

// BMessage: a command code plus named data fields (pointers and byte blocks;
// 32-bit integers, floats and strings are byte blocks of their own size).

#include <string>
#include <vector>

#include "platform/SupportDefs.h"

enum : uint32_t {
    B_ABOUT_REQUESTED = '_ABR',
    B_QUIT_REQUESTED = '_QRQ',
    B_KEY_DOWN = '_KYD',
    // Mouse messages for the view under the pointer, with fields "x", "y"
    // (float, view coordinates) and "buttons" (int32, B_PRIMARY_MOUSE_BUTTON
    // and friends, the buttons held after the event). The wheel's message has
    // "be:wheel_delta_y" (float, notches; positive when turned towards the
    // user, which scrolls down) and the pointer's "x" and "y".
    B_MOUSE_DOWN = '_MDN',
    B_MOUSE_MOVED = '_MMV',
    B_MOUSE_UP = '_MUP',
    B_MOUSE_WHEEL_CHANGED = '_MWC',
    // The window's pulse (BWindow::SetPulseRate).
    B_PULSE = '_PUL',
};

enum : int32_t {
    B_PRIMARY_MOUSE_BUTTON = 1,
    B_SECONDARY_MOUSE_BUTTON = 2,
    B_TERTIARY_MOUSE_BUTTON = 4,
};

class BMessage {
public:
    uint32_t what;

    explicit BMessage(uint32_t what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    ~BMessage();

    // Fields of the same name add up; Find* return the first one.
    status_t AddPointer(const char* name, const void* ptr);
    // B_NAME_NOT_FOUND when there is no pointer field of that name; *ptr is
    // then left untouched.
    status_t FindPointer(const char* name, void** ptr) const;

    // Copies `size` bytes (any size, nothing is cut).
    status_t AddBytes(const char* name, const void* data, size_t size);
    // *data points into the message and stays valid while the message lives
    // and is not changed.
    status_t FindBytes(const char* name, const void** data, size_t* size) const;

    // Typed fields, kept as byte blocks of exactly their size; Find* give
    // B_NAME_NOT_FOUND without a field of that name, B_BAD_TYPE for one of
    // another size, and leave *value untouched then.
    status_t AddInt32(const char* name, int32_t value);
    status_t FindInt32(const char* name, int32_t* value) const;
    status_t AddFloat(const char* name, float value);
    status_t FindFloat(const char* name, float* value) const;
    status_t AddString(const char* name, const std::string& value);
    status_t FindString(const char* name, std::string* value) const;

    // Removes every field.
    void MakeEmpty();

private:
    struct Field {
        std::string name;
        bool isPointer;
        const void* pointer;
        std::vector<unsigned char> bytes;
    };
    const Field* FindField(const char* name, bool pointer) const;

    std::vector<Field> fFields;
};
