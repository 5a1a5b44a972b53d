/*
 * Packs RGB pixels into JPEG bytes in memory and reads a JPEG's size from its header, both through
 * libjpeg. Each function builds its own library object and JumpError, sets the jump target before
 * creating that object, and destroys it on the normal and on the failing way out. No state
 * outlives a call.
 */
#include "reports/core/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace reports {

namespace {

// libjpeg ends a failing call by a jump back here instead of ending the program.
struct JumpError {
    // Has to stay the first member: jumpBack gets a pointer to it and casts that to the JumpError
    // around it.
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpError *>(info->err)->back, 1);
}

void noMessage(j_common_ptr) {}

} // namespace

QByteArray encodeJpeg(const unsigned char *rgb, int width, int height, int stride, int quality)
{
    if (!rgb || width <= 0 || height <= 0 || stride < width * 3)
        return QByteArray();
    jpeg_compress_struct info{};
    JumpError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jumpBack;
    err.mgr.output_message = noMessage;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Zero on the direct pass; after jumpBack, execution comes out here again with 1.
    if (setjmp(err.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return QByteArray();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg moves next_scanline on with the row it takes, so it is the loop's counter; with
        // a stride of 304, row 2 starts at byte 608.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

bool jpegSize(const QByteArray &bytes, int *width, int *height)
{
    if (bytes.size() < 4)
        return false;
    jpeg_decompress_struct info{};
    JumpError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jumpBack;
    err.mgr.output_message = noMessage;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    // Parses the header without decoding pixels; width and height stay untouched unless it
    // succeeds.
    const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    if (ok) {
        *width = static_cast<int>(info.image_width);
        *height = static_cast<int>(info.image_height);
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

} // namespace reports
