// BMessage fields.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Message.h"

namespace {

// Checks how BMessage stores named fields: lookup by name, separation of pointer and byte fields,
// exact sizes, and copies that stand alone. Each test fills a message on its own thread and reads
// it back, with no application or window. A failed lookup reports B_NAME_NOT_FOUND and leaves the
// caller's pointer as it was.
TEST(Message, PointerFieldsAreFoundByName)
{
    int a = 0, b = 0;
    BMessage m('TEST');
    ASSERT_EQ(m.AddPointer("first", &a), B_OK);
    ASSERT_EQ(m.AddPointer("second", &b), B_OK);
    void* found = nullptr;
    ASSERT_EQ(m.FindPointer("second", &found), B_OK);
    EXPECT_EQ(found, &b);
    ASSERT_EQ(m.FindPointer("first", &found), B_OK);
    EXPECT_EQ(found, &a);

    void* untouched = &m;
    EXPECT_EQ(m.FindPointer("absent", &untouched), B_NAME_NOT_FOUND);
    EXPECT_EQ(untouched, &m);
}

// A name is found only with the type it was added under, tried in both directions.
TEST(Message, PointerAndBytesFieldsDoNotMix)
{
    BMessage m('TEST');
    const char data[] = "xyz";
    m.AddBytes("bytes", data, 3);
    void* p = nullptr;
    EXPECT_EQ(m.FindPointer("bytes", &p), B_NAME_NOT_FOUND);
    m.AddPointer("ptr", data);
    const void* d = nullptr;
    size_t size = 0;
    EXPECT_EQ(m.FindBytes("ptr", &d, &size), B_NAME_NOT_FOUND);
}

TEST(Message, BytesKeepEveryByte)
{
    std::vector<unsigned char> big(5000);
    // The values wrap at 256, so index 37 gives 259 - 256 = 3. Zero bytes recur at every 256th
    // index, so storage that stopped at a zero would lose data.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    const unsigned char twoBytes[] = {0xC3, 0xA9};

    BMessage m('TEST');
    m.AddBytes("big", big.data(), big.size());
    m.AddBytes("utf8", twoBytes, 2);
    // An empty field still exists: the lookup below succeeds with size 0 instead of failing as
    // absent.
    m.AddBytes("empty", nullptr, 0);

    const void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(m.FindBytes("big", &data, &size), B_OK);
    ASSERT_EQ(size, big.size());
    EXPECT_EQ(std::vector<unsigned char>(static_cast<const unsigned char*>(data),
                                         static_cast<const unsigned char*>(data) + size),
              big);
    ASSERT_EQ(m.FindBytes("utf8", &data, &size), B_OK);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(static_cast<const unsigned char*>(data)[1], 0xA9);
    ASSERT_EQ(m.FindBytes("empty", &data, &size), B_OK);
    EXPECT_EQ(size, 0u);
}

TEST(Message, CopyOwnsItsFields)
{
    int a = 0;
    auto* original = new BMessage('ORIG');
    original->AddPointer("source", &a);
    original->AddBytes("bytes", "ab", 2);
    BMessage copy(*original);
    // Deleted before the copy is read, so shared field storage could not go unnoticed.
    delete original;

    EXPECT_EQ(copy.what, uint32_t('ORIG'));
    void* p = nullptr;
    ASSERT_EQ(copy.FindPointer("source", &p), B_OK);
    EXPECT_EQ(p, &a);
    const void* d = nullptr;
    size_t size = 0;
    ASSERT_EQ(copy.FindBytes("bytes", &d, &size), B_OK);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(static_cast<const char*>(d)[1], 'b');
}

}  // namespace
