#include "platform/core/InterfaceNumbers.h"

#include <atomic>

#include "platform/core/LanguageLocale.h"

namespace platform {

namespace {

// Read from load threads too: the language id in the high half, its decimal sign in the low
// one (a number shown asks for the sign, and a locale is slow to make); 0 for "not set".
std::atomic<quint64> interfaceLanguage{0};

QChar decimalSignOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

int languageSet()
{
    return int(interfaceLanguage.load() >> 32);
}

} // namespace

void InterfaceNumbers::setLanguage(int languageId)
{
    const int id = languageId != 0 ? languageId : 0x09;
    interfaceLanguage.store(quint64(quint32(id)) << 32 | decimalSignOf(LanguageLocale::localeFor(id)).unicode());
}

void InterfaceNumbers::reset()
{
    interfaceLanguage.store(0);
}

QLocale InterfaceNumbers::locale()
{
    const int id = languageSet();
    QLocale l = id != 0 ? LanguageLocale::localeFor(id) : QLocale();
    // "1234,5", never "1.234,5": the older system showed no group separators either.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QChar InterfaceNumbers::decimalSign()
{
    const quint64 set = interfaceLanguage.load();
    return set != 0 ? QChar(char16_t(set & 0xffff)) : decimalSignOf(QLocale());
}

QString InterfaceNumbers::shown(QString cText)
{
    const QChar sign = decimalSign();
    if (sign != QLatin1Char('.'))
        cText.replace(QLatin1Char('.'), sign);
    return cText;
}

std::optional<double> InterfaceNumbers::typed(const QString &text)
{
    QString c = text.trimmed();
    const QChar sign = decimalSign();
    if (sign != QLatin1Char('.'))
        c.replace(sign, QLatin1Char('.'));
    // Either sign is taken, so a comma stands for the point in any language.
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(c, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace platform
