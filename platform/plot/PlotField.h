#pragma once
#include <QRect>

namespace plot {

// What an axis asks of the plot it stands on: the field its values map onto, and a fresh drawing
// after each change. The plot implements it, so the axis needs no more of the plot than this.
class PlotField {
public:
    virtual QRect fieldRect() const = 0;
    virtual void invalidate() = 0;

protected:
    ~PlotField() = default;
};

} // namespace plot
