#pragma once
#include <functional>
#include <optional>

#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {

enum class PanelSide : std::uint8_t { Top, Bottom, Left, Right };

struct PanelOptions {
    Id id{};
    PanelSide side = PanelSide::Top;
    // Height of a top or bottom panel, width of a left or right one, margin
    // included; none: as large as the content needs.
    std::optional<float> exact_size{};
    float min_size = 0;
    Margin margin{};
    Color fill = Color::transparent();
};

// Divides a window's content rectangle into panels: each side panel takes
// its strip off the rectangle that is left, in call order, and the central
// panel takes what remains.
class PanelLayout {
public:
    explicit PanelLayout(Rect content) : remaining_(content) {}

    Rect remaining() const { return remaining_; }

    // Shows a side panel and returns its rectangle, margin included. A
    // panel sized by its content measures it in the same pass at the top or
    // left; at the bottom or right it is placed by last frame's size and the
    // pass is laid out again when that size changed.
    Rect side(Ui& ui, const PanelOptions& options, const std::function<void(Ui&)>& body);
    Rect central(Ui& ui, Id id, Margin margin, Color fill, const std::function<void(Ui&)>& body);

private:
    Rect remaining_;
};

// The rectangle less its margin, never turned inside out.
Rect inset(Rect rect, Margin margin);

}  // namespace ui_toolkit
