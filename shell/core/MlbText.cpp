/*
 * Folds, strips and compares byte texts; both comparisons settle on the first differing byte and
 * fall back to the sizes when the shorter text runs out.
 */
#include "shell/core/MlbText.h"

#include <algorithm>
#include <cstring>

namespace {
inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}
} // namespace

void toUpperAscii(QByteArray &text)
{
    // Only touch the data when a small letter is present, so shared copies stay shared.
    const char *begin = text.constData();
    const char *end = begin + text.size();
    const char *first = std::find_if(begin, end, [](char c) { return c >= 'a' && c <= 'z'; });
    if (first == end)
        return;
    // data() detaches a shared text, so the pointers found above may refer to the old buffer; only
    // their distance is used from here.
    char *data = text.data();
    for (qsizetype k = first - begin; k < text.size(); ++k)
        data[k] = static_cast<char>(foldAscii(static_cast<unsigned char>(data[k])));
}

int compareNoCase(const QByteArray &a, const QByteArray &b)
{
    const auto *pa = reinterpret_cast<const unsigned char *>(a.constData());
    const auto *pb = reinterpret_cast<const unsigned char *>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k) {
        // Folding goes upwards, which affects order: "a" (0x61) counts as 0x41 and sorts before
        // "_" (0x5F), while compareBytes puts it after.
        const unsigned char ca = foldAscii(pa[k]);
        const unsigned char cb = foldAscii(pb[k]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalsNoCase(const QByteArray &a, const QByteArray &b)
{
    // Texts of different sizes are never equal, so the size test spares the byte walk.
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

void removeBlanks(QByteArray &text)
{
    if (!text.contains(' '))
        return;
    text.replace(" ", "");
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    // memcmp compares bytes as unsigned; with an empty text there is nothing to compare and the
    // sizes decide.
    if (n > 0) {
        const int c = std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n));
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
