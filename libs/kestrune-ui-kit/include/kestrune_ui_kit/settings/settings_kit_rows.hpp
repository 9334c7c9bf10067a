#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"

// The kit's own settings rows that are not about the account: where the
// menu sits, and the icon package section's choice and file-load rows.
namespace kestrune_ui_kit::settings {

// The menu placement's labels, in the order the caller keeps them: the
// value 2 first, then 1, then 0.
using MenuPositionLabels = std::array<std::string_view, 3>;
// The label shown for a placement value; one the list does not offer (2)
// shows the first label.
std::string_view menu_position_label(std::uint8_t value, const MenuPositionLabels& labels);

// The menu placement row: a 220-point drop-down offering the values 1 and
// 0. Choosing the other entry writes it to `value` and marks the control's
// response changed; the caller stores the change.
ItemResponse menu_position_row(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                               std::uint8_t& value, const MenuPositionLabels& labels);

// An icon package the drop-down offers: its id ("lucide", "file:/…") and
// the name shown for it.
struct IconPackageChoice {
    std::string id;
    std::string name;
    friend bool operator==(const IconPackageChoice&, const IconPackageChoice&) = default;
};

// Paints a package's icon (by its id) into a square.
using PackageIconPainter =
    std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, std::string_view package, ui_toolkit::Color)>;

// The icon packages' list: one 22-point entry per package with its icon and
// name, the current one selected. A click on another writes its id to
// `current`; true in that frame.
bool icon_package_list(ui_toolkit::Ui& ui, const SettingsColors& colors, std::span<const IconPackageChoice> packages,
                       std::string& current, const PackageIconPainter& icon);

// The icon package drop-down, 220 points wide, the current package's icon
// and name in it. A current id that no package of the list has is shown as
// it is, with no entry selected.
ui_toolkit::Response icon_package_picker(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id salt,
                                         std::string& current, std::span<const IconPackageChoice> packages,
                                         const PackageIconPainter& icon);

// What the icon package section hands its first row.
struct IconPackageRowInput {
    std::string_view title;   // "아이콘 패키지"
    std::string_view sample;  // "견본"
    // The section's message, shown as a second line in the danger colour.
    std::optional<std::string_view> message{};
    // A package file is being loaded: the picker is faded and shut.
    bool loading = false;
    ui_toolkit::Id section_key{};
    std::span<const IconPackageChoice> packages{};
    PackageIconPainter icon{};
};

// The sample line: "견본" after 96 points of room for the sample icons,
// then the message, if any, on its own line.
std::vector<DescriptionParagraph> icon_package_sample_layout(const SettingsColors& colors, std::string_view sample,
                                                             std::optional<std::string_view> message);
// The icon package row; the id of a package chosen in the picker is
// written to `current` (the control's response is then changed).
LayoutItemResponse settings_item_icon_package(ui_toolkit::Ui& ui, const SettingsColors& colors,
                                              const IconPackageRowInput& input, std::string& current);
// Four icons of the active package, 16 points, 24 apart, in the room the
// sample line leaves at the start of the row's description; the rectangle
// of the four squares (none when the row has no description).
std::optional<ui_toolkit::Rect> paint_icon_package_sample(ui_toolkit::Ui& ui, const LayoutItemResponse& row,
                                                         std::span<const Icon, 4> icons, ui_toolkit::Color color);

// What the icon package section hands its file-load row.
struct IconPackageLoadInput {
    std::string_view title;        // "사용자 아이콘 패키지"
    std::string_view description;  // plain, for the search and the label
    std::optional<std::string_view> message{};
    bool loading = false;
    std::string_view idle_label;  // "파일에서 불러오기…"
    std::string_view busy_label;  // "불러오는 중…"
    bool busy = false;
};

// The description, then the message on its own line 20 points in (room
// for the section's error icon), in the danger colour.
std::vector<DescriptionParagraph> icon_package_load_layout(const SettingsColors& colors, std::string_view description,
                                                           std::optional<std::string_view> message);

struct IconPackageLoadResult {
    LayoutItemResponse row;
    bool pressed = false;
};
// The row that loads a package file: a 28-point secondary button, with the
// busy spinner and the busy label while a load runs; never pressed while
// the section is busy.
IconPackageLoadResult settings_item_icon_package_load(ui_toolkit::Ui& ui, const SettingsColors& colors,
                                                      const IconPackageLoadInput& input);

}  // namespace kestrune_ui_kit::settings
