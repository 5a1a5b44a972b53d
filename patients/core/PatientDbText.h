#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct TMlb2;

// The patient database holds UTF-8, so every name and path keeps its letters in any interface
// language; a cell that is not UTF-8 comes from the older system and is in the code page of
// the language it was written in.
namespace patientdb {

QByteArray cellBytes(const QString &text);
// A cell's text: UTF-8, or the older system's bytes read in legacyCodePage.
QString cellText(const QByteArray &cell, int legacyCodePage);
// Turns every name and cell that is not UTF-8 into UTF-8 from legacyCodePage; true when one was.
bool convertLegacyCells(TMlb2 &table, int legacyCodePage);
bool isUtf8(QByteArrayView bytes);

} // namespace patientdb
