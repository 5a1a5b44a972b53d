#pragma once
#include <cstddef>

namespace platform {

// Memory for large buffers that are written whole soon after they are made: the point arrays
// of a long recording and the plots' pictures. The first touch of each fresh 4 KiB page costs
// several microseconds on a virtual machine, and a long recording fills thousands of them:
// buffers of a megabyte or more are laid out on 2 MiB pages where the system offers them (one
// fault brings 512 pages' worth), and those from 64 KiB are mapped with their pages in place
// (one system call instead of a fault per page). Smaller ones come from the usual heap.
// The buffer is aligned for any scalar type. Never returns null: throws std::bad_alloc.
// Release with freeLargeBuffer.
void *allocateLargeBuffer(std::size_t bytes);
void freeLargeBuffer(void *buffer) noexcept;

// For a large buffer made elsewhere (a file's bytes, say) that is about to be written whole:
// brings its pages in at once, as above. Only a hint: nothing changes where the system has no
// such calls.
void prepareLargeWrite(void *buffer, std::size_t bytes) noexcept;

} // namespace platform
