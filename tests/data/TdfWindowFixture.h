#pragma once
// A main window in a temporary program folder, with TDF files built in code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>

#include "common/FileDialogAnswer.h"
#include "common/ModalScript.h"
#include "common/ProgramFolderFixture.h"
#include "data/core/ComplianceEventType.h"
#include "data/core/TdfCodec.h"
#include "data_core/UsageLogFileFixture.h"
#include "shell/MainForm.h"

using usage_log_file::timeWord;
using usage_log_file::valueWord;

class TdfWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        fixClock();
    }

public:
    // A K2 file of Anna with one alarm and one session start on 31 April (no such date).
    static QByteArray annaFile()
    {
        using T = data::ComplianceEventType;
        using Tag = data::PatientHeaderTag;
        const data::PatientHeader h = usage_log_file::header({{Tag::FirstName, "Maria"}, {Tag::Age, "58"}, {Tag::Sex, "F"},
                                                              {Tag::Height, "175"}, {Tag::Weight, "70"},
                                                              {Tag::Notes, "line one\nline two"},
                                                              {Tag::Firmware, "PK2 1.50"}, {Tag::PatientName, "Anna"},
                                                              {Tag::SerialNumber, "Prototype"}});
        return usage_log_file::file(h, {valueWord(T::NEWYEAR_INFO, 2008), timeWord(T::FAULTAL, 1, 1, 10, 0),
                                        timeWord(T::SESSTART, 4, 31, 10, 0), valueWord(T::MODE, 2)});
    }

    // A K5 file with an event-index block and 32 bytes of detail data.
    static QByteArray k5File()
    {
        using T = data::ComplianceEventType;
        using Tag = data::PatientHeaderTag;
        data::LoadedDataSet set;
        set.machineModelFlags.isPeloraK5 = true;
        set.capabilityFlags = device::CapabilityFlags::derive(set.machineModelFlags, 0);
        set.loadComplianceWords({qint32(valueWord(T::NEWYEAR_INFO, 2008)), qint32(timeWord(T::FAULTAL, 1, 1, 10, 0))}, true);
        set.detailBytes = QByteArray(32, '\x5A');
        set.detailByteCount = 32;
        return *data::encodeTdf(usage_log_file::header({{Tag::Firmware, "PK5 1.20"}, {Tag::PatientName, "Bert"}}), set);
    }

protected:
    // The main window with a file written and read, shown 1280 x 860 on a page when given.
    template <typename Page = QWidget>
    TMainForm &readIntoWindow(const QString &name, const QByteArray &bytes, Page *TMainForm::*page = nullptr)
    {
        const QString path = writeFile(name, bytes);
        TMainForm &f = mainForm();
        EXPECT_EQ(f.ReadTdf(path), 0);
        if (page) {
            f.resize(1280, 860);
            f.show();
            f.PageControl1->setCurrentWidget(f.*page);
            QApplication::processEvents();
        }
        return f;
    }

    // Answers a file dialog with a path.
    static testing_support::DialogAnswer chooseFile(const QString &path) { return testing_support::chooseFile(path); }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
