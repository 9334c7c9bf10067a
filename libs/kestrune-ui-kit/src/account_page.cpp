/*
 * Draws the account part of the settings page and keeps what it needs between frames in the
 * toolkit context's memory: the installed AccountViews callbacks and the language. settings_page
 * stores the language, takes one snapshot of the account service and draws the account row, any
 * error notes, the library row and the approval view from it. Buttons do not change the account
 * themselves; they send a command to AccountService. Texts, the library section and the approval
 * view come from the callbacks, and each use copes with a callback that is not installed.
 */
#include "kestrune_ui_kit/account_page.hpp"

#include <array>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/kit_texts.hpp"
#include "kestrune_ui_kit/settings_item.hpp"
#include "kestrune_ui_kit/settings_notes.hpp"

namespace kestrune_ui_kit::account {
namespace {

using ui_toolkit::Id;

Id account_views_id() {
    return Id::from("kestrune-account-views");
}

Id account_language_id() {
    return Id::from("kestrune-account-language");
}

// Null while no views are installed, so callers test the pointer before they test the single
// callbacks.
const AccountViews* installed_views(ui_toolkit::Context& ctx) {
    return ctx.memory().get<AccountViews>(account_views_id());
}

// The range from tab to carriage return is bytes 9 to 13, which takes in line feed, vertical tab
// and form feed. The test does not depend on the C locale.
bool account_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns a view into the caller's text, empty when the text is all blanks; the text has to
// outlive the result.
std::string_view account_trim(std::string_view text) {
    while (!text.empty() && account_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && account_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The toolkit's spinner at its default size, the interactive height.
ui_toolkit::Response account_spinner(ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
    const auto rect = ui.allocate({34, 34});
    auto painter = ui.painter();
    paint_spinner(painter, rect.expand(-9), colors.text_muted, ui.time());
    // The spinner is drawn from the current time, so it moves only if another frame follows this
    // one.
    ui.request_repaint();
    return {.id = ui.next_auto_id(), .rect = rect};
}

}  // namespace

// Sorts a code by how the page treats it: settings_page writes a note line only for Known. The
// comparison is exact, so "Denied" would be Other.
AccountErrorKind account_error_kind(std::string_view code) {
    constexpr std::array<std::string_view, 6> known{
        "denied", "network", "expired", "invalid_response", "revocation_pending", "client_configuration"};
    for (const auto k : known)
        if (k == code) return AccountErrorKind::Known;
    return code == "service_disabled" ? AccountErrorKind::ServiceDisabled : AccountErrorKind::Other;
}

// Three codes have a text of their own; the rest, "network" among them, share the general one.
std::string_view account_error_text(std::string_view language, std::string_view code, const AccountText& texts) {
    if (code == "revocation_pending") return settings_text(language).signed_out_locally;
    if (code == "denied") return texts.sign_in_denied;
    if (code == "expired") return texts.request_expired;
    return texts.unable_to_complete;
}

// Passing no views removes the installed ones, after which the rows fall back to default texts and
// a disabled library button.
void install_account_views(ui_toolkit::Context& ctx, std::optional<AccountViews> views) {
    if (views)
        ctx.memory().insert(account_views_id(), std::move(*views));
    else
        ctx.memory().remove<AccountViews>(account_views_id());
}

AccountText account_text(ui_toolkit::Context& ctx, std::string_view language) {
    const auto* views = installed_views(ctx);
    return views && views->texts ? views->texts(language) : AccountText{};
}

void store_account_language(ui_toolkit::Context& ctx, std::string_view language) {
    ctx.memory().insert(account_language_id(), std::string(language));
}

// Korean is the answer until a language has been stored.
std::string stored_account_language(ui_toolkit::Context& ctx) {
    const auto* stored = ctx.memory().get<std::string>(account_language_id());
    return stored ? *stored : std::string("ko");
}

AccountRowTexts account_row_texts(const AccountSnapshot& snapshot, const AccountText& texts,
                                  std::string_view language) {
    AccountRowTexts out;
    if (snapshot.user) {
        // A name made only of blanks, such as "  ", trims to nothing and the row shows the general
        // account title instead of an empty line.
        const auto trimmed = account_trim(snapshot.user->name);
        out.title = trimmed.empty() ? texts.account : trimmed;
    } else {
        out.title = not_signed_in_text(language);
    }
    // A pending sign-in is tested first, so its text wins even when a user is present whose
    // session is not persisted.
    if (snapshot.sign_in_pending())
        out.description = texts.waiting_for_approval;
    else if (snapshot.user && !snapshot.persisted)
        out.description = texts.current_run_only;
    return out;
}

void settings_item_account(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountSnapshot& snapshot,
                           const AccountText& texts, std::string_view language) {
    const auto row = account_row_texts(snapshot, texts, language);
    settings::item(ui, colors, row.title, row.description, std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       ui_toolkit::Response response;
                       // A pending sign-in gets no spinner, because the row's description already
                       // says that approval is awaited.
                       if (snapshot.busy && !snapshot.sign_in_pending()) response = account_spinner(area, colors);
                       if (snapshot.user) {
                           if (settings::item_button(area, colors, texts.sign_out, !snapshot.busy))
                               AccountService::send(area.ctx(), AccountCommand{AccountCommand::SignOut{}});
                           // With a user present the sign-in button below is not reached; the
                           // response handed back is the spinner's, or an empty one when none was
                           // drawn.
                           return response;
                       }
                       // Both conditions block a second sign-in command while one is still under
                       // way.
                       const bool enabled = !snapshot.busy && !snapshot.sign_in_pending();
                       response = button(area, settings::widget_theme_of(colors), ButtonKind::Primary, {},
                                         texts.sign_in, enabled, 34);
                       if (enabled && response.clicked) AccountService::send(area.ctx(), AccountCommand{AccountCommand::SignIn{}});
                       return response;
                   });
}

void settings_item_library(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountText& texts) {
    settings::item(ui, colors, texts.my_library, "", std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       const auto* views = installed_views(area.ctx());
                       if (views && views->library_section) {
                           views->library_section(area, colors);
                           return ui_toolkit::Response{};
                       }
                       // No library to open without an account service.
                       return button(area, settings::widget_theme_of(colors), ButtonKind::Secondary, {},
                                     texts.my_library, false, 34);
                   });
}

void settings_page(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view language) {
    auto& ctx = ui.ctx();
    store_account_language(ctx, language);
    const AccountText texts = account_text(ctx, language);
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);

    settings_item_account(ui, colors, snapshot, texts, language);
    if (snapshot.applied_failed) settings::note_line(ui, settings_text(language).theme_missing, colors.danger);
    if (snapshot.error && account_error_kind(*snapshot.error) == AccountErrorKind::Known)
        settings::note_line(ui, account_error_text(language, *snapshot.error, texts), colors.danger);

    const AccountText library_texts = account_text(ctx, language);
    settings::section_title(ui, colors, library_texts.my_library);
    settings_item_library(ui, colors, library_texts);

    // Looked up after the library row has run its callback, so no pointer from before that call is
    // used here.
    const auto* views = installed_views(ctx);
    // A missing library_open callback counts as a closed library, which lets the approval view be
    // drawn.
    const bool library_open = views && views->library_open && views->library_open();
    if (views && views->approval_view && !library_open) views->approval_view(ui, colors);
}

}  // namespace kestrune_ui_kit::account
