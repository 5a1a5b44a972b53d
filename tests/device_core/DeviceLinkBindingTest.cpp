// Binding the exports and writing the carried library beside the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "device/core/DeviceLinkBinding.h"

namespace device_link_binding_test {

using namespace device;

namespace {

// Makes addresses that differ with i and are not null. No code lies behind them, so a test may
// compare these pointers but must not call through them.
void *fakeEntry(int i) { return reinterpret_cast<void *>(quintptr(0x1000 + i)); }

} // namespace

TEST(DeviceLinkBinding, BindsInOrderAndStopsAtTheFirstMissingName)
{
    {
        DeviceLinkTable t;
        QStringList asked;
        EXPECT_TRUE(bindExports(t, [&](const char *name) {
                        asked << QString::fromLatin1(name);
                        return fakeEntry(int(asked.size()));
                    }).isEmpty());
        EXPECT_EQ(asked.size(), kBoundExportCount);
        EXPECT_EQ(asked.first(), "QLXGetDLLVersion");
        EXPECT_EQ(asked.last(), "QLXGetStatusbarPosition");
        EXPECT_NE(t.QLXGetStatusbarPosition, nullptr);
        EXPECT_EQ(t.QLXGetGenericLogDataForLogs, nullptr); // the download fills its own entry
    }
    DeviceLinkTable t;
    QStringList asked;
    // The lambda gives null for the sixth name, so binding returns that name after six lookups:
    // entries before it are filled and those after it keep their null.
    const QString missing = bindExports(t, [&](const char *name) -> void * {
        asked << QString::fromLatin1(name);
        return qstrcmp(name, "QLXGetStringValue") == 0 ? nullptr : fakeEntry(1);
    });
    EXPECT_EQ(missing, "QLXGetStringValue");
    EXPECT_EQ(asked, (QStringList{"QLXGetDLLVersion", "QLXInit", "QLXClose", "QLXChangeBauderate", "QLXGetModel",
                                  "QLXGetStringValue"}));
    EXPECT_NE(t.QLXGetModel, nullptr);
    EXPECT_EQ(t.QLXGetStringValue, nullptr);
    EXPECT_EQ(t.QLXGetLogInfo, nullptr); // names after the missing one are not looked up
    EXPECT_EQ(t.QLXGetStatusbarPosition, nullptr);
}

TEST(DeviceLinkBinding, CarriedLibraryWrittenWhenMissingOrDifferent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kDeviceLinkFileName));
    // The literal is split after \x7f because the E would otherwise be read as another hex digit.
    // That byte and the 17 of the text make the 18 passed as length, which leaves out the closing
    // zero.
    const QByteArray carried("\x7f" "ELF carried bytes", 18);
    auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    // The row of 18 x bytes has the size of the carried library but other content, so comparing
    // sizes alone would leave the wrong file in place.
    const struct {
        const char *name;
        QByteArray before; // empty: no file
    } cases[] = {{"missing", {}}, {"other bytes", "an older library"}, {"same length", QByteArray(18, 'x')},
                 {"the same", carried}};
    for (const auto &c : cases) {
        QFile::remove(path);
        if (!c.before.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        EXPECT_EQ(installCarriedLibrary(carried, path), CarriedLibraryStatus::Ready) << c.name;
        EXPECT_EQ(contents(), carried) << c.name;
    }
    // An empty array has its own status, even though the last case left a complete library at that
    // path.
    EXPECT_EQ(installCarriedLibrary(QByteArray(), path), CarriedLibraryStatus::NotCarried);
}

TEST(DeviceLinkBinding, UnwritableFolderIsReported)
{
    // A "folder" that is a file cannot take the library, whoever runs the program.
    QTemporaryDir dir;
    QFile blocker(dir.filePath("folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(installCarriedLibrary("bytes", dir.filePath("folder/QlxLink.so")), CarriedLibraryStatus::CannotWrite);
}

TEST(DeviceLinkBinding, LoadsOnlyByAbsolutePath)
{
    QString error;
    EXPECT_EQ(loadLibraryFile(QStringLiteral("QlxLink.so"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The error string still holds the first call's text, so this call is judged by its null
    // result alone.
    EXPECT_EQ(loadLibraryFile(QStringLiteral("/nonexistent/QlxLink.so"), &error), nullptr);
    EXPECT_EQ(lookupExport(nullptr, "QLXInit"), nullptr);
}

} // namespace device_link_binding_test
