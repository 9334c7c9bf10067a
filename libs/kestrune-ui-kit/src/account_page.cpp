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

Id account_service_id() {
    return Id::from("kestrune-account-service");
}

Id account_language_id() {
    return Id::from("kestrune-account-language");
}

const AccountService* installed_service(ui_toolkit::Context& ctx) {
    return ctx.memory().get<AccountService>(account_service_id());
}

bool account_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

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
    ui.request_repaint();
    return {.id = ui.next_auto_id(), .rect = rect};
}

}  // namespace

AccountErrorKind account_error_kind(std::string_view code) {
    constexpr std::array<std::string_view, 6> known{
        "denied", "network", "expired", "invalid_response", "revocation_pending", "client_configuration"};
    for (const auto k : known)
        if (k == code) return AccountErrorKind::Known;
    return code == "service_disabled" ? AccountErrorKind::ServiceDisabled : AccountErrorKind::Other;
}

std::string_view account_error_text(std::string_view language, std::string_view code, const AccountText& texts) {
    if (code == "revocation_pending") return settings_text(language).signed_out_locally;
    if (code == "denied") return texts.sign_in_denied;
    if (code == "expired") return texts.request_expired;
    return texts.unable_to_complete;
}

void install_account_service(ui_toolkit::Context& ctx, std::optional<AccountService> service) {
    if (service)
        ctx.memory().insert(account_service_id(), std::move(*service));
    else
        ctx.memory().remove<AccountService>(account_service_id());
}

AccountSnapshot account_snapshot(ui_toolkit::Context& ctx) {
    const auto* service = installed_service(ctx);
    return service && service->snapshot ? service->snapshot() : AccountSnapshot{};
}

void send_account_command(ui_toolkit::Context& ctx, AccountCommand command) {
    const auto* service = installed_service(ctx);
    if (service && service->send) service->send(command);
}

AccountText account_text(ui_toolkit::Context& ctx, std::string_view language) {
    const auto* service = installed_service(ctx);
    return service && service->texts ? service->texts(language) : AccountText{};
}

void store_account_language(ui_toolkit::Context& ctx, std::string_view language) {
    ctx.memory().insert(account_language_id(), std::string(language));
}

std::string stored_account_language(ui_toolkit::Context& ctx) {
    const auto* stored = ctx.memory().get<std::string>(account_language_id());
    return stored ? *stored : std::string("ko");
}

AccountRowTexts account_row_texts(const AccountSnapshot& snapshot, const AccountText& texts,
                                  std::string_view language) {
    AccountRowTexts out;
    if (snapshot.user) {
        const auto trimmed = account_trim(snapshot.user->display);
        out.title = trimmed.empty() ? texts.account : trimmed;
    } else {
        out.title = not_signed_in_text(language);
    }
    if (snapshot.pending_sign_in)
        out.description = texts.waiting_for_approval;
    else if (snapshot.user && !snapshot.remembered)
        out.description = texts.current_run_only;
    return out;
}

void settings_item_account(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountSnapshot& snapshot,
                           const AccountText& texts, std::string_view language) {
    const auto row = account_row_texts(snapshot, texts, language);
    settings::item(ui, colors, row.title, row.description, std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       ui_toolkit::Response response;
                       if (snapshot.busy && !snapshot.pending_sign_in) response = account_spinner(area, colors);
                       if (snapshot.user) {
                           if (settings::item_button(area, colors, texts.sign_out, !snapshot.busy))
                               send_account_command(area.ctx(), AccountCommand::SignOut);
                           return response;
                       }
                       const bool enabled = !snapshot.busy && !snapshot.pending_sign_in;
                       response = button(area, settings::widget_theme_of(colors), ButtonKind::Primary, {},
                                         texts.sign_in, enabled, 34);
                       if (enabled && response.clicked) send_account_command(area.ctx(), AccountCommand::SignIn);
                       return response;
                   });
}

void settings_item_library(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountText& texts) {
    settings::item(ui, colors, texts.my_library, "", std::nullopt, settings::TextClick::HoverOnly,
                   [&](ui_toolkit::Ui& area) {
                       const auto* service = installed_service(area.ctx());
                       if (service && service->library_section) {
                           service->library_section(area, colors);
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
    const AccountSnapshot snapshot = account_snapshot(ctx);

    settings_item_account(ui, colors, snapshot, texts, language);
    if (snapshot.theme_missing) settings::note_line(ui, settings_text(language).theme_missing, colors.danger);
    if (snapshot.error_code && account_error_kind(*snapshot.error_code) == AccountErrorKind::Known)
        settings::note_line(ui, account_error_text(language, *snapshot.error_code, texts), colors.danger);

    const AccountText library_texts = account_text(ctx, language);
    settings::section_title(ui, colors, library_texts.my_library);
    settings_item_library(ui, colors, library_texts);

    const auto* service = installed_service(ctx);
    const bool library_open = service && service->library_open && service->library_open();
    if (service && service->approval_view && !library_open) service->approval_view(ui, colors);
}

}  // namespace kestrune_ui_kit::account
