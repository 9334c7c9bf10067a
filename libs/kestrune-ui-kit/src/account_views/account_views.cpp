#include "kestrune_ui_kit/account_views/account_views.hpp"

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_texts.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/dialogs/side_dialogs.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::account {
namespace {

using ui_toolkit::Id;

// One notification per error serial, in GUI time.
struct AccountNotificationState {
    bool has_last = false;
    std::uint64_t last_serial = 0;
    double since = 0;
    bool visible = false;
};

Id account_views_dismissed_id() {
    return Id::from("kestrune-login-dismissed-code");
}
Id account_views_open_account_id() {
    return Id::from("kestrune-open-account");
}
Id account_views_library_open_id() {
    return Id::from("kestrune-library-open");
}
Id account_views_notification_id() {
    return Id::from("kestrune-account-notification-state");
}
Id account_views_theme_remove_id() {
    return Id::from("kestrune-theme-remove");
}

std::string account_views_language(ui_toolkit::Context& ctx) {
    return account_language(ctx).value_or("ko");
}

bool account_views_dark(ui_toolkit::Context& ctx) {
    return get_frame_dark(ctx).value_or(ui_toolkit::style(ctx).visuals.dark_mode);
}

void account_views_dismiss(ui_toolkit::Context& ctx, const std::string& user_code) {
    store_login_dismissed_code(ctx, std::string_view(user_code));
    AccountService::send(ctx, AccountCommand{AccountCommand::CancelSignIn{}});
}

}  // namespace

void login_approval_view(ui_toolkit::Ui& ui, const WidgetTheme& palette) {
    auto& ctx = ui.ctx();
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);
    if (!snapshot.user_code) {
        clear_login_dismissed_code(ctx);
        return;
    }
    if (login_dismissed_code(ctx) == snapshot.user_code) return;

    const std::string language = account_views_language(ctx);
    const AccountTexts texts = account_text(language);
    const LoginApprovalContent content{
        .texts = {.status = std::string(texts.waiting_for_approval),
                  .hint = std::string(library_text(language).sign_in_for_themes),
                  .open_browser = std::string(texts.open_browser)},
        .user_code = *snapshot.user_code,
        .theme = palette,
        .verification_url = snapshot.verification_url,
    };
    const dialog::DialogOptions options{
        .id = Id::from("kestrune-login-approval"),
        .head = {.title = std::string(texts.sign_in),
                 .close_label = std::string(texts.cancel),
                 // The kit's picture icon heads the approval, as the library section's dialogs do.
                 .title_icon = icon_callback(ctx, Icon::Image)},
        .buttons = {{.label = std::string(texts.cancel),
                     .id = Id::from("kestrune-login-approval-cancel"),
                     .kind = ButtonKind::Secondary}},
        .width = 380,
        .style = dialog::DialogStyle{},
    };
    const auto response =
        dialog::open(ui, options, palette, [&](ui_toolkit::Ui& body) { login_approval_body(body, content); });
    if (response.close_requested || response.chosen == 0u) account_views_dismiss(ctx, *snapshot.user_code);
    // Approval, expiry or denial arrive without input.
    ui.request_repaint_after(0.1);
}

void account_notification(ui_toolkit::Ui& ui, const std::optional<std::string>& error, std::uint64_t error_serial) {
    auto& ctx = ui.ctx();
    AccountNotificationState state =
        ctx.memory().get_or<AccountNotificationState>(account_views_notification_id(), {});
    const double now = ui.time();
    if (!error || account_error_kind(*error) == AccountErrorKind::Inline) {
        state.visible = false;
        ctx.memory().insert(account_views_notification_id(), state);
        return;
    }
    const bool fresh = !state.has_last || state.last_serial != error_serial;
    const bool shown = state.visible || fresh;
    if (fresh) state.since = now;
    state.has_last = true;
    state.last_serial = error_serial;
    if (!shown) {
        state.visible = false;
        ctx.memory().insert(account_views_notification_id(), state);
        return;
    }

    const std::string language = account_views_language(ctx);
    const WidgetTheme palette = account_toast_palette(ctx, account_views_dark(ctx));
    const toast::ToastView view{.message = account_error_text(language, *error),
                                .shown_at = state.since,
                                .level = static_cast<std::uint8_t>(account_error_kind(*error)),
                                .pinned = true};
    const ui_toolkit::Rect screen = ui.screen_rect();
    const float width = toast::card_width(screen.width());
    const float height = toast::layout_card(ui, palette, width, view).height;
    const auto status_icon = [&ctx](ui_toolkit::Painter& p, ui_toolkit::Rect r, std::uint8_t level, Color c) {
        paint_status_icon(ctx, p, r, level, c);
    };
    const toast::ToastStackResult result =
        toast::card(ui, palette, {screen.max.x - 12, screen.min.y + 12 + height}, std::span(&view, 1), status_icon,
                    nullptr, Id::from("kestrune-account-notification"));
    state.visible = !(result.click && result.click->second == toast::ToastClick::Dismiss);
    ctx.memory().insert(account_views_notification_id(), state);
}

void handle_account_escape(ui_toolkit::Ui& ui) {
    auto& ctx = ui.ctx();
    if (theme_remove_pending(ctx) && ui.consume_key({}, ui_toolkit::Key::Escape)) {
        clear_theme_remove_pending(ctx);
        return;
    }
    const AccountSnapshot snapshot = AccountService::snapshot(ctx);
    if (snapshot.user_code && ui.consume_key({}, ui_toolkit::Key::Escape)) {
        account_views_dismiss(ctx, *snapshot.user_code);
        return;
    }
    if (library_open_flag(ctx) && ui.consume_key({}, ui_toolkit::Key::Escape)) {
        set_library_open(ctx, false);
        if (snapshot.user_code) AccountService::send(ctx, AccountCommand{AccountCommand::CancelSignIn{}});
    }
}

void account_views_frame(ui_toolkit::Ui& ui) {
    handle_account_escape(ui);
    const AccountSnapshot snapshot = AccountService::snapshot(ui.ctx());
    account_notification(ui, snapshot.error, snapshot.error_serial);
}

void request_open_account(ui_toolkit::Context& ctx) {
    ctx.memory().insert(account_views_open_account_id(), true);
    set_library_open(ctx, false);
}

bool take_open_account_request(ui_toolkit::Context& ctx) {
    const bool* asked = ctx.memory().get<bool>(account_views_open_account_id());
    if (!asked || !*asked) return false;
    ctx.memory().insert(account_views_open_account_id(), false);
    return true;
}

bool library_open_flag(ui_toolkit::Context& ctx) {
    const bool* open = ctx.memory().get<bool>(account_views_library_open_id());
    return open && *open;
}

bool take_library_open_request(ui_toolkit::Context& ctx) {
    return library_open_flag(ctx);
}

void set_library_open(ui_toolkit::Context& ctx, bool open) {
    ctx.memory().insert(account_views_library_open_id(), open);
}

std::optional<std::string> login_dismissed_code(ui_toolkit::Context& ctx) {
    const std::string* code = ctx.memory().get<std::string>(account_views_dismissed_id());
    return code ? std::optional<std::string>(*code) : std::nullopt;
}

void store_login_dismissed_code(ui_toolkit::Context& ctx, std::string_view code) {
    ctx.memory().insert(account_views_dismissed_id(), std::string(code));
}

void store_login_dismissed_code(ui_toolkit::Context& ctx, std::string&& code) {
    ctx.memory().insert(account_views_dismissed_id(), std::move(code));
}

void clear_login_dismissed_code(ui_toolkit::Context& ctx) {
    ctx.memory().remove<std::string>(account_views_dismissed_id());
}

std::optional<LibraryItem> theme_remove_pending(ui_toolkit::Context& ctx) {
    const LibraryItem* pending = ctx.memory().get<LibraryItem>(account_views_theme_remove_id());
    return pending ? std::optional<LibraryItem>(*pending) : std::nullopt;
}

void set_theme_remove_pending(ui_toolkit::Context& ctx, LibraryItem entry) {
    ctx.memory().insert(account_views_theme_remove_id(), std::move(entry));
}

void clear_theme_remove_pending(ui_toolkit::Context& ctx) {
    ctx.memory().remove<LibraryItem>(account_views_theme_remove_id());
}

WidgetTheme account_toast_palette(ui_toolkit::Context& ctx, bool dark) {
    if (const auto library = library_theme_palette(ctx, dark)) return widget_theme(*library);
    return widget_theme(builtin_theme_palette(selected_theme_id(ctx), dark));
}

}  // namespace kestrune_ui_kit::account
