// Names in eleven scripts, in a folder and a file named in the same letters, reported in every
// interface language: a reader gives each back as typed, in logical order, from embedded faces
// with text maps, without a warning; and the usage profile's heads stand apart at the page's top.
#include "ReportOnStub.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include "reports/core/ReportFrame.h"
#include "common/NamedChild.h"

using namespace testing_support;

namespace {

const char *const kLanguages[] = {"0x0009", "0x000C", "0x0007", "0x000A", "0x001D", "0x0013",
                                  "0x0016", "0x0010", "0x0019", "0x0011", "0x000B"};

// A name of each script, as typed.
const QString &name(int i)
{
    static const QStringList names{
        QString::fromUtf8("H\u00E9l\u00E8ne M\u00FCller-Fran\u00E7ois"),                          // Latin with accents
        QString::fromUtf8("\u017B\u00F3\u0142\u0107 \u0141ukasz"),                                  // Polish
        QString::fromUtf8("Dvo\u0159\u00E1k Ji\u0159\u00ED"),                                       // Czech
        QString::fromUtf8("\u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5\u03BB\u03BF\u03C2"), // Greek
        QString::fromUtf8("\u0418\u0432\u0430\u043D\u043E\u0432\u0430 \u0401\u043B\u043A\u0430"),  // Cyrillic
        QString::fromUtf8("\u05DB\u05D4\u05DF \u05E9\u05E8\u05D4"),                                 // Hebrew
        QString::fromUtf8("\u0645\u062D\u0645\u062F \u0627\u0644\u0639\u0644\u064A"),               // Arabic
        QString::fromUtf8("\u5C71\u7530\u592A\u90CE"),                                              // Japanese
        QString::fromUtf8("\u738B\u5C0F\u660E"),                                                    // Chinese
        QString::fromUtf8("\uAE40\uBBFC\uC900"),                                                    // Korean
        QString::fromUtf8("\u0E2A\u0E21\u0E0A\u0E32\u0E22 \u0E43\u0E08\u0E14\u0E35"),               // Thai
    };
    return names.at(i);
}
constexpr int kNames = 11;

// A folder or file name of each script, one word each.
const QString &pathWord(int i)
{
    static const QStringList words{
        QString::fromUtf8("H\u00E9l\u00E8ne"), QString::fromUtf8("\u0141\u00F3d\u017A"), QString::fromUtf8("Dvo\u0159\u00E1k"),
        QString::fromUtf8("\u0394\u03B9\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7"), QString::fromUtf8("\u0418\u0432\u0430\u043D\u043E\u0432\u0430"),
        QString::fromUtf8("\u05EA\u05D9\u05E7"), QString::fromUtf8("\u0645\u0644\u0641"), QString::fromUtf8("\u60A3\u8005"),
        QString::fromUtf8("\u62A5\u544A"), QString::fromUtf8("\uD658\uC790"), QString::fromUtf8("\u0E44\u0E17\u0E22"),
    };
    return words.at(i % words.size());
}

// pdftotext's own complaints about a file (its standard error).
QString readerWarnings(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("/dev/null")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

// qpdf's verdict on the file's structure; empty when qpdf finds nothing wrong.
QString structureFaults(const QString &path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        return QStringLiteral("qpdf is not installed");
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 && out.contains(QLatin1String("No syntax or stream encoding errors")) ? QString() : out;
}

class ReportScriptsTest : public ReportRoomTest {
protected:
    // A K5 recording in a folder and a file named in the letters of the scripts, the names in
    // the patient's fields (the title carries the first two), reported with its summary and usage pages.
    // The i-th language's report names its folder and file in the letters of two scripts.
    QString reportOfEveryName(int i)
    {
        const char *language = kLanguages[i];
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        const QString folder = pathWord(i);
        const QString file = pathWord(i + 3) + QStringLiteral(".tdf");
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
        const QString data = dir.filePath(folder + QLatin1Char('/') + file);
        QFile out(data);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(recording_fixture::k5File());
        out.close();
        testing_support::ReportRoom &f = room();
        EXPECT_EQ(f.on.commands->read(data), 0) << language;
        f.document().fileRead(data);
        PatientPage &p = *f.pages().patient;
        const char *fields[] = {"NameEdit",   "FirstNameEdit", "AdressEdit", "CityEdit",     "InsEdit", "PhyEdit",
                                "EmployEdit", "InsNbEdit",     "HosEdit",    "AdmNotesEdit", "MaskEdit"};
        for (int i = 0; i < kNames; ++i)
            namedChild<QLineEdit>(p, QLatin1String(fields[i]))->setText(name(i));
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "0"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        EXPECT_TRUE(f.writeReport()) << language;
        paths << folder + QLatin1Char('/') + file;
        // The report for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            const QString kept = QDir(shots).filePath(QStringLiteral("report-%1.pdf").arg(QLatin1String(language)));
            QFile::remove(kept);
            QFile::copy(f.reportPath(), kept);
        }
        return f.reportPath();
    }
    QStringList paths;
};

TEST_F(ReportScriptsTest, NamesOfElevenScriptsReadBackInEveryLanguage)
{
    for (int l = 0; l < int(std::size(kLanguages)); ++l) {
        const char *language = kLanguages[l];
        const QString path = reportOfEveryName(l);
        const QString text = withoutDirectionMarks(pdfText(path));
        const QString summary = withoutDirectionMarks(pdfText(path, 1, 1));
        for (int i = 0; i < kNames; ++i)
            EXPECT_TRUE(summary.contains(name(i))) << language << ": " << name(i).toStdString() << "\n" << summary.toStdString();
        // The title of every page names the patient; the footer the file with its folder.
        const QString title = name(0) + QLatin1Char(' ') + name(1);
        EXPECT_EQ(text.count(title), 3) << language << "\n" << text.toStdString();
        const QString folderAndFile = QLatin1Char('/') + paths.last();
        EXPECT_EQ(text.count(folderAndFile), 3) << language << " " << folderAndFile.toStdString() << "\n" << text.right(300).toStdString();
        EXPECT_EQ(readerWarnings(path), QString()) << language;
        EXPECT_EQ(structureFaults(path), QString()) << language;
        // At least the faces the scripts need: the language's own, the serif, the serif with
        // Arabic and Thai, and the Chinese face with Korean (a line one face has every letter of,
        // as the Japanese P\u0304 line, stands in that face alone).
        const QStringList fonts = pdfFonts(path);
        EXPECT_GE(fonts.size(), 4) << language;
        for (const QString &font : fonts)
            EXPECT_TRUE(font.contains(QRegularExpression(" yes +(yes|no) +yes +[0-9]+ +[0-9]+$")))
                << language << " not embedded with a text map: " << font.toStdString();
    }
}

// In every language the usage profile's heads stand apart (none runs into the next) and the
// table starts under the page's title, not half a page lower.
TEST_F(ReportScriptsTest, UsageProfileHeadsStandApartAtTheTopOfThePage)
{
    for (int l = 0; l < int(std::size(kLanguages)); ++l) {
        const char *language = kLanguages[l];
        const QString path = reportOfEveryName(l);
        QList<PdfWord> page;
        for (const PdfWord &w : pdfWords(path))
            if (w.page == 3)
                page << w;
        const double pageHeight = 842;
        const double titleBaseline = pageHeight - reports::reportTitleY(float(pageHeight)) * 72;
        static const QRegularExpression date(QStringLiteral("^[0-9]{1,4}[./-][0-9]{1,2}[./-][0-9]{1,4}$"));
        double firstRow = pageHeight;
        for (const PdfWord &w : std::as_const(page))
            if (date.match(w.text).hasMatch() && w.yMin > titleBaseline)
                firstRow = std::min(firstRow, w.yMin);
        ASSERT_LT(firstRow, pageHeight) << language;
        QList<PdfWord> heads;
        for (const PdfWord &w : std::as_const(page))
            if (w.yMin > titleBaseline + 1 && w.yMax < firstRow - 0.5)
                heads << w;
        ASSERT_GE(heads.size(), 5) << language;
        for (qsizetype a = 0; a < heads.size(); ++a)
            for (qsizetype b = a + 1; b < heads.size(); ++b) {
                const PdfWord &p = heads.at(a), &q = heads.at(b);
                const bool apart = p.xMax <= q.xMin || q.xMax <= p.xMin || p.yMax <= q.yMin || q.yMax <= p.yMin;
                EXPECT_TRUE(apart) << language << ": \"" << p.text.toStdString() << "\" and \"" << q.text.toStdString() << "\" overlap";
            }
        // The first row stands within the page's upper third, under the heads.
        EXPECT_LT(firstRow, pageHeight / 3) << language;
    }
}

} // namespace
