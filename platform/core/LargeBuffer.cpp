#include "platform/core/LargeBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kLargePagesFrom = std::size_t(1) << 20;
constexpr std::size_t kMappedFrom = std::size_t(64) << 10;

constexpr std::uintptr_t kPage = 4096;

constexpr std::uintptr_t roundDown(std::uintptr_t n, std::uintptr_t step) { return n / step * step; }
constexpr std::uintptr_t roundUp(std::uintptr_t n, std::uintptr_t step) { return roundDown(n + step - 1, step); }

enum class Kind : std::uint32_t { Heap = 0x4C42484Fu, Mapped = 0x4C424D50u };

// Stands before every buffer: how it was made, and the length of a mapping.
struct alignas(64) Header {
    Kind kind;
    std::size_t mappedBytes;
};

void *behind(Header *header, Kind kind, std::size_t mappedBytes)
{
    header->kind = kind;
    header->mappedBytes = mappedBytes;
    return header + 1;
}

} // namespace

void *allocateLargeBuffer(std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::size_t>::max() - kLargePage - sizeof(Header))
        throw std::bad_alloc();
    const std::size_t whole = bytes + sizeof(Header);
    void *memory = nullptr;
    if (whole >= kLargePagesFrom) {
        const std::size_t rounded = roundUp(whole, kLargePage);
        memory = std::aligned_alloc(kLargePage, rounded);
#ifdef __linux__
        if (memory)
            madvise(memory, rounded, MADV_HUGEPAGE); // a hint: without large pages nothing changes
#endif
    }
#ifdef __linux__
    else if (whole >= kMappedFrom) {
        // Pages come as they are written: room reserved but never filled stays out of memory.
        memory = mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            return behind(static_cast<Header *>(memory), Kind::Mapped, whole);
        memory = nullptr; // the heap may still have room
    }
#endif
    if (!memory)
        memory = std::aligned_alloc(alignof(Header), roundUp(whole, alignof(Header)));
    if (!memory)
        throw std::bad_alloc();
    return behind(static_cast<Header *>(memory), Kind::Heap, 0);
}

void prepareLargeWrite(void *buffer, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    if (!buffer || bytes < kMappedFrom || start > std::numeric_limits<std::uintptr_t>::max() - bytes)
        return;
    const std::uintptr_t begin = roundUp(start, kPage), end = roundDown(start + bytes, kPage);
    const std::uintptr_t largeBegin = roundUp(start, kLargePage), largeEnd = roundDown(start + bytes, kLargePage);
    if (largeEnd > largeBegin)
        madvise(reinterpret_cast<void *>(largeBegin), largeEnd - largeBegin, MADV_HUGEPAGE);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

void freeLargeBuffer(void *buffer) noexcept
{
    if (!buffer)
        return;
    Header *header = static_cast<Header *>(buffer) - 1;
#ifdef __linux__
    if (header->kind == Kind::Mapped) {
        munmap(header, header->mappedBytes);
        return;
    }
#endif
    std::free(header);
}

} // namespace platform
