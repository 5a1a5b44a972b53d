#pragma once
// The report's tests in a temporary program folder with a fixed clock, A4 paper and a desktop that
// records what it was asked to open: the data files they read (a K2, K5, K6 or compliance file)
// and the report's switches of the ini. ReportWindowTest reads the files into a main window, for
// the tests of the window's own roads; ReportRoomTest into the pages and the report commands over
// a stub face (ReportOnStub.h), for the tests of the report.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "common/ModalScript.h"
#include "common/ProgramFolderFixture.h"
#include "common/PdfProbe.h"
#include "data_core/RecordingFixture.h"
#include "data_core/UsageLogFileFixture.h"
#include "analysis/StatisticsFixture.h"
#include "data/core/ComplianceEventType.h"
#include "data/core/TdfCodec.h"
#include "platform/ShellOpen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "reports/ReportOptions.h"
#include "reports/core/ReportDays.h"
#include "shell/MainForm.h"
#include "shell/ReportCommand.h"
#include "shell/Sett.h"

using usage_log_file::timeWord;
using usage_log_file::valueWord;

// What every report test has: the environment, the files and the switches; a fixture reads a
// file as the program reads it into what it tests.
class ReportFiles {
public:
    virtual ~ReportFiles() = default;

protected:
    // The program folder the files are written into.
    virtual QString folderPath() const = 0;
    // The file read as the program's Open reads it, and made the current file.
    virtual void readPath(const QString &path) = 0;

    // The clock at 2 March 2009, 9:30, the desktop recording, paper by the country (A4).
    void startEnvironment()
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2009, 3, 2), QTime(9, 30)); });
        platform::setShellOpenHandler([this](const QString &path) {
            opened << path;
            return openResult;
        });
        savedPaper = std::getenv("LC_PAPER") ? QByteArray(std::getenv("LC_PAPER")) : QByteArray();
        ::unsetenv("LC_ALL");
        ::setenv("LC_PAPER", "qq_DE.UTF-8", 1); // no such locale: A4 by the country
    }
    void endEnvironment()
    {
        platform::setShellOpenHandler({});
        platform::Clock::setSource({});
        if (savedPaper.isNull())
            ::unsetenv("LC_PAPER");
        else
            ::setenv("LC_PAPER", savedPaper.constData(), 1);
    }

    platform::IniFile ini() const { return platform::IniFile(QDir(folderPath()).filePath("PeloraK2.ini")); }
    void setSwitches(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        platform::IniFile i = ini();
        for (auto [key, value] : values)
            i.writeString(QStringLiteral("REPORT"), QLatin1String(key), QLatin1String(value));
    }

    // A K2 file of Anna Maria with two sessions in March 2009.
    QString writeK2File(const QString &name = QStringLiteral("anna.tdf"))
    {
        using T = data::ComplianceEventType;
        using Tag = data::PatientHeaderTag;
        const data::PatientHeader h = usage_log_file::header({{Tag::FirstName, "Maria"},
                                                              {Tag::Notes, "first note\nsecond note"},
                                                              {Tag::Firmware, "PK2 1.50"}, {Tag::PatientName, "Anna"},
                                                              {Tag::SerialNumber, "SN42"}});
        const QString path = QDir(folderPath()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2009), timeWord(T::SESSTART, 3, 1, 22, 0),
                                         valueWord(T::MODE, 2), timeWord(T::SESSSTOP, 3, 2, 6, 0)}));
        return path;
    }
    void loadK2()
    {
        readPath(writeK2File());
    }
    // A K5 recording (detail, breath and SpO2 data) of Bert read as the window reads it.
    void loadK5(const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        readFile("bert.tdf", recording_fixture::k5File(nights));
    }
    // The bytes written as a data file of the folder and read as the window reads it.
    void readFile(const char *name, const QByteArray &bytes)
    {
        const QString path = QDir(folderPath()).filePath(QLatin1String(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        readPath(path);
    }
    // A K6 file of Carl: two bi-level nights with 3 h 10 min of detail data each (IPAP 12, EPAP 6 cmH2O).
    void loadK6()
    {
        using statistics_fixture::Session;
        const QList<Session> nights{{log_fixture::at(2024, 5, 1, 22), 4 * 3600}, {log_fixture::at(2024, 5, 2, 22), 4 * 3600}};
        data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK6);
        set.loadComplianceWords(statistics_fixture::complianceWords(nights, 1), true);
        log_fixture::DetailLog detail;
        constexpr int kSeconds = 3 * 3600 + 600;
        for (const Session &n : nights)
            detail.start(n.start, 33).settings({1, 0, 0, 0, 0, 120, 60, 0, 40, 0, 10}).flow(kSeconds, 140, 120, 60, 25)
                .end(n.start + kSeconds / 86400.0, 6, 85, 25);
        log_fixture::setDetail(set, detail.bytes());
        data::PatientHeader h;
        h.patientName = QStringLiteral("Carl");
        h.firmware = QStringLiteral("PK6 1.10");
        h.serialNumber = QStringLiteral("K6-1");
        readFile("carl.tdf", *data::encodeTdf(h, set));
    }
    // A compliance log of `nights` sessions from 1 May 2024 at 22:00, 7 hours each, in `mode` with
    // the pressure settings (tenths of cmH2O) of every session, read as the window reads it.
    void loadCompliance(device::DeviceModel model, int mode, int pressure1, int pressure2, int nights = 3)
    {
        using statistics_fixture::Session;
        QList<Session> sessions;
        for (int d = 0; d < nights; ++d)
            sessions << Session{log_fixture::at(2024, 5, 1 + d, 22), 7 * 3600};
        QList<qint32> words = statistics_fixture::complianceWords(sessions, mode);
        for (qint32 &w : words)
            if (quint32(w) >> 27 == quint32(data::ComplianceEventType::TT_PRES))
                w = qint32(valueWord(data::ComplianceEventType::TT_PRES, pressure1) | quint32(pressure2 & 0x7FF) << 16);
        data::LoadedDataSet set = log_fixture::dataSet(model);
        set.loadComplianceWords(words, true);
        static const char *const firmware[] = {"PK1 1.00", "PK2 1.50", "PK3 1.00", "PK4 1.00", "PK5 1.20", "PK6 1.10", "PK7 1.10"};
        data::PatientHeader h;
        h.patientName = QStringLiteral("Dora");
        h.firmware = QLatin1String(firmware[int(model) - 1]);
        h.serialNumber = QStringLiteral("D-7");
        readFile("dora.tdf", *data::encodeTdf(h, set));
    }
    QString writeJpeg(const QString &name, int w, int h, QColor colour = Qt::darkGreen)
    {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = QDir(folderPath()).filePath(name);
        EXPECT_TRUE(image.save(path, name.endsWith(".bmp") ? "BMP" : "JPG"));
        return path;
    }


    QStringList opened;
    platform::ShellOpenResult openResult = platform::ShellOpenResult::Opened;
    QByteArray savedPaper;
};

class ReportWindowTest : public ProgramFolderTest, protected ReportFiles {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        startEnvironment();
    }
    void TearDown() override
    {
        form.reset();
        endEnvironment();
        ProgramFolderTest::TearDown();
    }
    TMainForm &mainForm() { return mainFormWithSettings(); }
    QString folderPath() const override { return dir.path(); }
    void readPath(const QString &path) override
    {
        ASSERT_EQ(mainForm().ReadTdf(path), 0);
        mainForm().document().fileRead(path);
    }
};
