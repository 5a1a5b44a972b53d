#pragma once
#include <cstddef>

namespace platform {

// Memory for large buffers: the point arrays of a long recording and the plots' pictures.
// The first touch of each fresh 4 KiB page costs several microseconds on a virtual machine,
// and a long recording fills thousands of them: buffers of a megabyte or more are laid out on
// 2 MiB pages where the system offers them (one fault brings 512 pages' worth), and those from
// 64 KiB get a mapping of their own, returned whole when freed. Smaller ones come from the
// usual heap. No page is brought in before it is written, so room reserved but never filled
// costs no memory; a buffer about to be written whole asks for its pages with
// prepareLargeWrite. The buffer is aligned for any scalar type. Never returns null: throws
// std::bad_alloc. Release with freeLargeBuffer.
void *allocateLargeBuffer(std::size_t bytes);
void freeLargeBuffer(void *buffer) noexcept;

// Memory for a picture that is drawn whole as soon as it is made (a plot's canvas): pictures
// under a megabyte share 2 MiB pages where the system offers them, so the pictures of a window
// shown for the first time fill a few fresh pages instead of one for every 4 KiB. A picture
// freed gives its pages back at once. Aligned as allocateLargeBuffer; never null; release with
// freeLargeBuffer.
void *allocatePictureBuffer(std::size_t bytes);

// For a large buffer (or the part of one) that is about to be written whole: brings its pages
// in at once (one system call instead of a fault per page). Only a hint: nothing changes where
// the system has no such calls.
void prepareLargeWrite(void *buffer, std::size_t bytes) noexcept;

} // namespace platform
