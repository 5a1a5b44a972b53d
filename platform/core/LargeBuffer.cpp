#include "platform/core/LargeBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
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

enum class Kind : std::uint32_t { Heap = 0x4C42484Fu, Mapped = 0x4C424D50u, Shared = 0x4C425348u };

struct SharedPages;

// Stands before every buffer: how it was made, the length of a mapping or of a share of pages,
// and the pages it shares.
struct alignas(64) Header {
    Kind kind;
    std::size_t mappedBytes;
    SharedPages *shared;
};

void *behind(Header *header, Kind kind, std::size_t mappedBytes, SharedPages *shared = nullptr)
{
    header->kind = kind;
    header->mappedBytes = mappedBytes;
    header->shared = shared;
    return header + 1;
}

#ifdef __linux__
// 2 MiB of memory that pictures take in turn, from the start; unmapped when the last picture
// on it goes, unless it is the memory the next pictures are taken from.
struct SharedPages {
    std::uintptr_t base = 0;
    std::size_t taken = 0;
    std::size_t pictures = 0;
};

std::mutex sharedPagesLock;
SharedPages *currentSharedPages = nullptr; // guarded by sharedPagesLock

// Large-page aligned memory of one large page; null when the system has none.
SharedPages *mapSharedPages()
{
    void *memory = mmap(nullptr, 2 * kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t base = roundUp(start, kLargePage);
    if (base > start)
        munmap(memory, base - start);
    if (start + kLargePage > base)
        munmap(reinterpret_cast<void *>(base + kLargePage), start + kLargePage - base);
    madvise(reinterpret_cast<void *>(base), kLargePage, MADV_HUGEPAGE); // a hint, as for large buffers
    auto *pages = new (std::nothrow) SharedPages;
    if (!pages) {
        munmap(reinterpret_cast<void *>(base), kLargePage);
        return nullptr;
    }
    pages->base = base;
    return pages;
}

void releaseShared(Header *header) noexcept
{
    SharedPages *pages = header->shared;
    const std::lock_guard<std::mutex> lock(sharedPagesLock);
    // Its pages go back now; the others keep theirs.
    madvise(header, header->mappedBytes, MADV_DONTNEED);
    if (--pages->pictures > 0)
        return;
    if (pages == currentSharedPages) {
        pages->taken = 0; // the next pictures take it again from the start
        return;
    }
    munmap(reinterpret_cast<void *>(pages->base), kLargePage);
    delete pages;
}
#endif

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

void *allocatePictureBuffer(std::size_t bytes)
{
#ifdef __linux__
    // Whole pages each, so that a picture's pages go back with it.
    const std::size_t whole = bytes <= kLargePage ? roundUp(bytes + sizeof(Header), kPage) : kLargePage;
    if (whole >= kMappedFrom && whole < kLargePagesFrom) {
        const std::lock_guard<std::mutex> lock(sharedPagesLock);
        if (!currentSharedPages || currentSharedPages->taken + whole > kLargePage) {
            SharedPages *fresh = mapSharedPages();
            if (fresh) {
                if (currentSharedPages && currentSharedPages->pictures == 0) {
                    munmap(reinterpret_cast<void *>(currentSharedPages->base), kLargePage);
                    delete currentSharedPages;
                }
                currentSharedPages = fresh;
            }
        }
        if (currentSharedPages && currentSharedPages->taken + whole <= kLargePage) {
            SharedPages *pages = currentSharedPages;
            auto *header = reinterpret_cast<Header *>(pages->base + pages->taken);
            pages->taken += whole;
            ++pages->pictures;
            return behind(header, Kind::Shared, whole, pages);
        }
    }
#endif
    return allocateLargeBuffer(bytes);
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
    if (header->kind == Kind::Shared) {
        releaseShared(header);
        return;
    }
#endif
    std::free(header);
}

} // namespace platform
