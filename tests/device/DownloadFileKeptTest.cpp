// A download's data file is the patient's data: declining to save it deletes it only while the
// device still holds its logs, after a question that says so; once the logs were erased the file
// is kept and the user is told where. The erase and the close after it are the user's road
// through the main window; the question while the device holds its logs is asked over the
// download's parts on a stub (DownloadOnStub.h).
#include "DownloadOnStubTest.h"

#include <QFile>
#include <QToolButton>

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

namespace {

class DownloadFileKeptTest : public DownloadOnStubTest {
protected:
    // A K2 downloaded for Anna: the name, the transfer's time, the file's message, then the
    // erase offer answered with `erase`.
    template <typename Window>
    QString downloadK2(Window &f, bool erase)
    {
        startDevice(Model::K2);
        ModalScript script;
        script.then(typeName(QStringLiteral("Anna")));
        script.then(expectMessage("Download Time:", kYes));
        script.then(expectMessage(dir.path()));
        if (erase)
            script.then(tickAndYes).then(expectMessage("PeloraK2: Memory Operation successful"));
        else
            script.thenReturn(kNo);
        f.DownloadButClick(&f);
        EXPECT_TRUE(script.allUsed());
        const QStringList files = filesBesideProgram(QStringLiteral("~*.TDF"));
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : dir.filePath(files.first());
    }
};

} // namespace

TEST_F(DownloadFileKeptTest, AfterAnEraseNoKeepsTheFileAndSaysWhere)
{
    TMainForm &f = mainForm();
    const QString file = downloadK2(f, true);
    ASSERT_FALSE(file.isEmpty());
    const QByteArray bytes = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    ModalScript script;
    QString told;
    script.thenReturn(kNo).then([&](QDialog &d) {
        told = testing_support::dialogText(d);
        return kOk;
    });
    f.CloseFileButt->click();
    EXPECT_TRUE(script.allUsed());
    ASSERT_TRUE(QFile::exists(file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(file))) << told.toStdString();
    EXPECT_TRUE(f.DocumentState.deviceDataFile.isEmpty());
    EXPECT_FALSE(f.DocumentState.unsavedDeviceDataFlag);
}

TEST_F(DownloadFileKeptTest, WhileTheDeviceHoldsItsLogsNoDiscardsTheFileAfterSayingSo)
{
    DownloadOnStub &f = room();
    const QString file = downloadK2(f, false);
    ASSERT_FALSE(file.isEmpty());
    ModalScript script;
    QString question;
    script.then([&](QDialog &d) {
        question = testing_support::dialogText(d);
        return kNo;
    });
    f.on.commands->close();
    EXPECT_TRUE(script.allUsed());
    EXPECT_TRUE(question.contains("Do you want to save the data?")) << question.toStdString();
    EXPECT_TRUE(question.contains("The device still holds its logs")) << question.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}
