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

// Widens every themed button in the window whose text needs more than its width on one line,
// as far as the window's edges and the buttons beside it leave room; the button stays centred
// where it can. Called once the window's texts and fonts are final.
void fitButtonTexts(QWidget &window);

} // namespace platform
