#include "vorlinth_desktop/library/session_logs_page.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/empty_state.hpp"
#include "vorlinth_app_widgets/library_cards.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/library_page_header.hpp"
#include "vorlinth_desktop/library/session_log_view.hpp"
#include "vorlinth_desktop/library/vault_library_page.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

std::string session_logs_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

std::uint64_t session_logs_now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The recording control, the divider and the count, right to left; the new
// value when the switch or its caption was clicked.
std::optional<bool> session_logs_controls(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool enabled,
                                          std::size_t logs, std::uint16_t retention_days, float right, float middle,
                                          float& left) {
    std::optional<bool> change;
    const std::string caption = session_logs_text("기록");
    auto g = ui.layout(ui_toolkit::TextJob::simple(caption, {.size = 13, .color = palette.text}));
    const ui_toolkit::Rect caption_rect =
        ui_toolkit::Rect::from_min_size({right - g->size.x, middle - g->size.y / 2}, g->size);
    const ui_toolkit::Id caption_id = ui.make_id("logs-record-caption");
    const auto caption_click = ui.interact(caption_rect, caption_id, ui_toolkit::Sense::clickable());
    ui.painter().text(caption_rect.min, g);
    ui.describe(caption_id, ui_toolkit::AccessRole::Label, caption, caption_rect);
    if (caption_click.clicked) change = !enabled;

    const ui_toolkit::Rect switch_rect =
        ui_toolkit::Rect::from_min_size({caption_rect.min.x - 8 - 34, middle - 10}, {34, 20});
    ui.child(switch_rect, ui.make_id("logs-record-switch"), [&](ui_toolkit::Ui& at) {
        bool value = enabled;
        const auto r = kestrune_ui_kit::choice::toggle_switch(at, kestrune_ui_kit::widget_theme(palette), value,
                                                              session_logs_text("세션 로그 기록"));
        if (r.changed) change = value;
    });

    const float ppp = std::max(ui.pixels_per_point(), 0.01f);
    const float divider_x = (std::floor((switch_rect.min.x - 10.5f) * ppp) + 0.5f) / ppp;
    ui.painter().line({divider_x, middle - 8}, {divider_x, middle + 8}, {.width = 1 / ppp, .color = palette.separator});

    const std::string count = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}건 · {1}일 보관",
                                                           std::to_string(logs), std::to_string(retention_days));
    left = library_header_label(ui, count, 12, palette.text_faint, divider_x - 10.5f, middle,
                                ui.make_id("logs-count"));
    return change;
}

void session_logs_armed_upkeep(DesktopApp& app, ui_toolkit::Ui& ui,
                               std::span<const vorlinth_domain::SessionLog> view) {
    std::vector<std::string> kept;
    kept.reserve(view.size());
    for (const auto& log : view)
        kept.push_back(log.id.hyphenated());
    library_armed_upkeep(app, ui, kept);
}

}  // namespace

void set_session_recording(DesktopApp& app, bool on) {
    // The sessions' pending output first, under the setting it arrived in
    // (a run that ended meanwhile is stored, and the lists reloaded).
    (void)run_session_lifecycle(app);
    if (!app.store) return;
    const auto& cached = app.vault_view.log_settings;
    auto stored = app.store->set_session_log_settings(on, cached.retention_days, cached.max_entries,
                                                      session_logs_now_ms());
    if (!stored) {
        app.set_status(vorlinth_i18n::user_error_text(stored.error()), true);
        return;
    }
    app.vault_view.log_settings = *stored;
    if (on) {
        app.set_status(session_logs_text("세션 로그 기록을 켰습니다."), false);
        return;
    }
    for (auto& session : app.session_registry.sessions)
        session.transcript = {};
    app.set_status(session_logs_text("세션 로그 기록을 껐습니다."), false);
}

void apply_session_log_outcome(DesktopApp& app, const SessionLogListOutcome& outcome) {
    auto& pages = app.library_pages;
    if (outcome.armed_change) pages.armed_row = *outcome.armed_change;
    if (outcome.delete_request) {
        if (app.store) {
            if (auto removed = app.store->delete_session_log(*outcome.delete_request)) {
                app.set_status(session_logs_text("로그를 삭제했습니다"), false);
                app.refresh_vault_view();
            } else {
                app.set_status(vorlinth_i18n::user_error_text(removed.error()), true);
            }
        }
        pages.armed_row.reset();
    }
    if (outcome.bookmark_request && app.store) {
        const auto& b = *outcome.bookmark_request;
        if (auto stored = app.store->annotate_session_log(b.id, b.bookmarked, b.comment))
            app.refresh_vault_view();
        else
            app.set_status(vorlinth_i18n::user_error_text(stored.error()), true);
    }
    if (outcome.open_request)
        app.log_viewer = dialogs::LogViewerState{.log = *outcome.open_request, .comment = outcome.open_request->comment};
}

void session_logs_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect area = ui.max_rect();
    const ui_toolkit::Rect frame{{area.min.x + 24, area.min.y + 18}, {area.max.x - 24, area.max.y - 16}};
    ui.child(frame, ui.make_id("session-logs"), [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        const auto& logs = app.vault_view.session_logs;
        std::optional<bool> change;
        library_page_header(body, session_logs_text("로그"), session_logs_text("기록된 터미널 세션"), palette,
                            [&](ui_toolkit::Ui& at, float right, float middle) {
                                float left = right;
                                change = session_logs_controls(at, palette, app.vault_view.recording_enabled(),
                                                               logs.size(),
                                                               app.vault_view.log_settings.retention_days, right,
                                                               middle, left);
                                return left;
                            });
        if (change) set_session_recording(app, *change);

        auto& pages = app.library_pages;
        const auto view = session_log_view(logs, pages.logs_bookmarked_only, pages.logs_host_filter,
                                           pages.logs_newest_first);
        session_logs_armed_upkeep(app, body, view);

        const ui_toolkit::Rect rest = body.available();
        if (logs.empty()) {
            vorlinth_app_widgets::empty_state(body, rest,
                                              vorlinth_app_widgets::empty_state_app_icon(
                                                  body.ctx(), vorlinth_app_widgets::AppIcon::File, palette.text_muted),
                                              session_logs_text("세션 로그가 없습니다"),
                                              session_logs_text(app.vault_view.recording_enabled()
                                                                    ? "SSH 세션이 끝나면 여기에 기록됩니다."
                                                                    : "기록 토글을 켜면 SSH 세션 종료 시 저장됩니다."));
            return;
        }
        const auto hosts = session_log_host_choices(logs);
        auto painter = body.painter();
        kestrune_ui_kit::paint_snapped_rect(painter, rest, 8, palette.bg_surface, {.width = 1, .color = palette.border});
        SessionLogListOutcome outcome;
        const std::optional<std::string> armed = pages.armed_row;
        body.child(rest, body.make_id("logs-frame"), [&](ui_toolkit::Ui& list) {
            session_log_list(list,
                             {.newest_first = &pages.logs_newest_first,
                              .host_filter = &pages.logs_host_filter,
                              .bookmarked_only = &pages.logs_bookmarked_only},
                             palette, hosts, view,
                             vorlinth_app_widgets::library_card_height(vorlinth_app_widgets::current_density(ui.ctx())),
                             armed, outcome);
        });
        body.mark_used(rest);
        apply_session_log_outcome(app, outcome);
    });
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
