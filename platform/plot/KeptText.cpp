#include "platform/plot/KeptText.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QThread>

#include <memory>

namespace plot {

namespace {

// Bounded whatever is drawn: a window repeats a few hundred texts.
constexpr qsizetype kMostKeptLayouts = 2048;
// The line width QPainter lays an unwrapped text out in.
constexpr qreal kUnwrappedLineWidth = 0x01000000;

// What a kept layout is for: a text in a box, a text on a base line, or only its width.
enum class LayoutUse : quint8 { Box, BaseLine, Advance };

struct LayoutKey {
    QString text;
    QFont font;
    int dpi = 0;
    int direction = 0;
    LayoutUse use = LayoutUse::Box;
    bool operator==(const LayoutKey &) const = default;
};

size_t qHash(const LayoutKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.text, key.font, key.dpi, key.direction, int(key.use));
}

// A text laid out in one line as QPainter lays it out, with the figures it places it by; no
// layout when the text is not one plain line.
struct KeptLayout {
    std::shared_ptr<QTextLayout> layout;
    qreal ascent = 0;
    qreal height = 0;
    qreal naturalWidth = 0;
    qreal advance = 0;
    bool oneLine = false;
};

// The layouts of the application's thread, which go with the application and with any change
// of the fonts it can find.
class KeptStore : public QObject {
public:
    explicit KeptStore(QObject *parent) : QObject(parent)
    {
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { kept.clear(); });
    }
    QHash<LayoutKey, KeptLayout> kept;
};

QPointer<KeptStore> s_store;
bool s_textsKept = true;

KeptStore *keptStore()
{
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread() || !s_textsKept)
        return nullptr;
    if (!s_store) {
        s_store = new KeptStore(qGuiApp);
        // Before the application lets its fonts go.
        qAddPostRoutine([] { delete s_store.data(); });
    }
    return s_store;
}

// A text QPainter draws as one line of left-to-right text, in the order of its characters:
// nothing it would break, expand, drop or reorder.
bool plainLine(const QString &text, bool mnemonics)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (c < 0x20 || c == 0x7f || c == 0x9c || c == 0x2028 || c == 0x2029 || (mnemonics && c == u'&'))
            return false;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool plainFont(const QFont &font)
{
    return !font.underline() && !font.overline() && !font.strikeOut();
}

const KeptLayout &keptLayout(KeptStore &store, LayoutKey key)
{
    const auto known = store.kept.constFind(key);
    if (known != store.kept.constEnd())
        return *known;
    KeptLayout kept;
    auto layout = std::make_shared<QTextLayout>(key.text, key.font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirection(key.direction));
    option.setAlignment(Qt::AlignLeft);
    if (key.use == LayoutUse::Advance)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    bool one = line.isValid();
    if (one) {
        line.setLineWidth(kUnwrappedLineWidth);
        line.setPosition(QPointF(0, 0));
        kept.ascent = line.ascent();
        kept.height = line.ascent() + line.descent();
        kept.naturalWidth = line.naturalTextWidth();
        kept.advance = line.horizontalAdvance();
        one = !layout->createLine().isValid();
    }
    layout->endLayout();
    if (!one)
        kept = KeptLayout();
    kept.oneLine = one;
    if (one && key.use != LayoutUse::Advance)
        kept.layout = std::move(layout);
    if (store.kept.size() >= kMostKeptLayouts)
        store.kept.clear();
    return *store.kept.insert(std::move(key), std::move(kept));
}

// The painter draws text left to right, its alignments meaning what they say.
bool leftToRight(const QPainter &painter)
{
    return painter.layoutDirection() != Qt::RightToLeft;
}

} // namespace

void drawKeptText(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    // The flags of a single line placed in its box, clipped to it or not.
    constexpr int kCovered = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter
        | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextShowMnemonic | Qt::TextHideMnemonic
        | Qt::TextLongestVariant;
    KeptStore *kept = keptStore();
    const bool mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    if (!kept || (flags & ~kCovered) || !painter.isActive() || painter.pen().style() == Qt::NoPen || !leftToRight(painter)
        || !plainLine(text, mnemonics)) {
        painter.drawText(rect, flags, text);
        return;
    }
    const QFont font = painter.font();
    const KeptLayout &k = keptLayout(*kept, {text, font, painter.device()->logicalDpiY(), int(painter.layoutDirection()), LayoutUse::Box});
    if (!k.layout) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Placed as QPainter places it: the line's box aligned in the rectangle, clipped to the
    // rectangle where it runs over, each line aligned by its advance.
    const QRectF r(rect);
    qreal yoff = 0;
    qreal xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - k.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - k.height) / 2;
    if (flags & Qt::AlignRight)
        xoff = r.width() - k.naturalWidth;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - k.naturalWidth) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, k.naturalWidth, k.height);
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - k.advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - k.advance) / 2;
    k.layout->lineAt(0).draw(&painter, QPointF(r.x() + xoff, r.y() + yoff));
    if (clip)
        painter.restore();
}

void drawKeptText(QPainter &painter, int x, int y, const QString &text)
{
    KeptStore *kept = keptStore();
    if (!kept || !painter.isActive() || painter.pen().style() == Qt::NoPen || !leftToRight(painter) || !plainLine(text, false)
        || !plainFont(painter.font())) {
        painter.drawText(x, y, text);
        return;
    }
    const KeptLayout &k =
        keptLayout(*kept, {text, painter.font(), painter.device()->logicalDpiY(), int(painter.layoutDirection()), LayoutUse::BaseLine});
    if (!k.layout) {
        painter.drawText(x, y, text);
        return;
    }
    k.layout->lineAt(0).draw(&painter, QPointF(x, y - k.ascent));
}

int keptTextAdvance(const QFont &font, const QString &text)
{
    KeptStore *kept = keptStore();
    if (!kept || !plainLine(text, false))
        return QFontMetrics(font).horizontalAdvance(text);
    // Measured as the metrics measure it: the font's own resolution, the direction the text's own.
    const KeptLayout &k = keptLayout(*kept, {text, font, -1, int(Qt::LayoutDirectionAuto), LayoutUse::Advance});
    if (!k.oneLine)
        return QFontMetrics(font).horizontalAdvance(text);
    return qRound(k.advance);
}

bool isLeftToRightLine(const QString &text)
{
    return plainLine(text, false);
}

qsizetype keptTextCount()
{
    return s_store ? s_store->kept.size() : 0;
}

void forgetKeptTexts()
{
    if (s_store)
        s_store->kept.clear();
}

void setTextsKept(bool kept)
{
    s_textsKept = kept;
    if (!kept)
        forgetKeptTexts();
}

} // namespace plot
