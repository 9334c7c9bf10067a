#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/mono_families.hpp"

namespace vorlinth_terminal_view {
class TerminalFonts;
}

// The terminal font controls that the settings page, the session rail and
// the host form share: one monospace family picker and one size stepper.
// Neither keeps state beyond the picker's search text in the GUI memory.
namespace vorlinth_app_widgets {

inline constexpr float kTerminalFontSizeMin = 9;
inline constexpr float kTerminalFontSizeMax = 22;

// One step of the stepper and of the terminal's zoom: to the next half
// point up or down (half a point from one), kept within 9..22.
float font_size_step(float size, bool larger);

// A 104 by 32 box: "글자 작게" at the left (enabled above 9), the size with
// one decimal in the middle and "글자 크게" at the right (enabled below 22).
void show_font_size_stepper(ui_toolkit::Ui& ui, float& size);

// What the picker offers: the system's monospace families once the scan has
// given them (none: still loading, a spinner shows) and the name of the font
// that the automatic choice draws with.
struct MonoFontChoices {
    std::shared_ptr<const vorlinth_terminal_view::SystemFontSet> fonts{};
    std::string automatic_name{};
};
// The choices as the program's terminal fonts know them now; without them
// nothing is listed and automatic names the built-in font.
MonoFontChoices mono_font_choices(const vorlinth_terminal_view::TerminalFonts* fonts);

// The families whose lower-case name holds the lower-case search text (all
// for an empty one), in the list's order.
std::vector<std::string> mono_font_matches(const MonoFontChoices& choices, std::string_view search);

// A drop-down `width` wide under an id made from `id`: closed it shows the
// family, or "자동 · {0}" with the automatic font's name; open it lists
// "자동", a search field and the matching families, the chosen one ticked.
// True when the choice changed in this frame.
bool show_mono_font_picker(ui_toolkit::Ui& ui, std::string_view id, float width, std::optional<std::string>& family,
                           const MonoFontChoices& choices);

}  // namespace vorlinth_app_widgets
