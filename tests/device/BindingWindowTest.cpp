// Writing, loading and binding the device-link library the program carries: through the main
// window's About and its closing, and through the device commands over the device room's parts
// without a main window (DownloadOnStub.h).
#include "DeviceWindowFixture.h"
#include "DownloadOnStub.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace device_test;
using testing_support::ModalScript;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so comparing two
// results proves something only when one of them is known to hold bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray carried()
{
    return fileBytes(QStringLiteral(":/QLXDLL"));
}

} // namespace

TEST_F(DeviceWindowTest, FirstDeviceFunctionWritesAndBindsTheLibraryOnce)
{
    TMainForm &f = mainForm();
    const QString path = dir.filePath("QlxLink.so");
    // Without this check, a resource that could not be read would equal a library file that was
    // never written, and the comparison below would pass on two empty arrays.
    ASSERT_FALSE(carried().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    QString about;
    ModalScript script;
    script.then([&](QDialog &d) {
        about = d.findChild<QPlainTextEdit *>()->toPlainText();
        return 0;
    });
    // Answers the About window of the second click; the first step, which keeps the text, is used
    // up by the first click.
    script.then([](QDialog &) { return 0; });
    f.Apropos1Click(&f);
    EXPECT_TRUE(f.deviceLinkTable().deviceLinkReady);
    EXPECT_EQ(fileBytes(path), carried());
    EXPECT_TRUE(about.contains("QlxLink.so: QLX Dll")) << about.toStdString();
    void *module = f.deviceLinkTable().deviceLinkModule;
    ASSERT_NE(module, nullptr);
    QFile::remove(path); // a second use binds nothing again, so nothing is written
    f.Apropos1Click(&f);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(f.deviceLinkTable().deviceLinkModule, module);
}

TEST_F(DeviceWindowTest, AFileThatDiffersFromTheCarriedCopyIsReplaced)
{
    const QString path = dir.filePath("QlxLink.so");
    {
        // The inner scope closes the file, so its bytes are on disk before the binding looks at
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a library someone put there");
    }
    DownloadOnStub f(dir.path());
    EXPECT_TRUE(f.bindDeviceLinkIfNeeded());
    EXPECT_EQ(fileBytes(path), carried());
    EXPECT_NE(f.deviceLinkTable.QLXGetStatusbarPosition, nullptr);
}

TEST_F(DeviceWindowTest, AMissingExportIsNamedAndTheNextUseTriesAgain)
{
    DownloadOnStub f(dir.path());
    BoundDeviceLink::carriedResource = QStringLiteral(QLXLINK_STUB_FILE);
    {
        ModalScript script;
        script.then(expectMessage("Specified function has not been found: QLXGetStringValue in DLL!"));
        f.DownloadButClick(&f); // stops at the binding: no name query follows
    }
    // The failed binding leaves the table partly filled: QLXGetModel is set while
    // QLXGetStringValue and the two others checked are null. One non-null pointer therefore does
    // not show that the library is usable; deviceLinkReady does.
    EXPECT_FALSE(f.deviceLinkTable.deviceLinkReady);
    EXPECT_NE(f.deviceLinkTable.QLXGetModel, nullptr);
    EXPECT_EQ(f.deviceLinkTable.QLXGetStringValue, nullptr);
    EXPECT_EQ(f.deviceLinkTable.QLXGetLogInfo, nullptr);
    EXPECT_EQ(f.deviceLinkTable.QLXGetStatusbarPosition, nullptr);

    // The same object is used again, so this also shows that the pointers left by the failed
    // attempt do not block a new one.
    BoundDeviceLink::carriedResource = QStringLiteral(":/QLXDLL");
    EXPECT_TRUE(f.bindDeviceLinkIfNeeded());
    EXPECT_NE(f.deviceLinkTable.QLXGetStatusbarPosition, nullptr);
}

TEST_F(DeviceWindowTest, ALibraryThatDoesNotLoadIsReported)
{
    DownloadOnStub f(dir.path());
    BoundDeviceLink::carriedResource = QStringLiteral(":/LANGCSVFILE"); // bytes, but no library
    ModalScript script;
    script.then(expectMessage("Pelora: QlxLink.so:Specified function has not been found"));
    EXPECT_FALSE(f.bindDeviceLinkIfNeeded());
    EXPECT_EQ(f.deviceLinkTable.deviceLinkModule, nullptr);
}

TEST_F(DeviceWindowTest, TheLibraryIsFreedOnlyWhenTheWindowCloses)
{
    for (const int answer : {kNo, kYes}) {
        TMainForm &f = mainForm();
        f.show();
        ASSERT_TRUE(f.bindDeviceLinkIfNeeded());
        ModalScript script;
        script.thenReturn(answer);
        f.close();
        // Answering No must leave the module loaded and answering Yes must leave it null. This is
        // read before the reset below, since f refers to the window and must not be used after it.
        EXPECT_EQ(f.deviceLinkTable().deviceLinkModule != nullptr, answer == kNo);
        form.reset();
    }
}
