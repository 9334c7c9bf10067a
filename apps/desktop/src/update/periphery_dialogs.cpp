// The crash-report consent, the self-update dialog and the notices popup at
// the end of the frame; the settings surface's about and update dialogs.
#include "vorlinth_desktop/update/periphery_dialogs.hpp"

#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/help.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop/settings/update_card.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_domain/text.hpp"
#include "kestrune_crash_report/crash_outbox.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_diagnostics::DiagnosticsError;
using vorlinth_diagnostics::DiagnosticsResult;

DiagnosticsResult<void> save_report_settings(PeripheryServices& services,
                                             const vorlinth_diagnostics::TelemetrySettings& settings) {
    if (services.save_error_report_settings) return services.save_error_report_settings(settings);
    const auto folder = vorlinth_diagnostics::diagnostics_settings_dir();
    if (!folder) return std::unexpected(folder.error());
    return vorlinth_diagnostics::save_telemetry_settings(*folder, settings);
}

}  // namespace

void save_error_report_settings(DesktopApp& app) {
    vorlinth_diagnostics::TelemetrySettings& settings = app.diagnostics.settings;
    // The field keeps what was typed; the settings take it trimmed, and an
    // empty one means the built-in collector.
    const std::string_view typed = vorlinth_domain::trim_ws(app.diagnostics.report_endpoint);
    settings.endpoint = typed.empty() ? std::string(vorlinth_diagnostics::default_report_endpoint()) : std::string(typed);
    if (!settings.enabled) {
        // Without consent nothing may wait to be sent: the queue and the
        // crash outbox are emptied (a folder that was never made holds
        // nothing, so it is not created for this).
        settings.automatic = false;
        if (const auto queue = app.error_report.services.queue_dir(); queue && std::filesystem::is_directory(*queue))
            (void)vorlinth_diagnostics::clear_report_queue(*queue);
        if (const auto paths = app.periphery.services.crash_reports->report_paths();
            paths && std::filesystem::is_directory(paths->outbox))
            (void)kestrune_crash_report::clear_crash_outbox(paths->crash_outbox());
    }
    if (const auto saved = save_report_settings(app.periphery.services, settings); !saved) {
        app.error_report.manual.notice_is_error = true;
        app.error_report.manual.notice =
            vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "오류 보고 설정을 저장하지 못했습니다: {0}",
                                         vorlinth_i18n::user_error_text(saved.error()));
    }
}

namespace {

// Turning automatic sending on is saved before the report is built.
void turn_automatic_sending_on(DesktopApp& app) {
    if (app.diagnostics.settings.automatic) return;
    app.diagnostics.settings.automatic = true;
    save_error_report_settings(app);
}

void send_crash_report(DesktopApp& app, CrashReports& reports, const kestrune_crash_report::CrashPaths& paths,
                       const std::string& record, vorlinth_diagnostics::ReportSource source) {
    std::optional<DiagnosticsError> failure;
    const auto build = reports.build_info();
    if (!build) {
        failure = build.error();
    } else if (const auto queued =
                   reports.abnormal_termination_report(paths, record, source, *build, app.periphery.services.now());
               !queued) {
        failure = queued.error();
    }
    // The marker stays with a report that was not stored: the next start
    // asks again instead of losing it.
    if (failure) app.set_status(vorlinth_i18n::user_error_text(*failure), true);
}

struct NoticesPopupResult {
    bool close = false;
    bool retry = false;
    bool banner_visible = false;
    float banner_height = 0;
};

// The popup's frame until the feed is built: its title, the feed's state
// and "다시 받기" after a failed fetch. The feed never holds notices, so
// there is no banner.
NoticesPopupResult notices_popup(ui_toolkit::Ui& ui, std::uint8_t feed_state, float span_top) {
    NoticesPopupResult result;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    constexpr float kWidth = 380;
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("vorlinth-notices");
    o.head = {.title = vorlinth_i18n::translate_current("공지사항"),
              .close_label = vorlinth_i18n::translate_current("닫기")};
    o.width = kWidth;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.position = ui_toolkit::Vec2{std::max(ui.screen_rect().max.x - kWidth - 16, 0.0f), span_top + 8};
    o.movable = false;
    o.buttons = {{.label = vorlinth_i18n::translate_current("닫기"),
                  .kind = kestrune_ui_kit::ButtonKind::Secondary,
                  .role = kestrune_ui_kit::dialog::ButtonRole::Trailing}};
    const auto r = kestrune_ui_kit::dialog::open(ui, o, theme, [&](ui_toolkit::Ui& body) {
        const std::string text = vorlinth_i18n::translate_current(feed_state == 1 ? "공지를 받아 오는 중…"
                                                                  : feed_state == 2 ? "공지를 받아 오지 못했습니다"
                                                                                    : "게시 중인 공지가 없습니다");
        auto g = body.layout(ui_toolkit::TextJob::simple(text, {.size = 13, .color = palette.text_muted}));
        const ui_toolkit::Rect line = body.allocate({body.available().width(), std::max(g->size.y, 28.0f)});
        body.painter().text({line.min.x, line.center().y - g->size.y / 2}, g);
        body.describe(body.make_id("notices-state"), ui_toolkit::AccessRole::Label, text, line);
        if (feed_state == 2) {
            body.add_space(8);
            result.retry = kestrune_ui_kit::button(body, theme, kestrune_ui_kit::ButtonKind::Primary, {},
                                                   vorlinth_i18n::translate_current("다시 받기"), true, 32)
                               .clicked;
        }
    });
    result.close = r.chosen.has_value() || r.close_requested;
    return result;
}

}  // namespace

std::uint8_t notices_feed_state(const AnnouncementFeedState& feed) {
    if (!feed.enabled) return 0;
    if (feed.loaded) return 3;
    if (feed.failed && !feed.fetch_in_flight) return 2;
    return 1;
}

std::string notice_level_name(std::string_view translated) {
    const auto cut = translated.rfind(" (");
    return std::string(cut == std::string_view::npos ? translated : translated.substr(0, cut));
}

bool periphery_modal_open(const PeripheryState& state) {
    return state.crash_prompt.log.has_value() || state.notices_open || state.update_dialog_shown;
}

void apply_crash_decision(DesktopApp& app, CrashDecision decision, const std::string& record) {
    if (decision == CrashDecision::Later || decision == CrashDecision::Undecided) return;
    CrashReports& reports = *app.periphery.services.crash_reports;
    const auto paths = reports.report_paths();
    if (!paths) return;
    if (decision == CrashDecision::DontSend) {
        reports.remove_crash_marker(*paths);
        return;
    }
    if (decision == CrashDecision::SendAlways) turn_automatic_sending_on(app);
    send_crash_report(app, reports, *paths, record, vorlinth_diagnostics::ReportSource::Manual);
    // What the outbox held before goes too, whether this one was stored.
    reports.spawn_crash_outbox_upload(app.diagnostics.settings);
}

void check_crash_at_start(DesktopApp& app) {
    CrashReports& reports = *app.periphery.services.crash_reports;
    const auto paths = reports.report_paths();
    if (!paths) return;
    const vorlinth_diagnostics::TelemetrySettings& settings = app.diagnostics.settings;
    if (auto crash = kestrune_crash_report::check_previous_crash(*paths)) {
        if (settings.enabled && settings.automatic) {
            send_crash_report(app, reports, *paths, crash->log, vorlinth_diagnostics::ReportSource::Automatic);
        } else if (settings.enabled) {
            app.periphery.crash_prompt.log = std::move(crash->log);
        } else {
            reports.remove_crash_marker(*paths);
        }
    }
    reports.spawn_crash_outbox_upload(settings);
}

void run_crash_consent(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& prompt = app.periphery.crash_prompt;
    if (!prompt.log) return;
    const CrashDecision decision = show_crash_prompt(ui, prompt);
    if (decision == CrashDecision::Undecided) return;
    const std::string record = std::move(*prompt.log);
    prompt.log.reset();
    apply_crash_decision(app, decision, record);
}

bool update_dialog_blocked(DesktopApp& app) {
    if (app.periphery.crash_prompt.log || app.palette_open) return true;
    const bool shown = std::exchange(app.periphery.update_dialog_shown, false);
    const bool other_modal = app.any_modal_open();
    app.periphery.update_dialog_shown = shown;
    return other_modal;
}

void run_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui) {
    SelfUpdateFlow& flow = *app.periphery.services.self_update;
    if (update_dialog_blocked(app) || !flow.has_dialog()) {
        app.periphery.update_dialog_shown = false;
        return;
    }
    if (!app.logo_texture) app.logo_texture = load_logo_texture(ui.ctx(), assets::app_logo);
    app.periphery.update_dialog_shown = true;
    if (flow.update_dialog(ui, *app.logo_texture)) ui.send(ui_toolkit::command::Close{});
}

void run_notices_popup(DesktopApp& app, ui_toolkit::Ui& ui) {
    PeripheryState& p = app.periphery;
    const bool announcements = app.update_settings.announcements;
    if (p.notices_open && !announcements) p.notices_open = false;
    p.feed.enabled = announcements;
    const ui_toolkit::Rect screen = ui.screen_rect();
    // The title bar's panel ends about here; the popup opens under it.
    const float span_top = screen.min.y + 50;
    const bool banner = std::exchange(p.notices_banner_visible, false);
    // Passed on for the banner; the open popup is itself the modal layer.
    [[maybe_unused]] const bool interactive = !app.any_modal_open() && !app.palette_open;
    p.notices_banner_visible = banner;
    NoticesPopupResult result;
    if (p.notices_open && !app.help_open) result = notices_popup(ui, notices_feed_state(p.feed), span_top);
    if (result.close) p.notices_open = false;
    if (result.retry && p.feed.enabled && !p.feed.fetch_in_flight) {
        p.feed.fetch_in_flight = true;
        p.feed.last_fetch = ui.time();
        if (p.feed.fetch_count < std::numeric_limits<std::uint32_t>::max()) ++p.feed.fetch_count;
        p.services.start_announcement_fetch(p.feed);
    }
    p.notices_banner_visible = result.banner_visible;
    p.notices_banner_height = result.banner_height;
}

void run_crash_update_notices(DesktopApp& app, ui_toolkit::Ui& ui) {
    run_crash_consent(app, ui);
    run_update_dialog(app, ui);
    run_notices_popup(app, ui);
}

void open_about_dialog(DesktopApp& app, ui_toolkit::Context& ctx) {
    kestrune_ui_kit::help::open_standalone_about(ctx);
    app.settings_open = true;
}

void open_software_update_dialog(DesktopApp& app) {
    app.update_dialog_open = true;
    app.settings_open = true;
    app.settings_page = static_cast<std::uint8_t>(SettingsPage::Update);
}


bool software_update_dialog(DesktopApp& app, ui_toolkit::Ui& ui) {
    return dialogs::software_update_modal(ui, [&](ui_toolkit::Ui& body) { show_update_card(app, body); });
}

bool standalone_about_dialog(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    return dialogs::about_modal(ui, [&](ui_toolkit::Ui& body) { show_about_page(app, body, state); });
}

}  // namespace vorlinth_desktop
