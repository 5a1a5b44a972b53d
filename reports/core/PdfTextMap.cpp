/*
 * Reworks a finished PDF so that its text can be copied and searched, and holds the helpers for
 * reading and writing ToUnicode maps. The last function drives the work: it cuts the file into
 * objects by its cross-reference table, rewrites the glyph maps, the info dictionary and the
 * marked page contents, and builds a new table, as the objects change length. Marked spans travel
 * as fill colours: a span's number is coded in a colour, found again in the page content, and
 * replaced by the real colour and the span's text. Input that does not have the expected form is
 * passed through unchanged.
 */
#include "reports/core/PdfTextMap.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace reports {

namespace {

// The CMap format allows at most 100 entries between a begin and its end.
constexpr int kEntriesPerSection = 100;

// The letters of a hexadecimal UTF-16 string ("<0627>", "<D83DDE00>").
QString fromUtf16Hex(const QByteArray &hex)
{
    QString text;
    // Four digits make one UTF-16 unit, so "D83DDE00" gives the two halves of one surrogate pair.
    // Digits left over at the end are ignored, while one unreadable group empties the whole text.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        bool ok = false;
        const ushort unit = hex.mid(i, 4).toUShort(&ok, 16);
        if (!ok)
            return QString();
        text += QChar(unit);
    }
    return text;
}

QByteArray toUtf16Hex(const QString &text)
{
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The tokens of a CMap section body: hex strings and the brackets of arrays.
QList<QByteArray> sectionTokens(const QByteArray &body)
{
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        if (c == '[' || c == ']') {
            tokens << QByteArray(1, c);
        } else if (c == '<') {
            // Jumps from "<" to its ">", so brackets are looked for only outside hex strings. A
            // string that is never closed ends the list with the tokens found so far.
            const qsizetype end = body.indexOf('>', i);
            if (end < 0)
                break;
            tokens << body.mid(i + 1, end - i - 1).trimmed();
            i = end;
        }
    }
    return tokens;
}

void readBfChars(const QList<QByteArray> &t, PdfGlyphTexts &texts)
{
    // Tokens come in pairs of code and text; a last token without a partner is dropped, and a pair
    // whose code is no hex number is skipped.
    for (qsizetype i = 0; i + 1 < t.size(); i += 2) {
        bool ok = false;
        const int code = t.at(i).toInt(&ok, 16);
        if (ok)
            texts.insert(code, fromUtf16Hex(t.at(i + 1)));
    }
}

void readBfRanges(const QList<QByteArray> &t, PdfGlyphTexts &texts)
{
    qsizetype i = 0;
    // A range needs three tokens, low, high and a text or "[", so the read after i += 2 stays
    // inside the list.
    while (i + 2 < t.size()) {
        bool okLow = false, okHigh = false;
        const int low = t.at(i).toInt(&okLow, 16);
        const int high = t.at(i + 1).toInt(&okHigh, 16);
        i += 2;
        // Gives up on the rest of the section, since after a broken range it is no longer known
        // where the next one begins. The limit keeps a single range to 65536 codes.
        if (!okLow || !okHigh || high < low || high - low > 0xFFFF)
            return;
        if (t.at(i) == "[") {
            ++i;
            // An array gives each code its own text. Texts beyond high are not stored but still
            // walked over, so that i ends at the "]", which the step after the loop passes.
            for (int code = low; i < t.size() && t.at(i) != "]"; ++code, ++i)
                if (code <= high)
                    texts.insert(code, fromUtf16Hex(t.at(i)));
            ++i;
            continue;
        }
        // One start text: its last unit counts up along the range.
        QString text = fromUtf16Hex(t.at(i++));
        // The range 3 to 5 with the text "A" gives 3 "A", 4 "B" and 5 "C". An unreadable start
        // text is empty and adds nothing.
        for (int code = low; code <= high && !text.isEmpty(); ++code) {
            texts.insert(code, text);
            text[text.size() - 1] = QChar(ushort(text.back().unicode() + 1));
        }
    }
}

// Unicode's blocks of ligatures and of Arabic and Hebrew letters in their drawn shapes.
bool isPresentationForm(char32_t c)
{
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

} // namespace

PdfGlyphTexts parseToUnicodeMap(const QByteArray &cmap)
{
    PdfGlyphTexts texts;
    // The back reference makes a section end with its own kind, and the lazy match keeps two
    // sections of one kind from running together.
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString source = QString::fromLatin1(cmap);
    for (auto it = section.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QList<QByteArray> tokens = sectionTokens(m.captured(2).toLatin1());
        if (m.captured(1) == QLatin1String("bfchar"))
            readBfChars(tokens, texts);
        else
            readBfRanges(tokens, texts);
    }
    return texts;
}

// Writes each code as a bfchar entry, ranges included, in rising order whatever order the map
// keeps. Codes without a text are left out. With 250 codes the sections hold 100, 100 and 50
// entries.
QByteArray writeToUnicodeMap(const PdfGlyphTexts &texts)
{
    QList<int> codes = texts.keys();
    std::sort(codes.begin(), codes.end());
    codes.erase(std::remove_if(codes.begin(), codes.end(), [&](int c) { return texts.value(c).isEmpty(); }), codes.end());
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype at = 0; at < codes.size(); at += kEntriesPerSection) {
        const qsizetype n = std::min<qsizetype>(kEntriesPerSection, codes.size() - at);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = at; i < at + n; ++i)
            out += '<' + QByteArray::number(codes.at(i), 16).rightJustified(4, '0').toUpper() + "> <"
                   + toUtf16Hex(texts.value(codes.at(i))) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// Gives the text a reader should copy for a glyph. A lone control character becomes a blank, and a
// drawn shape is taken apart into plain letters: U+FB01 becomes "fi". Normalising is limited to
// those shapes because NFKC would also change other characters, such as a raised 2 into a plain
// one.
QString mendedGlyphText(const QString &text)
{
    const QList<uint> units = text.toUcs4();
    if (units.size() == 1 && units.first() < 0x20)
        return QStringLiteral(" ");
    QString mended;
    for (uint c : units) {
        const QString letter = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        mended += isPresentationForm(c) ? letter.normalized(QString::NormalizationForm_KC) : letter;
    }
    return mended;
}

// FEFF is the byte order mark by which a PDF reader knows the string as UTF-16; "A" becomes
// "<FEFF0041>".
QByteArray pdfTextString(const QString &text)
{
    return "<FEFF" + toUtf16Hex(text) + '>';
}

// Numbers the objects from 1 in list order, so the first one has to be the catalog that the
// trailer names as /Root. An info of 0 or less leaves the /Info entry out.
QByteArray pdfOfObjects(const QList<QByteArray> &objects, int info)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    const QByteArray size = QByteArray::number(objects.size() + 1);
    // Each table entry must be exactly 20 bytes, which is why a blank stands before the line end;
    // entry 0 is the head of the free list and is counted in the size.
    out += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + size + " /Root 1 0 R" + (info > 0 ? " /Info " + QByteArray::number(info) + " 0 R" : QByteArray())
           + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

namespace {

// The 8-bit levels lie 257 apart in 16 bits, so 809 falls between 771 and 1028.
constexpr quint16 kSpanMarkRed = 809; // no 8-bit colour and no colour of the report's own
constexpr int kSpanMarkBase = 4096;

// A colour channel as a PDF number, without an exponent.
QByteArray pdfNumber(double value)
{
    QByteArray n = QByteArray::number(std::clamp(value, 0.0, 1.0), 'f', 6);
    // Stops once the point is gone: "0.500000" becomes "0.5", and "0.000000" ends as "0", not as
    // an empty text.
    while (n.contains('.') && (n.endsWith('0') || n.endsWith('.')))
        n.chop(1);
    return n;
}

struct MarkedBlock {
    qsizetype start = 0, end = 0; // after its "BT" line, and where its "ET" line begins
    int span = -1;
};

// Inside a marked block, the writer's own empty spans (around the strokes that embolden a face
// without a bold) are taken out: readers do not nest spans, and an inner one would drop the
// block's text. The block's text stands for all its glyphs.
void unwrapInnerSpans(const QByteArray &content, const MarkedBlock &b, QMap<qsizetype, std::pair<qsizetype, QByteArray>> &edits)
{
    static const QByteArray inner = "/Span << /ActualText <> >> BDC\n";
    static const QByteArray close = "EMC\n";
    // Records the removal of each opening and of the next "EMC" after it, as a pair. A pair that
    // reaches past the block is left whole, since taking out one half would unbalance the marks.
    for (qsizetype at = content.indexOf(inner, b.start); at >= 0 && at < b.end; at = content.indexOf(inner, at + 1)) {
        const qsizetype end = content.indexOf(close, at + inner.size());
        if (end < 0 || end + close.size() > b.end)
            return;
        edits.insert(at, {inner.size(), QByteArray()});
        edits.insert(end, {close.size(), QByteArray()});
    }
}

} // namespace

// Splits the span number into two digits of base 4096: span 5000 becomes green 1 and blue 904, and
// pdfSpanOfMark puts 1 * 4096 + 904 together again. Numbers out of range are clamped to the
// nearest valid one.
PdfSpanMark pdfSpanMark(int span)
{
    const int n = std::clamp(span, 0, kPdfSpanLimit - 1);
    return PdfSpanMark{kSpanMarkRed, quint16(n / kSpanMarkBase), quint16(n % kSpanMarkBase)};
}

int pdfSpanOfMark(const PdfSpanMark &colour)
{
    if (colour.red != kSpanMarkRed || colour.green >= kSpanMarkBase || colour.blue >= kSpanMarkBase)
        return -1;
    return colour.green * kSpanMarkBase + colour.blue;
}

QByteArray withSpanTexts(const QByteArray &content, const QList<PdfTextSpan> &spans)
{
    static const QRegularExpression colour(QStringLiteral("(?<![0-9.])([0-9]*\\.?[0-9]+) ([0-9]*\\.?[0-9]+) ([0-9]*\\.?[0-9]+) (scn|SCN)\\b"));
    // Latin-1 gives one character per byte, so the positions matched in the text hold for content
    // as well.
    const QString text = QString::fromLatin1(content);
    QMap<qsizetype, std::pair<qsizetype, QByteArray>> edits; // at -> (length replaced, replacement)
    QList<MarkedBlock> blocks;
    for (auto it = colour.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Rounding brings the decimal number in the stream back to the 16-bit value the mark was
        // made with.
        auto channel = [&m](int i) { return quint16(std::clamp(qRound(m.captured(i).toDouble() * 65535), 0, 65535)); };
        const int span = pdfSpanOfMark(PdfSpanMark{channel(1), channel(2), channel(3)});
        if (span < 0 || span >= spans.size())
            continue;
        const PdfTextSpan &s = spans.at(span);
        // Fill and stroke marks both get the span's real colour, but only the fill operator "scn"
        // goes on to look for a text object.
        edits.insert(m.capturedStart(1), {m.capturedEnd(3) - m.capturedStart(1),
                                          pdfNumber(s.red) + ' ' + pdfNumber(s.green) + ' ' + pdfNumber(s.blue)});
        if (m.captured(4) != QLatin1String("scn"))
            continue;
        // The text object the colour is set for; a reader places a span's text by the state
        // inside it, so the span goes inside it too.
        const qsizetype bt = content.indexOf("BT\n", m.capturedEnd(0));
        const qsizetype et = content.indexOf("ET\n", bt);
        // When several marks stand before the same text object, the first one claims it; a second
        // would wrap it twice.
        if (bt < 0 || et < 0 || (!blocks.isEmpty() && bt < blocks.last().end))
            continue;
        blocks << MarkedBlock{bt + 3, et, span};
    }
    // A word drawn in several text objects (a face each) carries its text in the first; the
    // others carry none, so that their glyphs add nothing to it.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const MarkedBlock &b = blocks.at(i);
        // The stretch from the previous block's end to this start holds this block's own "BT". A
        // second one means other text was drawn in between, so the span's text is given anew.
        const bool first = i == 0 || blocks.at(i - 1).span != b.span
                           || content.mid(blocks.at(i - 1).end, b.start - blocks.at(i - 1).end).count("BT\n") > 1;
        const QString text = first ? spans.at(b.span).text : QString();
        edits.insert(b.start, {0, "/Span <</ActualText " + pdfTextString(text) + ">> BDC\n"});
        edits.insert(b.end, {0, QByteArray("EMC\n")});
        unwrapInnerSpans(content, b, edits);
    }
    if (edits.isEmpty())
        return content;
    QByteArray out;
    qsizetype at = 0;
    // The map is sorted by position, so edits recorded out of order are applied front to back. All
    // positions refer to the unedited content; a length of 0 inserts without dropping anything.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        out += content.mid(at, it.key() - at) + it.value().second;
        at = it.key() + it.value().first;
    }
    return out + content.mid(at);
}

namespace {

struct PdfObject {
    int number = 0;
    qint64 offset = 0;
    QByteArray bytes;
};

// The objects at the offsets of the one cross-reference table, in file order, each up to the next.
bool readObjects(const QByteArray &pdf, QList<PdfObject> &objects, qint64 &xrefAt, QByteArray &trailer)
{
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return false;
    xrefAt = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
    // Only a plain table is read; a file whose offset leads to a cross-reference stream is refused
    // here.
    if (xrefAt <= 0 || xrefAt >= pdf.size() || !pdf.mid(xrefAt, 4).startsWith("xref"))
        return false;
    const qsizetype trailerAt = pdf.indexOf("trailer", xrefAt);
    if (trailerAt < 0)
        return false;
    trailer = pdf.mid(trailerAt, start - trailerAt);
    const QList<QByteArray> lines = pdf.mid(xrefAt, trailerAt - xrefAt).split('\n');
    int number = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).simplified().split(' ');
        // Two fields open a subsection and give its first object number, and the three-field
        // entries after it count up from there. Free entries count too, or the numbers behind them
        // would slip.
        if (f.size() == 2) {
            number = f.at(0).toInt();
            continue;
        }
        if (f.size() == 3 && f.at(2) == "n" && f.at(0).toLongLong() > 0)
            objects << PdfObject{number, f.at(0).toLongLong(), {}};
        if (f.size() == 3)
            ++number;
    }
    // Sorted by offset because an object's end is not stored: it is where the next one begins, or
    // the table for the last.
    std::sort(objects.begin(), objects.end(), [](const PdfObject &a, const PdfObject &b) { return a.offset < b.offset; });
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const qint64 end = i + 1 < objects.size() ? objects.at(i + 1).offset : xrefAt;
        if (objects.at(i).offset >= end)
            return false;
        objects[i].bytes = pdf.mid(objects.at(i).offset, end - objects.at(i).offset);
        // Checks that the table and the file agree; one wrong offset refuses the whole file, so
        // nothing is cut in the wrong place.
        if (!objects.at(i).bytes.startsWith(QByteArray::number(objects.at(i).number) + " 0 obj"))
            return false;
    }
    return !objects.isEmpty();
}

QByteArray mendedMapObject(const PdfObject &o)
{
    const qsizetype body = o.bytes.indexOf("stream\n");
    const qsizetype end = o.bytes.lastIndexOf("endstream");
    // A compressed map cannot be parsed as text here, so it stays as it is.
    if (body < 0 || end < body || o.bytes.left(body).contains("/Filter"))
        return o.bytes;
    // The 7 is the length of "stream" and its line end.
    PdfGlyphTexts texts = parseToUnicodeMap(o.bytes.mid(body + 7, end - body - 7));
    for (auto it = texts.begin(); it != texts.end(); ++it)
        it.value() = mendedGlyphText(it.value());
    const QByteArray cmap = writeToUnicodeMap(texts);
    return QByteArray::number(o.number) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap
           + "endstream\nendobj\n";
}

// A page's content stream (compressed, nothing in its dictionary but its length and filter)
// with the marked spans' texts; any other object as it is.
QByteArray withSpanTextsObject(const PdfObject &o, const QList<PdfTextSpan> &spans)
{
    const qsizetype body = o.bytes.indexOf("stream\n");
    const qsizetype end = o.bytes.lastIndexOf("endstream");
    if (body < 0 || end < body)
        return o.bytes;
    static const QRegularExpression plainContent(QStringLiteral("^\\d+ 0 obj\\s*<<\\s*/Length \\d+( 0 R)?\\s*/Filter /FlateDecode\\s*>>\\s*$"));
    // The strict pattern keeps fonts, pictures and other streams with further dictionary entries
    // out, which matters because the dictionary is written anew below with length and filter
    // alone.
    if (!plainContent.match(QString::fromLatin1(o.bytes.left(body))).hasMatch())
        return o.bytes;
    QByteArray packed = o.bytes.mid(body + 7, end - body - 7);
    if (packed.endsWith('\n'))
        packed.chop(1);
    // qUncompress reads the size to expect from four bytes before the stream; it grows past a guess.
    const quint32 guess = quint32(std::min<qsizetype>(packed.size() * 8, 1 << 30));
    const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
    const QByteArray content = qUncompress(QByteArray(size, 4) + packed);
    // An empty result also stands for data that could not be unpacked; the object is then kept.
    if (content.isEmpty())
        return o.bytes;
    const QByteArray mended = withSpanTexts(content, spans);
    if (mended == content)
        return o.bytes;
    // qCompress puts its own four size bytes in front, which do not belong in a PDF stream.
    const QByteArray repacked = qCompress(mended).mid(4);
    return QByteArray::number(o.number) + " 0 obj\n<<\n/Length " + QByteArray::number(repacked.size()) + "\n/Filter /FlateDecode\n>>\nstream\n"
           + repacked + "\nendstream\nendobj\n";
}

QByteArray withInfo(const PdfObject &o, const PdfInfoExtras &extras)
{
    // The last ">>" closes the outer dictionary, so the new entries land inside it and not in a
    // nested one.
    const qsizetype close = o.bytes.lastIndexOf(">>");
    if (close < 0)
        return o.bytes;
    QByteArray added;
    if (!extras.subject.isEmpty())
        added += "/Subject " + pdfTextString(extras.subject) + '\n';
    if (!extras.keywords.isEmpty())
        added += "/Keywords " + pdfTextString(extras.keywords) + '\n';
    return o.bytes.left(close) + added + o.bytes.mid(close);
}

} // namespace

QByteArray mendPdfTextMaps(const QByteArray &pdf, const PdfInfoExtras &extras)
{
    QList<PdfObject> objects;
    qint64 xrefAt = 0;
    QByteArray trailer;
    // The objects may be partly filled after a failure, so the file goes back as it came.
    if (!readObjects(pdf, objects, xrefAt, trailer))
        return pdf;
    static const QRegularExpression infoRef(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
    // Without an /Info entry this is 0, the number of the table's free head.
    const int infoNumber = infoRef.match(QString::fromLatin1(trailer)).captured(1).toInt();
    QByteArray out = pdf.left(objects.first().offset);
    QMap<int, qint64> offsets;
    for (const PdfObject &o : std::as_const(objects)) {
        // Taken before the object is appended, so it is the place where the object starts in the
        // new file.
        offsets.insert(o.number, out.size());
        if (o.bytes.contains("/CMapName /Adobe-Identity-UCS"))
            out += mendedMapObject(o);
        else if (o.number == infoNumber)
            out += withInfo(o, extras);
        else if (!extras.spans.isEmpty())
            out += withSpanTextsObject(o, extras.spans);
        else
            out += o.bytes;
    }
    const int size = offsets.isEmpty() ? 1 : offsets.lastKey() + 1;
    const qint64 newXref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    // A number without an object gets a free entry, because a reader finds an object by its place
    // in the table.
    for (int n = 1; n < size; ++n)
        out += offsets.contains(n) ? QByteArray::number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n"
                                   : QByteArray("0000000000 65535 f \n");
    // The trailer can be reused because the objects keep their numbers, so its /Root and /Info
    // references still hold; only the table's position is new.
    out += trailer + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

} // namespace reports
