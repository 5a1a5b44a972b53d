#pragma once
// A push button whose face colour is set by the program (the themed buttons).
#include <QColor>
#include <QPushButton>

namespace platform {

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);
    ColorButton(const QString &text, QWidget *parent = nullptr);

    QColor faceColour() const { return m_face; }
    void setFaceColour(const QColor &colour);
    QColor textColour() const { return m_text; }
    void setTextColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_face{0xF0, 0xF0, 0xF0};
    QColor m_text{Qt::black};
};

} // namespace platform
