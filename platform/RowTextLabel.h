#pragma once
// A label that sets each line of its text in a row of its own, every row as high as the
// layout says: values in one label then stand on the rows of the captions beside them,
// whatever font a line falls back to.
#include <QLabel>

class RowTextLabel : public QLabel {
public:
    explicit RowTextLabel(QWidget *parent = nullptr);

    // 0 takes the line spacing of the label's font.
    void setRowHeight(int pixels);
    int rowHeight() const;
    // The row of a line of the text, in the label's coordinates.
    QRect lineRect(int line) const;
    QStringList lines() const;
    // The height a row needs for every line of these texts in this font, fallback fonts included.
    static int rowHeightFor(const QFont &font, const QStringList &texts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rowHeight = 0;
};
