/*
 * Serves database rows to a table view and paints a header with a sort arrow. Cells stay bytes in
 * the row table and become text on each request: cellBytes() finds them, patientCellText() trims
 * and decodes them, and birthDateShown() turns a day number into a date. The model holds a plain
 * pointer to the rows and a copy of their counts, so reset() has to run again whenever the rows
 * change, and they must outlive their use here.
 */
#include "patients/PatientGrid.h"

#include <QColor>
#include <QPainter>
#include <QStyleOptionHeader>

#include "patients/core/PatientDbText.h"
#include "patients/core/PatientKey.h"
#include "patients/core/PatientRows.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"

namespace {

const QColor kOddRowBackground(192, 192, 192); // silver
const QColor kOddRowText(0, 0, 128);           // navy
constexpr int kArrowInset = 5;
constexpr int kArrowGap = 6;

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString patientCellText(QByteArrayView cell, int codePage)
{
    const QByteArrayView text = trimmedCellView(cell);
    // Bytes below 0x80 mean the same in Latin-1 and UTF-8, so the cheap conversion gives the same
    // text.
    return isAscii(text) ? QString::fromLatin1(text.data(), text.size()) : patientdb::cellText(text.toByteArray(), codePage);
}

QString birthDateShown(const QString &cell, const DateText &dateText)
{
    // toInt() clears this for an empty cell or one such as "12/05/1960", which is then returned
    // unchanged. The same happens when no date function was given.
    bool whole = false;
    const int day = cell.toInt(&whole);
    const QDate date = whole ? platform::DateTime::toDate(day) : QDate();
    return date.isValid() && dateText ? dateText(date) : cell;
}

// Null rows are allowed and leave an empty model. The begin and end calls make attached views drop
// what they knew of the old rows.
void PatientGridModel::reset(const PatientRows *rows, int codePage, const QStringList &captions, DateText dateText)
{
    beginResetModel();
    m_table = rows;
    m_codePage = codePage;
    m_dateText = std::move(dateText);
    m_rows = rows ? rows->rowCount() : 0;
    m_columns = rows ? rows->fieldCount() : 0;
    m_captions = captions;
    endResetModel();
}

QByteArrayView PatientGridModel::cellBytes(int modelRow, int column) const
{
    if (!m_table || modelRow < 0 || modelRow >= m_rows || column < 1)
        return {};
    // The table counts from 1: model row 0, column 1 is cell(1, 2).
    return m_table->cell(modelRow + 1, column + 1);
}

QString PatientGridModel::cellText(int modelRow, int column) const
{
    if (column == 0)
        return modelRow >= 0 && modelRow < m_rows ? QString::number(modelRow + 1) : QString();
    return patientCellText(cellBytes(modelRow, column), m_codePage);
}

QString PatientGridModel::displayText(int modelRow, int column) const
{
    const QString text = cellText(modelRow, column);
    return column == kBirthDateColumn ? birthDateShown(text, m_dateText) : text;
}

int PatientGridModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0; columnCount() does the same.
    return parent.isValid() ? 0 : m_rows;
}

int PatientGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant PatientGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Grid rows count from the header row, so the odd ones are the even model rows.
    const bool oddGridRow = index.row() % 2 == 0;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::BackgroundRole:
        return oddGridRow ? QVariant(kOddRowBackground) : QVariant();
    case Qt::ForegroundRole:
        return oddGridRow ? QVariant(kOddRowText) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PatientGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    // Columns beyond the captions fall back to the field name: with five captions, section 5 shows
    // fieldName(6).
    return m_table ? QString::fromLatin1(m_table->fieldName(section + 1)) : QString();
}

SortArrowHeader::SortArrowHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SortArrowHeader::setArrow(int column, const QPixmap &arrow)
{
    const int old = m_column;
    m_column = column;
    m_arrow = arrow;
    // Both sections need repainting, the old one to lose its arrow and the new one to gain it. At
    // first there is no old one (-1).
    if (old >= 0)
        updateSection(old);
    updateSection(column);
}

// The section is drawn in two steps, frame then label, because only the label is narrowed to make
// room for the arrow.
void SortArrowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != m_column || m_arrow.isNull()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    option.textAlignment = defaultAlignment();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    QStyleOptionHeader label = option;
    label.rect = rect.adjusted(0, 0, -(m_arrow.width() + kArrowGap), 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    // In a section from 0 to 99 with an arrow 10 wide, the label keeps 0 to 83 and the arrow
    // starts at 99 - 5 - 10 = 84, so they do not overlap.
    const int x = rect.right() - kArrowInset - m_arrow.width();
    const int y = rect.top() + (rect.height() - m_arrow.height()) / 2 + 1;
    painter->drawPixmap(x, y, m_arrow);
}
