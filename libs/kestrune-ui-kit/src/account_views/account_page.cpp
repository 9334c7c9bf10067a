/*
 * Draws the account part of the settings page with texts taken directly from the kit's language
 * tables. Each frame settings_page stores the language in the context's memory, takes one snapshot
 * of AccountService and passes both to the account row, the notes and the library row. The rows
 * read the snapshot and send commands back to the service, so a click shows its effect in a later
 * snapshot, not in the one being drawn. The installed AccountViews are needed only for the library
 * section.
 */
#include "kestrune_ui_kit/account_views/account_page.hpp"

#include "text/ascii.hpp"

#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/account_views/kit_texts.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::account {
namespace {

using ui_toolkit::Id;

Id account_views_id() {
    return Id::from("kestrune-account-views");
}

Id account_language_id() {
    return Id::from("kestrune-account-language");
}

// Null until install_account_views has stored a value, and again after it was called without one.
const AccountViews* installed_views(ui_toolkit::Context& ctx) {
    return ctx.memory().get<AccountViews>(account_views_id());
}

// The toolkit's spinner at its default size, the interactive height.
ui_toolkit::Response account_spinner(ui_toolkit::Ui& ui, const settings::SettingsColors& colors) {
    const auto rect = ui.allocate({34, 34});
    auto painter = ui.painter();
    paint_spinner(painter, rect.expand(-9), colors.text_muted, ui.time());
    // Asks for the next frame, since the picture depends on ui.time() and would stand still
    // without one.
    ui.request_repaint();
    return {.id = ui.next_auto_id(), .rect = rect};
}

}  // namespace

// The value is moved into the context's memory under one fixed id, the same id installed_views
// reads; passing none takes the entry out.
void install_account_views(ui_toolkit::Context& ctx, std::optional<AccountViews> views) {
    if (views)
        ctx.memory().insert(account_views_id(), std::move(*views));
    else
        ctx.memory().remove<AccountViews>(account_views_id());
}

void store_account_language(ui_toolkit::Context& ctx, std::string_view language) {
    ctx.memory().insert(account_language_id(), std::string(language));
}

void set_account_language(ui_toolkit::Context& ctx, std::string_view language) {
    store_account_language(ctx, language);
}

// Tells "nothing stored yet" apart from a stored language and leaves the choice of a default to
// the caller. The string is a copy, so a later store does not change it.
std::optional<std::string> account_language(ui_toolkit::Context& ctx) {
    const auto* stored = ctx.memory().get<std::string>(account_language_id());
    return stored ? std::optional<std::string>(*stored) : std::nullopt;
}

// Title and description are chosen separately: a signed-in user with a blank name and a session
// that is not persisted gets the general account title together with the session_only text.
AccountRowTexts account_row_texts(const AccountSnapshot& snapshot, const AccountTexts& texts,
                                  std::string_view language) {
    AccountRowTexts out;
    if (snapshot.user) {
        const auto trimmed = ascii_trim(snapshot.user->name);
        out.title = trimmed.empty() ? texts.account : trimmed;
    } else {
        out.title = not_signed_in_text(language);
    }
    // Pending comes before the persisted test. With neither case true the description stays as
    // AccountRowTexts sets it up.
    if (snapshot.sign_in_pending())
        out.description = texts.waiting_for_approval;
    else if (snapshot.user && !snapshot.persisted)
        out.description = texts.session_only;
    return out;
}

void settings_item_account(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountSnapshot& snapshot,
                           const AccountTexts& texts, std::string_view language) {
    const auto row = account_row_texts(snapshot, texts, language);
    settings::item(ui, colors, row.title, row.description, std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       ui_toolkit::Response response;
                       // Shown for work other than a pending sign-in, which has its own
                       // description text in the row.
                       if (snapshot.busy && !snapshot.sign_in_pending()) response = account_spinner(area, colors);
                       if (snapshot.user) {
                           // The button is drawn but disabled while the service is busy, so a
                           // sign-out is not sent on top of running work.
                           if (settings::item_button(area, colors, texts.sign_out, !snapshot.busy))
                               AccountService::send(area.ctx(), AccountCommand{AccountCommand::SignOut{}});
                           return response;
                       }
                       // Used twice below: to draw the button as disabled and to ignore a click on
                       // it.
                       const bool enabled = !snapshot.busy && !snapshot.sign_in_pending();
                       response = button(area, settings::widget_theme_of(colors), ButtonKind::Primary, {},
                                         texts.sign_in, enabled, 34);
                       if (enabled && response.clicked) AccountService::send(area.ctx(), AccountCommand{AccountCommand::SignIn{}});
                       return response;
                   });
}

void settings_item_library(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountTexts& texts) {
    settings::item(ui, colors, texts.my_library, "", std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       const auto* views = installed_views(area.ctx());
                       // The views may be installed without a library section, so the callback is
                       // tested as well as the pointer. The section draws itself and the row gets
                       // an empty response back.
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
    // Stored before anything is drawn, so code called from the rows that asks for account_language
    // already gets this frame's language.
    set_account_language(ctx, language);
    const AccountTexts texts = account_text(language);
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);

    settings_item_account(ui, colors, snapshot, texts, language);
    if (snapshot.applied_failed) settings::note_line(ui, settings_text(language).theme_missing, colors.danger);
    // Codes of the Warning and Error kinds, such as "service_disabled" and "storage", get no note
    // line here.
    if (snapshot.error && account_error_kind(*snapshot.error) == AccountErrorKind::Inline)
        settings::note_line(ui, account_error_text(language, *snapshot.error), colors.danger);

    settings::section_title(ui, colors, texts.my_library);
    settings_item_library(ui, colors, texts);

    // The approval view is left out while the library is open. The flag is read after the library
    // row has been drawn, so a change made in that row counts in the same frame.
    if (!library_open_flag(ctx)) login_approval_view(ui, settings::widget_theme_of(colors));
}

}  // namespace kestrune_ui_kit::account
