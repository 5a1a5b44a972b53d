/*
 * Shows the launcher's message box and inspects it from a ModalScript callback, which looks at
 * title, icon, text and buttons and answers Ok.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "common/ModalScript.h"
#include "launcher/LauncherMessage.h"
#include "launcher/core/LauncherTexts.h"

using testing_support::ModalScript;

TEST(LauncherMessage, ErrorBoxWithTheTextAndOneButton)
{
    const QString text = launcherMessage(LauncherText::ProgramNotFound, 0x09,
                                         "/home/anna/Therapy data/2024-03 Smith.tdf", "/opt/Corvid/Corvid");
    ModalScript script;
    script.then([&](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        EXPECT_NE(box, nullptr);
        // The lambda returns an int, so an ASSERT macro, which returns nothing, cannot be used to
        // stop here.
        if (!box)
            return int(QMessageBox::Ok);
        EXPECT_EQ(box->windowTitle(), "Error");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        box->show();
        box->grab().save("/tmp/launcher-message.png");
        return int(QMessageBox::Ok);
    });
    showLauncherMessage(text);
    // Expectations inside a callback that never ran would pass unnoticed; the count rules that
    // out.
    EXPECT_EQ(script.seen(), 1);
}
