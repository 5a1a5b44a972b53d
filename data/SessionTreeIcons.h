#pragma once
#include <QIcon>

// The pictures of the main window's icon list that the session trees show, drawn in code:
// days, sessions, start and end lines, settings and value lines, and the overlay marks.
class SessionTreeIcons {
public:
    static constexpr int kSize = 16;

    // The icon of an item: its image, the image while selected, and an overlay (-1 none).
    static QIcon icon(int image, int selectedImage, int overlay);
    // One picture of the list; an index the trees do not use gives an empty picture.
    static QPixmap picture(int image, int overlay = -1);
};
