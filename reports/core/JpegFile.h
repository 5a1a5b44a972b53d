#pragma once
// JPEG pictures for the PDF files: the plots, icons and logos drawn by the windows arrive
// here as plain RGB pixels.
#include <QByteArray>

namespace reports {

// An RGB picture (three bytes a pixel, rows `stride` bytes apart) as a baseline JPEG;
// empty when the size is not positive.
QByteArray encodeJpeg(const unsigned char *rgb, int width, int height, int stride, int quality = 90);

// The size in pixels a JPEG declares in its header; false for bytes that are no JPEG.
bool jpegSize(const QByteArray &bytes, int *width, int *height);

} // namespace reports
