#include <gtest/gtest.h>

#include "platform/core/LargeBuffer.h"
#include "platform/core/SeriesData.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Sizes on both sides of each way the memory is made: the heap, a mapping with its pages in
// place, and large pages.
TEST(LargeBuffer, EverySizeIsWholeWritableAndAligned)
{
    const std::size_t kib = 1024;
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(100), 64 * kib - 65, 64 * kib, 300 * kib,
                                    1024 * kib - 64, 1024 * kib, 2048 * kib, 5 * 1024 * kib + 3}) {
        SCOPED_TRACE(bytes);
        void *buffer = platform::allocateLargeBuffer(bytes);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 64, 0u);
        auto *b = static_cast<unsigned char *>(buffer);
        for (std::size_t i = 0; i < bytes; ++i)
            b[i] = static_cast<unsigned char>(i * 7 + 1);
        bool same = true;
        for (std::size_t i = 0; i < bytes && same; ++i)
            same = b[i] == static_cast<unsigned char>(i * 7 + 1);
        EXPECT_TRUE(same);
        platform::freeLargeBuffer(buffer);
    }
    platform::freeLargeBuffer(nullptr);
}

TEST(LargeBuffer, ImpossibleSizesThrowInsteadOfWrapping)
{
    EXPECT_THROW(platform::allocateLargeBuffer(SIZE_MAX), std::bad_alloc);
    EXPECT_THROW(platform::allocateLargeBuffer(SIZE_MAX - 100), std::bad_alloc);
    platform::SeriesData series;
    series.setCapacity(-5); // a hint out of range is ignored
    series.append(1, 2);
    EXPECT_EQ(series.count(), 1);
}

TEST(LargeBuffer, PreparingAWriteKeepsWhatTheBufferHolds)
{
    // Odd start and length: the pages brought in may lie partly outside the buffer.
    std::vector<unsigned char> bytes(3 * 1024 * 1024 + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i % 251);
    platform::prepareLargeWrite(bytes.data() + 1, bytes.size() - 1);
    platform::prepareLargeWrite(nullptr, 1 << 20);
    platform::prepareLargeWrite(bytes.data(), 10);
    bool same = true;
    for (std::size_t i = 0; i < bytes.size() && same; ++i)
        same = bytes[i] == static_cast<unsigned char>(i % 251);
    EXPECT_TRUE(same);
}

TEST(LargeBuffer, ALongSeriesKeepsItsPointsThroughCopiesAndGrowth)
{
    // Over a megabyte per array: the series sits on large pages.
    platform::SeriesData series;
    series.setCapacity(200000);
    for (int i = 0; i < 300000; ++i) // past the reservation: grows onto new storage
        series.append(i * 0.5, -i);
    platform::SeriesData copy = series;
    series.deleteFirst(100000);
    ASSERT_EQ(copy.count(), 300000);
    EXPECT_EQ(copy.x(299999), 299999 * 0.5);
    EXPECT_EQ(copy.y(123456), -123456.0);
    ASSERT_EQ(series.count(), 200000);
    EXPECT_EQ(series.x(0), 50000.0);
    EXPECT_TRUE(series.xAscending());
}

} // namespace
