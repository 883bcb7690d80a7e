#pragma once

// BMessage: a command code plus named data fields (pointers and byte blocks).

#include <string>
#include <vector>

#include "platform/SupportDefs.h"

enum : uint32_t {
    B_ABOUT_REQUESTED = '_ABR',
    B_QUIT_REQUESTED = '_QRQ',
    B_KEY_DOWN = '_KYD',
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
