#pragma once
// The database grid: a model over the rows shown (cells stay bytes until they are drawn) and
// a header that draws the sort arrow.
#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QHeaderView>
#include <QPixmap>
#include <QStringList>

#include <functional>

class QDate;
class PatientRows;

// Text of a database cell: trimmed, UTF-8 or an older file's code page (plain ASCII without a conversion).
QString patientCellText(QByteArrayView cell, int codePage);

// Turns a date into the text the window shows for it.
using DateText = std::function<QString(const QDate &)>;

// A birth date cell as shown: a day number as a date, any other text as it stands.
QString birthDateShown(const QString &cell, const DateText &dateText);

class PatientGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The grid column of the birth date, stored as a day number.
    static constexpr int kBirthDateColumn = 4;

    // Column 0 the row number, column k database position k + 1; the header row holds captions.
    void reset(const PatientRows *rows, int codePage, const QStringList &captions, DateText dateText);
    // The cell as stored (trimmed); displayText is what the grid draws.
    QString cellText(int modelRow, int column) const;
    QString displayText(int modelRow, int column) const;
    QByteArrayView cellBytes(int modelRow, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PatientRows *m_table = nullptr;
    int m_codePage = 1252;
    int m_rows = 0;
    int m_columns = 0;
    QStringList m_captions;
    DateText m_dateText;
};

// The header row; the sorted column shows its arrow at the right, its text ends before it.
class SortArrowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SortArrowHeader(QWidget *parent);
    void setArrow(int column, const QPixmap &arrow);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_column = -1;
    QPixmap m_arrow;
};
