/*
 * Checks the file names made for a document and the window title that shows its path. Serial
 * numbers and patient names are reduced to characters that cannot lead out of the folder, and the
 * title must stay readable even when a file name is not valid text.
 */
#include <gtest/gtest.h>

#include "data/core/DocumentFileNames.h"
#include "data/core/DocumentState.h"

namespace document_file_names_test {

using namespace data;

TEST(DocumentFileNames, SerialNumbersAreCutToSafeCharacters)
{
    // Thirty digits are cut to 24, and a serial number of which nothing is left becomes "unknown",
    // so the name never has an empty part.
    const struct {
        QString serial;
        const char *expected;
    } cases[] = {
        {QStringLiteral("12345678"), "12345678"},
        {QStringLiteral("AB-12_cd"), "AB-12_cd"},
        {QStringLiteral("../../etc/x"), "etcx"},
        {QStringLiteral("S/N 42\\Ä"), "SN42"},
        {QString(30, QLatin1Char('7')), "777777777777777777777777"},
        {QString(), "unknown"},
        {QStringLiteral(" ./\\ "), "unknown"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serialForFileName(c.serial), c.expected) << c.serial.toStdString();
}

TEST(DocumentFileNames, NamesOfTheFilesMadeForADocument)
{
    EXPECT_EQ(decryptOutputName("/data/mail/Report.tef"), "/data/mail/~Report.TDF");
    EXPECT_EQ(decryptOutputName("/data/a.b.TEF"), "/data/~a.b.TDF");
    // Local wall time counted as it stands: 1 March 2010 12:00:00 is 1267444800.
    EXPECT_EQ(deviceDataFileName("/prog", "12345678", QDateTime(QDate(2010, 3, 1), QTime(12, 0))),
              "/prog/~12345678_1267444800.TDF");
    // The 600 milliseconds round up to the next second, hence ...801 instead of ...800.
    EXPECT_EQ(deviceDataFileName("/prog", "a/b", QDateTime(QDate(2010, 3, 1), QTime(12, 0, 0, 600))),
              "/prog/~ab_1267444801.TDF");
    EXPECT_EQ(saveAsProposedName("Smith", "K5-001"), "Smith_K5-001");
    EXPECT_EQ(saveAsProposedName("../up/Smith", "x y"), ".._up_Smith_xy");
    EXPECT_EQ(saveAsProposedName("A:B*C?<D>|\"E\\F", "K5"), "A_B_C__D___E_F_K5");
}

// The title names the document's file as a person reads its name: a byte that is not text as \xHH.
TEST(DocumentFileNames, TheTitleShowsTheBytesOfANameThatIsNotText)
{
    DocumentState state;
    EXPECT_EQ(documentWindowTitle(state), " Pelora Soft K2 Compliance - 2008");
    // The lone surrogate 0xDCE9 stands for the undecodable byte 0xE9, which the title writes as
    // \xE9.
    state.currentFile = QStringLiteral("/media/caf") + QChar(0xDCE9) + QStringLiteral("/K2.tdf");
    EXPECT_EQ(documentWindowTitle(state), " Pelora Soft K2 Compliance - 2008: /media/caf\\xE9/K2.tdf");
}

} // namespace document_file_names_test
