#include "viewer/visible_area.h"

#include <algorithm>
#include <cmath>

overlay_area visible_area(const BRect& view, const BRect& window, int32_t width, int32_t height)
{
    overlay_area a = whole_drawable(width, height);
    if (width <= 0 || height <= 0) return a;
    // The drawable's top left corner in window coordinates (see the Qt
    // view's placement: centred in the view's frame).
    const double full_w = std::floor(view.Width()), full_h = std::floor(view.Height());
    const double x0 = std::floor(view.left) + std::floor((full_w - width) / 2.0);
    const double y0 = std::floor(view.top) + std::floor((full_h - height) / 2.0);
    const double left = std::clamp(std::max(x0, static_cast<double>(window.left)), x0, x0 + width);
    const double right = std::clamp(std::min(x0 + width, static_cast<double>(window.right)), left, x0 + width);
    const double top = std::clamp(std::max(y0, static_cast<double>(window.top)), y0, y0 + height);
    const double bottom = std::clamp(std::min(y0 + height, static_cast<double>(window.bottom)), top, y0 + height);
    a.left = static_cast<int32_t>(left - x0);
    a.width = static_cast<int32_t>(right - left);
    a.height = static_cast<int32_t>(bottom - top);
    a.bottom = static_cast<int32_t>(y0 + height - bottom);
    if (a.width <= 0 || a.height <= 0) {
        // Nothing seen: lay out as for the whole drawable (drawn unseen).
        a.left = a.bottom = a.width = a.height = 0;
    }
    return a;
}
