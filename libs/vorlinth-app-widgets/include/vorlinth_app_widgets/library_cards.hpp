#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/list_rows.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"

// The library pages' card list: bordered frames of item cards (two titled
// groups on the keychain), each card with its icon, two lines of text and
// its actions. Cards only report what was clicked; the page applies it.
namespace vorlinth_app_widgets {

// A snippet's text to send: "실행" runs it, "터미널에 입력" types it as it is.
// The page turns both into the terminal's text with the one snippet rule.
struct LibrarySend {
    std::string payload;
    bool run = false;
    friend bool operator==(const LibrarySend&, const LibrarySend&) = default;
};

// What the cards of one frame asked for; all empty at the frame's start.
struct LibraryListOutcome {
    std::optional<std::string> delete_request;
    std::optional<std::string> edit_request;
    std::optional<LibrarySend> send;
    // None: the armed card stays; else its new id (none: disarmed).
    std::optional<std::optional<std::string>> armed_change;
};

// 52, 48 or 44 points by density; no density counts as the default.
float library_card_height(std::optional<vorlinth_desktop_prefs::Density> density);

// The unarmed delete button: a 28-point square with the trash icon, tinted
// with the danger colour while hovered; `hover_text` is its label and tip.
ui_toolkit::Response delete_icon_button(ui_toolkit::Ui& ui, std::string_view hover_text);

struct ConfirmDeleteResult {
    bool confirmed = false;
    bool cancelled = false;
};
// The armed card's pair, laid out from `right` leftwards: "취소", then "삭제"
// with its tip; the frame after arming moves the focus to "취소".
ConfirmDeleteResult confirm_delete_pair(ui_toolkit::Ui& ui, float right, float center_y, float& left_edge);

// One card across the available width.
void library_card(ui_toolkit::Ui& ui, const ListRow& row, const std::optional<std::string>& armed, bool can_send,
                  LibraryListOutcome& outcome);

// The frame(s) of cards: on the keychain the keys under "키" and the other
// credentials under "자격 증명" (a group without rows is left out), else one
// frame; 16 points of space after.
void library_list_body(ui_toolkit::Ui& ui, bool keychain, std::span<const ListRow> rows,
                       const std::optional<std::string>& armed, bool can_send, LibraryListOutcome& outcome);

// How tall `library_list_body` lays those rows out with cards `card_height`
// high, for the scroll area around it.
float library_list_body_height(bool keychain, std::span<const ListRow> rows, float card_height);

}  // namespace vorlinth_app_widgets
