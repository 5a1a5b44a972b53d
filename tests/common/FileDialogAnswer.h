#pragma once
// Answers a file dialog of the program with a path, as a person choosing that file would.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "common/ModalScript.h"

namespace testing_support {

inline DialogAnswer chooseFile(const QString &path)
{
    return [path](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->selectFile(path);
        return int(QDialog::Accepted);
    };
}

} // namespace testing_support
