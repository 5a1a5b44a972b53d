#pragma once
// The patient-name prompt of the download and the card import answered as a user does: its
// prompt noted, then what is typed into the name list and confirmed with Enter.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include "common/ModalScript.h"

namespace testing_support {

inline DialogAnswer notePromptAndEnterName(QStringList &prompts, const QString &name)
{
    return [&prompts, name](QDialog &d) {
        const QLabel *prompt = d.findChild<QLabel *>(QStringLiteral("promptLabel"));
        QComboBox *list = d.findChild<QComboBox *>(QStringLiteral("nameList"));
        if (!prompt || !list)
            return int(QDialog::Rejected);
        prompts << prompt->text();
        QTest::keyClicks(list, name);
        QTest::keyClick(list, Qt::Key_Return);
        return d.result();
    };
}

} // namespace testing_support
