#pragma once
// The splash window: created at program start, shown for two seconds when the main window
// first shows, then freed.
#include <QWidget>

class QLabel;

class TForm_Splash : public QWidget {
    Q_OBJECT
public:
    // Each of the two waits of the splash; tests shorten it.
    static inline int stepMilliseconds = 1000;

    explicit TForm_Splash(QWidget *owner = nullptr);

    // "2.4" and a line break for version 2.4.x.
    static QString versionText(int major, int minor);
    // Sizes the window to its picture and places the two texts.
    void placeTexts();

    QLabel *Image_Splash = nullptr;
    QLabel *Label_SplashText = nullptr;
    QLabel *LabelInfo = nullptr;
};
