#pragma once
// Names as clinics meet them, one in each script the report must print and give back, and a
// surname of 120 letters.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace testing_support {

struct ScriptName {
    const char *script;
    QString name;
};

inline const QList<ScriptName> &scriptNames()
{
    static const QList<ScriptName> names{
        {"Latin with diacritics", QString::fromUtf8("Žofie Dvořáková-Łęcka")},
        {"Vietnamese", QString::fromUtf8("Nguyễn Thị Hương")},
        {"Greek", QString::fromUtf8("Παπαδόπουλος Ελένη")},
        {"Cyrillic", QString::fromUtf8("Иванова Ёлка")},
        {"Armenian", QString::fromUtf8("Հովհաննիսյան Անի")},
        {"Georgian", QString::fromUtf8("ჯავახიშვილი ნინო")},
        {"Hebrew with points", QString::fromUtf8("כֹּהֵן שָׂרָה")},
        {"Arabic", QString::fromUtf8("محمد العلي")},
        {"Devanagari", QString::fromUtf8("शर्मा नई दिल्ली")},
        {"Bengali", QString::fromUtf8("রবীন্দ্রনাথ ঠাকুর")},
        {"Gurmukhi", QString::fromUtf8("ਗੁਰਪ੍ਰੀਤ ਸਿੰਘ")},
        {"Gujarati", QString::fromUtf8("ગાંધી મોહનદાસ")},
        {"Tamil", QString::fromUtf8("சுப்பிரமணியம் தமிழ்செல்வி")},
        {"Telugu", QString::fromUtf8("వెంకటేశ్వర రావు")},
        {"Malayalam", QString::fromUtf8("കൃഷ്ണൻ നായർ")},
        {"Sinhala", QString::fromUtf8("පෙරේරා ශ්‍රීමතී")},
        {"Thai", QString::fromUtf8("สมชาย ใจดี")},
        {"Khmer", QString::fromUtf8("សុខ សុភាព")},
        {"Myanmar", QString::fromUtf8("မောင်မောင် အောင်")},
        {"Ethiopic", QString::fromUtf8("አበበ ቢቂላ")},
        {"Japanese", QString::fromUtf8("山田 はなこ")},
        {"Chinese", QString::fromUtf8("王小明")},
        {"Korean", QString::fromUtf8("김민준")},
        {"Turkish", QString::fromUtf8("Işık Çağlayan Şükrü")},
        {"combining marks", QString::fromUtf8("Zoe\u0308 Ame\u0301lie N\u0303un\u0303ez")},
    };
    return names;
}

// The name of a script of scriptNames(); a failure and empty for a script it has none of.
inline QString nameOfScript(const QString &script)
{
    for (const ScriptName &n : scriptNames())
        if (QLatin1String(n.script) == script)
            return n.name;
    ADD_FAILURE() << "no name of " << script.toStdString();
    return QString();
}

// A surname of 120 letters, as a long compound name is typed.
inline QString longSurname()
{
    const QString part = QStringLiteral("Wolfeschlegelsteinhausenberger");
    QString name;
    while (name.size() < 120)
        name += part;
    return name.left(120);
}

} // namespace testing_support
