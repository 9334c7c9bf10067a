// The frame's host import and export dialog. The file work runs on the
// runtime's blocking threads; the frame only takes their one answer.
#include "vorlinth_desktop/hosts/host_exchange.hpp"

#include <algorithm>

#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/focus.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_exchange/apply_import.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

void reset_host_exchange(HostExchangeState& state) {
    state.job.reset();
    state.selection.clear();
    state.preview.reset();
    state.error.reset();
    state.path.reset();
    state.open = false;
    state.focus_cancel = false;
    state.export_mode = false;
}

void release_exchange_focus(ui_toolkit::Ui& ui) {
    if (const auto focused = ui.focused()) ui.surrender_focus(*focused);
}

void take_job_answer(DesktopApp& app) {
    auto& state = app.host_exchange;
    if (!state.job) return;
    auto received = state.job->try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    state.job.reset();
    const ExchangeJobMessage message =
        received ? std::move(*received) : ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::translate_current("실패")});
    if (const auto* failed = std::get_if<ExchangeFailed>(&message)) {
        state.error = failed->text;
    } else if (const auto* preview = std::get_if<ExchangePreview>(&message)) {
        state.preview = preview->preview;
        state.selection.assign(preview->preview.hosts.size(), true);
    } else if (std::holds_alternative<ExchangeExported>(message)) {
        app.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "저장했습니다: {0}",
                                                    state.path ? state.path->string() : std::string()),
                       false);
        reset_host_exchange(state);
    } else if (const auto* imported = std::get_if<ExchangeImported>(&message)) {
        app.refresh_vault_view();
        app.set_status(imported->hosts > 0
                           ? vorlinth_i18n::translate_current("완료") + " · " +
                                 vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개",
                                                              std::to_string(imported->hosts))
                           : vorlinth_i18n::translate_current("가져올 새 항목이 없습니다."),
                       false);
        reset_host_exchange(state);
    }
}

void start_import(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.host_exchange;
    if (!app.store || !state.preview) return;
    auto plan = selected_import(*state.preview, state.selection);
    if (!plan) return;
    const auto* runtime = app.native_runtime();
    if (!runtime) return;
    auto [sender, receiver] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
    auto& repaint = ui.ctx().repaint();
    auto started = runtime->spawn_blocking([sender = std::move(sender), plan = std::move(*plan), vault = *app.store,
                                            &repaint]() mutable {
        auto applied = vorlinth_exchange::apply_host_import(vault, std::move(plan), true);
        (void)sender.send(applied
                              ? ExchangeJobMessage(ExchangeImported{applied->hosts_added})
                              : ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::user_error_text(applied.error())}));
        repaint.request();
    });
    if (!started) {
        state.error = vorlinth_i18n::user_error_text(started.error());
        return;
    }
    state.job.emplace(std::move(receiver));
    state.error.reset();
}

}  // namespace

void open_host_exchange(DesktopApp& app, bool export_mode, std::filesystem::path path,
                        vorlinth_sessions::OneShotReceiver<ExchangeJobMessage> job) {
    auto& state = app.host_exchange;
    reset_host_exchange(state);
    state.open = true;
    state.export_mode = export_mode;
    state.path = std::move(path);
    state.job.emplace(std::move(job));
}

std::optional<vorlinth_exchange::ImportPreview> selected_import(const vorlinth_exchange::ImportPreview& preview,
                                                                const std::vector<bool>& selection) {
    vorlinth_exchange::ImportPreview plan{.hosts = {}, .groups = preview.groups, .notes = preview.notes};
    for (std::size_t i = 0; i < preview.hosts.size() && i < selection.size(); ++i)
        if (selection[i]) plan.hosts.push_back(preview.hosts[i]);
    if (plan.hosts.empty()) return std::nullopt;
    return plan;
}

void show_host_exchange(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.host_exchange;
    if (!state.open) return;
    take_job_answer(app);
    if (!state.open) return;
    const bool running = state.job.has_value();
    const bool any_selected = std::ranges::find(state.selection, true) != state.selection.end();
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("host-exchange-shown"))) release_exchange_focus(ui);

    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("host-exchange-modal");
    o.head = {.title = vorlinth_i18n::translate_current(state.export_mode ? "호스트 내보내기…" : "호스트 가져오기…")};
    // A running job's answer must not be lost to a closed dialog.
    if (!running) o.head.close_label = vorlinth_i18n::translate_current("닫기 (Esc)");
    o.width = 400;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.keys = !running;
    using kestrune_ui_kit::ButtonKind;
    using kestrune_ui_kit::dialog::ButtonRole;
    if (!state.export_mode)
        o.buttons.push_back({.label = vorlinth_i18n::translate_current("가져오기"),
                             .kind = ButtonKind::Primary,
                             .role = ButtonRole::Submit,
                             .enabled = !running && any_selected});
    o.buttons.push_back({.label = vorlinth_i18n::translate_current("찾아보기…"),
                         .kind = ButtonKind::Ghost,
                         .role = ButtonRole::Leading,
                         .enabled = !running});
    o.buttons.push_back({.label = vorlinth_i18n::translate_current("취소"),
                         .id = ui_toolkit::Id::from("host-exchange-cancel"),
                         .kind = ButtonKind::Secondary,
                         .role = ButtonRole::Trailing,
                         .enabled = !running});
    const dialogs::HostExchangeBody body{
        .export_mode = state.export_mode,
        .chosen_file = state.path ? std::optional<std::string>(state.path->string()) : std::nullopt,
        .busy = running,
        .message = state.error};
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui, o, theme, [&](ui_toolkit::Ui& b) { dialogs::host_exchange_dialog_body(b, body); });
    const std::size_t offset = state.export_mode ? 0 : 1;
    if (!state.export_mode && r.chosen == 0u && !running && any_selected) {
        start_import(ui, app);
    } else if (running) {
        return;
    } else if (r.chosen == offset) {
        // The file choosers of the hosts screen open here once it exists.
    } else if (r.chosen == offset + 1 || r.close_requested) {
        reset_host_exchange(state);
        release_exchange_focus(ui);
    } else if (state.focus_cancel) {
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("host-exchange-cancel"));
        state.focus_cancel = false;
    }
}

}  // namespace vorlinth_desktop
