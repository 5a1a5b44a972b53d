#include <gtest/gtest.h>

#include "reports/core/MailAttachment.h"

using reports::MailAttachment;

// A file of its own travels under its name, a copy the program made under the patient's file;
// both enciphered.
TEST(MailAttachment, NamesOfTheDocumentAndAsSent)
{
    const auto patientFile = [](const QString &path) {
        return path.endsWith(QLatin1String("~K5_Lefebvre.TDF")) ? QStringLiteral("K5_Lefebvre.TDF") : QString();
    };
    const QList<MailAttachment> attachments =
        reports::mailAttachments({"/data/Anna_1.TDF", "", "  ", "/data/~K5_Lefebvre.TDF", "/r/Anna_1.pdf", "/r/notes.txt"}, patientFile);
    ASSERT_EQ(attachments.size(), 4);
    EXPECT_FALSE(attachments.at(0).isCopy());
    EXPECT_TRUE(attachments.at(1).isCopy());
    EXPECT_EQ(reports::sentNames(attachments), (QStringList{"Anna_1.TEF", "K5_Lefebvre.TEF", "Anna_1.XDF", ""}));
}
