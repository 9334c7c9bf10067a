#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"

// The pieces snippet lists are built from: the library's source tabs, the
// compact row with its run and type buttons, the framed script view.
namespace vorlinth_desktop {

// What the caller passes with each row or card.
struct SnippetRowOptions {
    std::string_view description{};
    // A user's saved snippet: offers "편집…".
    std::optional<vorlinth_domain::Uuid> edit_id{};
    // Offers "복제" (a built-in entry).
    bool can_duplicate = false;
    // Cards only: the action bar's buttons without their labels.
    bool icon_only = false;
};

inline constexpr float kSnippetRowHeight = 46;
// The run and type buttons' end of a row, outside its click area.
inline constexpr float kSnippetRowButtonsWidth = 66;

// The library's two tabs, "기본 제공" then "내 스니펫", under the GUI
// memory of `id`; whether "기본 제공" is selected. Left and Right on a
// focused tab select and focus the other one.
bool snippet_source_switch(ui_toolkit::Ui& ui, std::string_view id);

// A collapsed row's second line without a description: the script with
// each run of white space as one blank, trimmed.
std::string snippet_row_script_line(std::string_view script);

// One 46-point row keyed `key` ("builtin:<id>"): title, second line, run
// (the text normalised for running) and type buttons, and when expanded the
// script with copy, duplicate and edit. A click on the row (not its
// buttons) asks to toggle it.
std::optional<SnippetCardAction> snippet_row(ui_toolkit::Ui& ui, std::string key, std::string_view title,
                                             std::string_view script, bool has_target, bool expanded,
                                             const SnippetRowOptions& options);
// "복사", "복제" and "편집…" of an expanded row.
std::optional<SnippetCardAction> snippet_row_actions(ui_toolkit::Ui& ui, std::string_view title,
                                                     std::string_view script, const SnippetRowOptions& options);

// The framed read-only script, 4 rows expanded and 1 otherwise; its text
// can be selected and copied from its context menu.
ui_toolkit::Response script_preview(ui_toolkit::Ui& ui, std::string_view script, bool expanded);

}  // namespace vorlinth_desktop
