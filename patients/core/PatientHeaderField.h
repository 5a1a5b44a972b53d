#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

// One field of a TDF patient header as read: its tag word and its text.
struct PatientHeaderField {
    quint16 tag = 0;
    QString text;

    // The header line form: the tag in decimal, "=", the text ("65281=Anna").
    QString line() const { return QString::number(tag) + QLatin1Char('=') + text; }
};

using PatientHeaderFields = QList<PatientHeaderField>;
