#pragma once
#include <QRect>
#include <QSize>

namespace plot {

// Where the plot field (the area inside the axes) lies for a drawing surface of a given size.
struct PlotLayout {
    enum Side { Left = 0, Bottom = 1, Right = 2, Top = 3 };

    struct AxisSpace {
        bool visible = false;
        bool labelsShown = false;
        bool captionShown = false;
        int labelExtent = 0;   // widest label (left/right) or label height (bottom/top)
        int captionExtent = 0; // caption text height
        int margin = 0;        // free pixels between the axis' texts and the surface edge
    };

    static constexpr int kTickLength = 4;
    static constexpr int kLabelGap = 2;

    AxisSpace axes[4];
    int textHeight = 0; // room the end labels of a vertical axis need above and below
    bool border = false;

    // Pixels each side takes from the surface edge to the field.
    int reserve(Side side) const;

    // The field for a surface of `size`; at least one pixel wide and high, whatever the size.
    QRect fieldRect(const QSize &size) const;
};

} // namespace plot
