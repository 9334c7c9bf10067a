/*
 * Draws the settings window and carries out what the user did in it. Each pass shows one of three
 * things: the software update dialog, the standalone about dialog or the full window with its
 * pages. The window's state is copied out of the context's memory, changed by the pages through
 * SettingsPageEnv, and stored back at the end. Page changes, restores and cloud actions are noted
 * while drawing and carried out after the kit's open call returns. File dialogs and confirmations
 * are served last, and only if the window was not closed in that pass.
 */
#include "vorlinth_desktop/settings/settings_window.hpp"

#include <array>
#include <string>
#include <vector>

#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/library/theme_library_section.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/settings/settings_open.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop/settings/app_lock_page.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_desktop/settings/error_report_page.hpp"
#include "vorlinth_desktop/settings/settings_file.hpp"
#include "vorlinth_desktop/settings/settings_search.hpp"
#include "vorlinth_desktop/settings/sync_page.hpp"
#include "vorlinth_desktop/settings/terminal_page.hpp"
#include "vorlinth_desktop/settings/theme_picker.hpp"
#include "vorlinth_desktop/settings/update_page.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace kit_settings = kestrune_ui_kit::settings;
using kestrune_ui_kit::Icon;

// Matched to kSettingsPages by position, so reordering the pages means reordering the icons. More
// icons than pages do not compile, but too few leave the last places at the enum's zero value
// without an error.
constexpr std::array<Icon, kSettingsPages.size()> kSettingsIcons{Icon::Eye,      Icon::AppWindow, Icon::Lock,
                                                                 Icon::Terminal, Icon::Keyboard,  Icon::Sync,
                                                                 Icon::Refresh,  Icon::Bug,       Icon::Info};

std::string settings_window_text(std::string_view key) {
    return vorlinth_i18n::translate_current(key);
}

// Closing: the preferences reach the file once, and the window forgets what
// it was asked.
void close_settings_window(DesktopApp& app, SettingsUiState& state) {
    app.settings_open = false;
    // A dialog still waiting is dropped with its answer, so a file chosen after the window closes
    // starts no export or import.
    app.settings_file_dialogs.export_dialog.reset();
    app.settings_file_dialogs.import_dialog.reset();
    app.settings_file_dialogs.icon_package_dialog.reset();
    // This also discards a parked import and an open confirmation, so closing the window counts as
    // not applying them. The caller stores the cleared state afterwards.
    state = SettingsUiState{};
    app.save_prefs();
}

// The confirmations the pages post.
void serve_settings_confirm(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    if (!state.pending_confirm) return;
    // The chosen handler runs again in each pass until pending_confirm is cleared, as
    // serve_settings_import does once its dialog is answered.
    switch (*state.pending_confirm) {
        case SettingsConfirm::ImportSettings:
            return serve_settings_import(app, ui, state);
        case SettingsConfirm::ReportPreview:
            return serve_report_preview(app, ui, state);
        case SettingsConfirm::ClearReportQueue:
            return serve_clear_report_queue(app, ui, state);
    }
    // Reached only by a value without a case above; clearing it keeps such a request from staying
    // pending.
    state.pending_confirm.reset();
}

}  // namespace

// The window's colours from the palette's roles; the emphasis face is the
// "bold" family when the program has one.
kestrune_ui_kit::settings::SettingsColors settings_window_colors(ui_toolkit::Context& ctx) {
    const kestrune_ui_kit::Palette p = kestrune_ui_kit::current_palette(ctx);
    // Checked before the family is used below, so a program without a "bold" family gets the bold
    // weight on the format's default family.
    const bool bold = ctx.text().fonts().families.contains("bold");
    return {.strong_font =
                [bold](float size) {
                    // The callback is called after this function has returned, which is why it
                    // captures bold by value.
                    ui_toolkit::TextFormat format{.size = size, .weight = ui_toolkit::FontWeight::Bold};
                    if (bold) format.family = "bold";
                    return format;
                },
            .surface = p.bg_surface,
            .base = p.bg_inset,
            .hover = p.bg_hover,
            .surface_alt = p.border,
            .border = p.border_strong,
            .divider = p.separator,
            .text = p.text,
            .text_muted = p.text_muted,
            .text_faint = p.text_faint,
            .accent = p.accent,
            .accent_strong = p.accent_strong,
            .accent_tint = p.accent_soft,
            .on_accent = p.on_accent,
            .danger = p.danger,
            .success = p.success,
            .warning = p.warning,
            .dark = p.is_dark()};
}

// Draws one page, chosen by the number stored on the app. That number is a plain integer, so the
// enumerators are cast to match it and an unknown number reaches the default.
void settings_page_body(SettingsPageEnv& env, ui_toolkit::Ui& ui) {
    switch (env.app.settings_page) {
        case static_cast<std::uint8_t>(SettingsPage::Display):
            return show_display_page(env.app, ui, env.state);
        case static_cast<std::uint8_t>(SettingsPage::Window):
            return show_window_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::Shortcuts):
            return show_shortcuts_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::AppLock):
            return app_lock_settings_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::Terminal):
            return terminal_settings_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::Sync):
            return show_sync_settings_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::Update):
            return update_settings_page(env.app, ui);
        case static_cast<std::uint8_t>(SettingsPage::ErrorReport):
            return error_report_settings_page(env.app, ui, env.state);
        case static_cast<std::uint8_t>(SettingsPage::About):
            return show_about_page(env.app, ui, env.state);
        default:
            // A page number from an older or damaged preferences file.
            return show_display_page(env.app, ui, env.state);
    }
}

void take_manual_report_notice(DesktopApp& app) {
    ManualSendState& manual = app.error_report.manual;
    // An empty notice means there is nothing new, so the result shown earlier stays as it is.
    if (manual.notice.empty()) return;
    // Taking the text also empties the field, so one notice raises one toast even though this runs
    // in each pass.
    const std::string notice = std::exchange(manual.notice, {});
    // The first line is the message and the rest is the detail: "Not sent\nNo connection" splits
    // into "Not sent" and "No connection". Without a line break the whole text is the message and
    // the detail is empty.
    const auto cut = notice.find('\n');
    std::string message = notice.substr(0, cut);
    std::string detail = cut == std::string::npos ? std::string() : notice.substr(cut + 1);
    // The result takes copies and must be filled before the toast, because the push below moves
    // both strings away.
    manual.shown_result = ReportActionResult{message, detail, manual.notice_is_error};
    app.toasts().push(
        manual.notice_is_error ? kestrune_ui_kit::ToastLevel::Error : kestrune_ui_kit::ToastLevel::Success,
        std::move(message), std::move(detail));
}

void show_settings_window(DesktopApp& app, ui_toolkit::Ui& ui) {
    ui_toolkit::Context& ctx = ui.ctx();
    // While the window is closed, the flags for the two standalone dialogs are cleared, so the
    // next opening does not land in one left over from before.
    if (!app.settings_open) {
        app.update_dialog_open = false;
        kestrune_ui_kit::help::close_standalone_about(ctx);
        return;
    }
    // The update dialog takes the window's place, and when it reports that it is finished the
    // settings are closed too, so the full window does not appear behind it.
    if (app.update_dialog_open) {
        if (software_update_dialog(app, ui)) {
            app.settings_open = false;
            app.update_dialog_open = false;
        }
        return;
    }
    // This is a copy, so each return from here on has to store it back or the changes of this pass
    // are lost.
    SettingsUiState state = get_settings_ui_state(ctx);
    if (kestrune_ui_kit::help::standalone_about_requested(ctx)) {
        if (standalone_about_dialog(app, ui, state)) {
            app.settings_open = false;
            kestrune_ui_kit::help::close_standalone_about(ctx);
        }
        // Stored even when the dialog has just closed, since it was given the state and may have
        // changed it.
        set_settings_ui_state(ctx, std::move(state));
        return;
    }
    // Polled before the notice is taken, so a notice that the poll leaves behind is shown in the
    // same pass.
    poll_manual_report(app.error_report);
    take_manual_report_notice(app);

    // The account page's library row opens the same library browser as the
    // theme row.
    kestrune_ui_kit::account::install_account_views(
        ctx, kestrune_ui_kit::account::AccountViews{
                 .library_section = [](ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors) {
                     kestrune_ui_kit::theme_library_section(ui, kestrune_ui_kit::settings::widget_theme_of(colors));
                 }});

    kit_settings::WindowDescription d;
    d.id = ui_toolkit::Id::from("settings-window");
    // The three texts are kept in named variables so that they stay alive until the open call
    // below is done, even if the description only refers to them.
    const std::string title = settings_window_text("설정");
    const std::string subtitle = settings_window_text("고치면 바로 적용되고 다음에 켤 때도 유지됩니다");
    const std::string close = settings_window_text("닫기 (Esc)");
    d.texts = {title, subtitle, close};
    d.close_icon = kestrune_ui_kit::icon_callback(ctx, Icon::Close);
    // Pages are added in table order, so a position in this list is also the page number that a
    // page request is checked against later.
    for (std::size_t i = 0; i < kSettingsPages.size(); ++i)
        d.pages.push_back(
            {settings_window_text(kSettingsPages[i].label), kestrune_ui_kit::icon_callback(ctx, kSettingsIcons[i])});
    // A stored number beyond the table is pulled back to the last entry; without this the row
    // lookup below would read past the end of kSettingsPages.
    const std::size_t page = std::min<std::size_t>(app.settings_page, kSettingsPages.size() - 1);
    d.selected = page;
    d.language = std::string(vorlinth_i18n::current_language_code());
    d.page_memory_id = ui_toolkit::Id::from("settings-content");
    d.grip_label = settings_window_text("창 크기 조절");
    d.centred = true;
    // The cloud panel's sign-in button asks for the account page through
    // the GUI memory.
    d.account.take_open_request = [](ui_toolkit::Ui& asking) {
        // No stored request counts as no, so the account page is opened only when one was made.
        return vorlinth_app_widgets::take_open_account_request(asking.ctx()).value_or(false);
    };

    kit_settings::SettingsSearchTexts search{settings_window_text("설정 검색"),
                                             settings_window_text("검색어 지우기"),
                                             settings_window_text("검색 결과"),
                                             settings_window_text("\"{}\"와 일치하는 설정이 없습니다."),
                                             {}};
    // The keywords follow the same order as the pages, so entry i belongs to page i. They are
    // built again in each pass and so stay in the current language.
    for (std::size_t i = 0; i < kSettingsPages.size(); ++i)
        search.page_keywords.push_back(settings_search_text(static_cast<SettingsPage>(i)));

    const SettingsPageRow& row = kSettingsPages[page];
    // These texts are prepared even for a page without a restore button; the button depends on the
    // footer label set further down.
    kit_settings::RestoreTexts restore{
        .note = row.footer_note ? settings_window_text("변경 사항은 바로 적용됩니다.") : std::string(),
        .restored = settings_window_text("기본값으로 되돌렸습니다."),
        .question = settings_window_text("이 페이지의 설정을 기본값으로 되돌릴까요?"),
        .confirm = settings_window_text("복원"),
        .cancel = settings_window_text("취소")};

    kit_settings::BodyState body;
    body.colors = settings_window_colors(ctx);
    // The body keeps a pointer to this local, and to restore below, so both must outlive the open
    // call.
    body.search = &search;
    body.separator = kSettingsUpdatePage;
    body.page_top_margin = true;
    body.footer.done_label = settings_window_text("닫기");
    // Set only for pages whose table row allows a restore; for the others the label keeps its
    // default.
    if (row.restore) body.footer.restore_label = settings_window_text("이 페이지 기본값 복원");
    body.footer.restore_texts = &restore;

    // The account panel writes its choice into this variable through cloud_env while it is drawn.
    // It starts as none, so a pass without a choice runs nothing.
    CloudSyncAction cloud;
    // The second value tells the panel whether at least one session is open at the moment.
    CloudPanelEnv cloud_env{cloud, !app.session_registry.sessions.empty()};
    body.account_extra = [&](ui_toolkit::Ui& panel) { cloud_sync_panel_callback(cloud_env, panel); };
    SettingsPageEnv env{app, state, ctx};
    // The page number passed by the kit is ignored; settings_page_body goes by the number stored
    // on the app.
    body.page_content = [&](ui_toolkit::Ui& content, std::size_t) { settings_page_body(env, content); };

    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ctx));
    // The callbacks above run inside this call and refer to locals of this function, so they must
    // not be kept for later use.
    const kit_settings::OpenOutcome outcome = kit_settings::open(ui, d, body, theme);

    // Run only after drawing is finished, so the action does not change the app while the panel is
    // still reading it.
    if (!cloud.is_none()) run_cloud_sync_action(app, ui, std::move(cloud));
    if (outcome.page_request) {
        // A requested number outside the table is ignored. A valid one takes effect on the next
        // pass, because this pass has already been drawn.
        if (const auto chosen = settings_page_at(*outcome.page_request))
            app.settings_page = static_cast<std::uint8_t>(*chosen);
    }
    if (body.result.restore) {
        // The stored number goes through the same range check, so one that matches no page
        // restores nothing.
        if (const auto current = settings_page_at(app.settings_page)) restore_settings_page_defaults(app, ui, *current);
    }
    if (outcome.closed) {
        close_settings_window(app, state);
    } else {
        // Polled before the confirmations, so an import file chosen just now gets its confirmation
        // in this same pass.
        poll_settings_file_dialogs(app, state);
        serve_settings_confirm(app, ui, state);
    }
    // After a close this stores the cleared state, so the next opening starts without old
    // requests.
    set_settings_ui_state(ctx, std::move(state));
}

}  // namespace vorlinth_desktop
