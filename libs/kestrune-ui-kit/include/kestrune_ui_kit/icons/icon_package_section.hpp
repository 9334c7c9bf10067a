#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "ui_toolkit/ui.hpp"

// The display page's icon package section: the drop-down of the built-in
// and loaded user packages with a live sample, and the row that loads a
// user package file. Its state is the loader's; it keeps none of its own.
namespace kestrune_ui_kit {

// The section's eleven texts in one language: the first row's title and
// "Sample", the second row's title (also the dialog's), its idle status, the
// load button idle and busy, the status while checking a file, the error
// line, the status after a load, the notice after a load, and the dialog's
// filter name. "{}" marks where `fill_brace_placeholders` puts its
// arguments.
struct IconPackageTexts {
    std::array<std::string_view, 11> text;
};

// By language code: the 2-letter codes of the 25 languages, the listed
// spellings of traditional and simplified Chinese; English for any other.
IconPackageTexts icon_package_text(std::string_view code);
// The section's two labels for the settings search (texts 0 and 2).
std::pair<std::string_view, std::string_view> icon_package_search_labels(std::string_view code);

// Replaces each "{}" in turn with the next argument; extra arguments are
// dropped, extra "{}" stay. The arguments are inserted as they are.
std::string fill_brace_placeholders(std::string_view pattern, std::span<const std::string_view> arguments);

// What the section asks of the open-file dialog.
struct IconPackageFileRequest {
    std::string title;
    std::string filter_name;
    std::vector<std::string> extensions;
};

// The open-file dialog the settings page lends the section. It runs off the
// GUI thread: `start` returns at once and the answer comes in a later frame.
class IconPackageFilePicker {
public:
    virtual ~IconPackageFilePicker() = default;
    virtual void start(const IconPackageFileRequest& request) = 0;
    // A dialog is showing.
    virtual bool open() const = 0;
    // The answer of a dialog that has closed, once: the chosen path, or none
    // when it was cancelled. Nothing while open or when no dialog ran.
    virtual std::optional<std::optional<std::filesystem::path>> take_answer() = 0;
};

// Once per frame while the display page shows. Returns, once after a
// package file loaded, the notice the page shows as a success toast.
std::optional<std::string> icon_package_section(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                                std::string_view product, std::string_view code,
                                                IconPackageFilePicker& picker);

// Where the section drew the sample icons and the load button, by product,
// for whatever looks controls up by id.
std::optional<ui_toolkit::Rect> icon_package_sample_rect(ui_toolkit::Context& ctx, std::string_view product);
std::optional<ui_toolkit::Rect> icon_package_load_rect(ui_toolkit::Context& ctx, std::string_view product);

}  // namespace kestrune_ui_kit
