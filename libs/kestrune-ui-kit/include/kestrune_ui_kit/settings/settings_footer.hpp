#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"

namespace kestrune_ui_kit::settings {

// With these texts restoring a page's defaults asks first and then says so.
struct RestoreTexts {
    std::string note;
    std::string restored;
    std::string question;
    std::string confirm;
    std::string cancel;
};

struct PageAction {
    std::string label;
    bool primary = false;
    std::uint8_t state = 1;  // 0 disabled, 1 enabled, 2 hidden
};

struct FooterInput {
    std::optional<std::string> restore_label;
    const RestoreTexts* restore_texts = nullptr;
    std::string done_label;
    std::size_t selected = 0;
    ui_toolkit::Id window_id{};
    const PageAction* page_action = nullptr;
};

struct FooterResult {
    bool restore = false;
    bool page_action = false;
    bool done = false;
};

inline constexpr double restored_note_seconds = 4.0;

// Draws the footer into `rect`; reports what the user chose this frame.
FooterResult footer(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Rect rect, const FooterInput& in);
// Forgets a pending question and the restored note (the window opening).
void reset_footer(ui_toolkit::Context& ctx, ui_toolkit::Id window_id);

}  // namespace kestrune_ui_kit::settings
