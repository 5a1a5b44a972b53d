#pragma once
// A one-line label whose text longer than its room ends in "…", the whole text in its tip: a
// long name keeps the controls beside it in view.
#include <QLabel>

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // As wide as its least width: the room a layout gives it beyond that is what it shows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it stands in the label's room now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
