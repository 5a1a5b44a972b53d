#pragma once
// A control found by its object name under a window or page, as a user's click finds the one
// control on screen: the test fails when no control, or more than one, answers to the name.
#include <QList>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

template <typename T = QWidget>
T *namedChild(const QObject &owner, const QString &name)
{
    const QList<T *> found = owner.findChildren<T *>(name);
    EXPECT_EQ(found.size(), 1) << "controls named " << name.toStdString() << " under "
                               << owner.objectName().toStdString();
    return found.size() == 1 ? found.front() : nullptr;
}
