// The large arrays' allocator: storage of a huge page and more is its own
// mapping, starting on a huge page's boundary and zeroed, and a vector grown
// through it past that size keeps what it held; smaller storage and the
// mapping's ends behave as ordinary memory.

#include "render/frame/page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using floats = std::vector<float, page_allocator<float>>;

// The size counts floats, not bytes. The name becomes the test's suffix, so it must be unique and
// hold only letters, digits and underscores.
struct alloc_case {
    const char* what;
    size_t floats;
};
void PrintTo(const alloc_case& c, std::ostream* os) { *os << c.what; }

class PageAllocator : public ::testing::TestWithParam<alloc_case> {};

}  // namespace

TEST_P(PageAllocator, GivesZeroedStorageThatHoldsWhatIsWritten)
{
    const size_t n = GetParam().floats;
    page_allocator<float> a;
    float* p = a.allocate(n);
    ASSERT_NE(p, nullptr);
    // Checked before anything is written, and only from this size up: smaller storage promises
    // neither the boundary nor zeros.
    if (n * sizeof(float) >= page_memory::mapped_from) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % page_memory::mapped_from, 0u) << "not on a huge page's boundary";
        // One float in every 4096 (16 KiB) is sampled; the last is read separately because the
        // stride can step over it.
        for (size_t i = 0; i < n; i += 4096) ASSERT_EQ(p[i], 0.0f) << i;
        EXPECT_EQ(p[n - 1], 0.0f);
    }
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<float>(i % 1000);
    for (size_t i = 0; i < n; i += 997) ASSERT_EQ(p[i], static_cast<float>(i % 1000)) << i;
    EXPECT_EQ(p[n - 1], static_cast<float>((n - 1) % 1000));
    // An allocator must be handed back the same count it was asked for.
    a.deallocate(p, n);
}

// mapped_from is in bytes and a float takes 4, so a quarter of it is exactly the threshold; the
// last case asks for one and a half times that plus 20 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, PageAllocator,
                         ::testing::Values(alloc_case{"small", 100},
                                           alloc_case{"just_under_a_huge_page", page_memory::mapped_from / 4 - 1},
                                           alloc_case{"one_huge_page", page_memory::mapped_from / 4},
                                           alloc_case{"between_huge_pages", 3 * page_memory::mapped_from / 8 + 5}),
                         [](const ::testing::TestParamInfo<alloc_case>& info) { return std::string(info.param.what); });

TEST(PageAllocatorVector, GrowingAcrossTheMappedSizeKeepsTheContents)
{
    floats v;
    // Whole numbers below 2^24 are exact in a float, so the comparisons can be exact.
    for (int i = 0; i < 2'000'000; ++i) v.push_back(static_cast<float>(i));
    ASSERT_GE(v.capacity() * sizeof(float), page_memory::mapped_from);
    for (int i = 0; i < 2'000'000; i += 1013) ASSERT_EQ(v[static_cast<size_t>(i)], static_cast<float>(i)) << i;
    // The copy has storage of its own and must outlive the release of v's.
    floats copy = v;
    EXPECT_TRUE(copy == v);
    v.clear();
    v.shrink_to_fit();
    EXPECT_EQ(copy.back(), 1'999'999.0f);
}

TEST(PageAllocatorVector, AnImpossibleSizeIsBadAlloc)
{
    page_allocator<float> a;
    // Here the byte count still fits in size_t, 3 short of its maximum; in the next call
    // multiplying by 4 already overflows.
    EXPECT_THROW(static_cast<void>(a.allocate(static_cast<size_t>(-1) / sizeof(float))), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(a.allocate(static_cast<size_t>(-1) / 2)), std::bad_alloc);
}
