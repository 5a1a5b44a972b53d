#include <gtest/gtest.h>

#include "platform/core/LargeBuffer.h"
#include "platform/core/SeriesData.h"

#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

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

// The plots' pictures share memory: whatever the sizes and the order in which they come and
// go, each keeps what was written into it and none overlaps another.
TEST(LargeBuffer, PicturesSharingMemoryKeepTheirOwnBytes)
{
    const std::size_t kib = 1024;
    const std::size_t sizes[] = {0, 10, 64 * kib - 65, 64 * kib, 300 * kib, 467 * kib, 700 * kib, 1024 * kib - 64,
                                 1024 * kib, 2048 * kib, 3 * 1024 * kib + 5};
    struct Picture {
        unsigned char *bytes;
        std::size_t size;
        unsigned char seed;
    };
    std::vector<Picture> pictures;
    const auto make = [&](std::size_t size, unsigned char seed) {
        auto *b = static_cast<unsigned char *>(platform::allocatePictureBuffer(size));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
        platform::prepareLargeWrite(b, size);
        for (std::size_t i = 0; i < size; ++i)
            b[i] = static_cast<unsigned char>(i * 13 + seed);
        pictures.push_back({b, size, seed});
    };
    const auto intact = [](const Picture &p) {
        for (std::size_t i = 0; i < p.size; ++i)
            if (p.bytes[i] != static_cast<unsigned char>(i * 13 + p.seed))
                return false;
        return true;
    };
    unsigned char seed = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes)
            make(size, seed++);
        // Every other one goes, then new ones come among those left (a window resized).
        for (std::size_t i = pictures.size(); i-- > 0;)
            if (i % 2 == std::size_t(round % 2)) {
                platform::freeLargeBuffer(pictures[i].bytes);
                pictures.erase(pictures.begin() + std::ptrdiff_t(i));
            }
        for (const Picture &p : pictures) {
            SCOPED_TRACE(p.size);
            EXPECT_TRUE(intact(p));
        }
    }
    for (const Picture &p : pictures)
        platform::freeLargeBuffer(p.bytes);
}

TEST(LargeBuffer, ImpossibleSizesThrowInsteadOfWrapping)
{
    EXPECT_THROW(platform::allocateLargeBuffer(SIZE_MAX), std::bad_alloc);
    EXPECT_THROW(platform::allocateLargeBuffer(SIZE_MAX - 100), std::bad_alloc);
    EXPECT_THROW(platform::allocatePictureBuffer(SIZE_MAX), std::bad_alloc);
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

#ifdef __linux__
// How many of the whole pages from `from` to `to` are in memory.
std::size_t residentPages(const void *from, const void *to)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(to) / page * page;
    if (end <= begin)
        return 0;
    std::vector<unsigned char> in((end - begin) / page);
    if (mincore(reinterpret_cast<void *>(begin), end - begin, in.data()) != 0)
        return SIZE_MAX;
    std::size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return n;
}

// A picture that goes gives its memory back although the picture beside it stays.
TEST(LargeBuffer, AFreedPictureGivesItsPagesBack)
{
    const std::size_t bytes = 400 * 1024;
    auto *kept = static_cast<unsigned char *>(platform::allocatePictureBuffer(bytes));
    auto *freed = static_cast<unsigned char *>(platform::allocatePictureBuffer(bytes));
    std::memset(kept, 7, bytes);
    std::memset(freed, 9, bytes);
    ASSERT_GT(residentPages(freed, freed + bytes), 90u);
    platform::freeLargeBuffer(freed);
    // The pages of a picture on shared memory go now; one of its own is unmapped (no page either).
    EXPECT_EQ(residentPages(freed, freed + bytes), 0u);
    EXPECT_GT(residentPages(kept, kept + bytes), 90u);
    EXPECT_EQ(kept[0], 7);
    EXPECT_EQ(kept[bytes - 1], 7);
    platform::freeLargeBuffer(kept);
}

// Decoders reserve room for every point a log could give; most of it may never be written and
// must not become memory, in either way the room is made.
TEST(LargeBuffer, ReservedRoomNeverWrittenStaysOutOfMemory)
{
    for (const int points : {100000, 4000000}) { // 400 KB of its own mapping; 16 MB on large pages
        SCOPED_TRACE(points);
        platform::SeriesData series;
        series.setCapacity(points);
        for (int i = 0; i < 1000; ++i)
            series.append(i, i);
        // Well past the points and any step of pages brought in ahead of them (at most 4 MiB).
        const std::size_t past = points > 1000000 ? std::size_t(4) << 20 : std::size_t(256) << 10;
        const char *bytes = static_cast<const char *>(series.yStorage());
        EXPECT_EQ(residentPages(bytes + past, bytes + std::size_t(points) * series.yBytesPerPoint()), 0u);
        EXPECT_EQ(series.x(999), 999.0);
    }
}
#endif

} // namespace
