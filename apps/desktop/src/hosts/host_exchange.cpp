// Host lists out to and in from CSV files. The file dialogs answer in a
// later frame and the file work runs on the runtime's blocking threads; the
// frame only starts jobs and takes their one answer.
#include "vorlinth_desktop/hosts/host_exchange.hpp"

#include <algorithm>
#include <unordered_set>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/host_import_preview.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_exchange/apply_import.hpp"
#include "vorlinth_exchange/host_csv.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

// Upper limit on the ids select_import_hosts accepts in one call: 10'000 pass, 10'001 are refused.
constexpr std::size_t kHostExchangeMostSelected = 10'000;

// Does nothing when no widget holds the focus, so poll_host_exchange can call it both around
// showing the dialog and on closing it.
void host_exchange_release_focus(ui_toolkit::Ui& ui) {
    if (const auto focused = ui.focused()) ui.surrender_focus(*focused);
}

// The variant's alternative is the mode: anything but HostExchangeExport is treated as an import,
// which is also what reset_host_exchange leaves behind.
bool host_exchange_exports(const HostExchangeState& state) {
    return std::holds_alternative<HostExchangeExport>(state.kind);
}

// Last step of every job path. The result of the send is dropped on purpose, since a worker has
// nobody else to report to.
void host_exchange_send(vorlinth_sessions::OneShotSender<ExchangeJobMessage>& sender, ExchangeJobMessage message,
                        ui_toolkit::RepaintSignal& repaint) {
    (void)sender.send(std::move(message));
    // Asked for only after the message is in the channel, so the frame this wakes finds the answer
    // when it polls. The other way round, that frame could look too early and the answer would
    // wait for some later repaint.
    repaint.request();
}

// Options already stored in the file state win. Without them, the ones built from this frame's
// context are used.
vorlinth_app_widgets::FileDialogOptions host_exchange_dialog_options(DesktopApp& app, ui_toolkit::Ui& ui) {
    return app.host_exchange.file.options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx()));
}

// The dialog opened for a new job: everything of the last one is gone.
vorlinth_sessions::OneShotSender<ExchangeJobMessage> host_exchange_open_for(HostExchangeState& state,
                                                                             HostExchangeKind kind,
                                                                             std::filesystem::path path) {
    // Must come first: the reset clears kind, path, job and open, the very fields set below. It
    // leaves state.file alone.
    reset_host_exchange(state);
    state.kind = std::move(kind);
    state.path = std::move(path);
    state.focus_pending = true;
    // The receiver stays in the state, where its presence marks the exchange as busy. The sender
    // goes to the caller, which must move it into the job, because a sender destroyed unsent is
    // what ends the wait with a failure.
    auto [sender, receiver] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
    state.job.emplace(std::move(receiver));
    state.open = true;
    return std::move(sender);
}

// Starts `job` on the runtime; when it cannot start, the sender it held is
// gone and the dialog shows the lost job's "실패".
template <class Job>
void host_exchange_spawn(DesktopApp& app, Job job) {
    // Returning here destroys `job` together with the sender it captured, so the dialog does not
    // stay busy forever.
    const auto* runtime = app.native_runtime();
    if (!runtime) return;
    (void)runtime->spawn_blocking(std::move(job));
}

// Opens the dialog in export mode and queues the work. An empty `host` means the whole list, a set
// one just that host.
void start_host_export(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<vorlinth_domain::Uuid> host,
                       std::filesystem::path path) {
    // Checked before host_exchange_open_for, so without a store the present dialog state is left
    // as it was.
    if (!app.store) return;
    auto sender = host_exchange_open_for(app.host_exchange, HostExchangeExport{host}, path);
    auto& repaint = ui.ctx().repaint();
    // The job owns its copy of the vault service, the path and the sender, and touches no app
    // state from the worker thread. Only `repaint` is held by reference, so the signal has to
    // outlive the job.
    host_exchange_spawn(app, [vault = *app.store, path = std::move(path), host, &repaint,
                              sender = std::move(sender)]() mutable {
        run_host_export(std::move(vault), std::move(path), host, repaint, std::move(sender));
    });
}

void start_host_import_read(DesktopApp& app, ui_toolkit::Ui& ui, std::filesystem::path path) {
    if (app.vault_view.vaults.empty()) return;
    // Imports go to the first vault of the view. The id is copied now, so a later refresh of the
    // view does not change the target of a running job.
    const vorlinth_domain::Uuid vault = app.vault_view.vaults.front().id;
    auto sender = host_exchange_open_for(app.host_exchange, HostExchangeImport{}, path);
    auto& repaint = ui.ctx().repaint();
    // The store is passed as an optional: reading the file works without one, and only the search
    // for already stored hosts is left out.
    host_exchange_spawn(app, [store = app.store, path = std::move(path), vault, &repaint,
                              sender = std::move(sender)]() mutable {
        run_host_import_read(std::move(store), std::move(path), vault, repaint, std::move(sender));
    });
}

// Turns the answer of the file dialog into a job. The kind comes from file.kind, recorded when the
// file dialog was opened, and not from state.kind, which still describes the exchange on screen.
void take_host_exchange_file_answer(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& file = app.host_exchange.file;
    if (!file.dialog) return;
    auto answer = file.dialog->poll();
    if (!answer) return;
    // Cleared before a job starts, since an engaged file.dialog counts as busy and would block the
    // dialog's buttons and any further file dialog.
    file.dialog.reset();
    // A cancelled dialog changes nothing; one that could not be shown says
    // why.
    if (answer->unavailable) app.set_status(vorlinth_app_widgets::file_dialog_unavailable_text(), true);
    // Both a cancelled and an unavailable dialog end here, so an exchange that is already open
    // keeps its preview and ticks.
    if (!answer->path) return;
    if (const auto* out = std::get_if<HostExchangeExport>(&file.kind))
        start_host_export(app, ui, out->host, *answer->path);
    else
        start_host_import_read(app, ui, *answer->path);
}

void take_host_exchange_job_answer(DesktopApp& app) {
    auto& state = app.host_exchange;
    if (!state.job) return;
    auto received = state.job->try_receive();
    // Only NotYet keeps the wait going. Any other missing reply means no answer will come, and it
    // is turned into a failure message below.
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) return;
    // The channel carries one answer, so it is dropped as soon as that is taken. This also ends
    // the busy state, and the buttons work again in the same frame.
    state.job.reset();
    const ExchangeJobMessage message =
        received ? std::move(*received) : ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::translate_current("실패")});
    if (const auto* failed = std::get_if<ExchangeFailed>(&message)) {
        // The dialog stays open with the error. A preview from before a failed import is kept, so
        // the user can try again with the same ticks.
        state.error = failed->text;
    } else if (const auto* preview = std::get_if<ExchangePreview>(&message)) {
        // One tick per host, by index. With three hosts and stored_twice {false, true, false} the
        // ticks become {true, false, true}; a host beyond the end of stored_twice would stay
        // ticked.
        state.selected.assign(preview->preview.hosts.size(), true);
        for (std::size_t i = 0; i < state.selected.size() && i < preview->stored_twice.size(); ++i)
            state.selected[i] = !preview->stored_twice[i];
        state.preview = preview->preview;
    } else if (std::holds_alternative<ExchangeExported>(message)) {
        // The status text reads state.path, so it has to be built before the reset clears it.
        app.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "저장했습니다: {0}",
                                                    state.path ? state.path->string() : std::string()),
                       false);
        reset_host_exchange(state);
    } else if (const auto* imported = std::get_if<ExchangeImported>(&message)) {
        // The view is reloaded before the dialog closes, so the lists show the added hosts. Three
        // added hosts give "완료 · 호스트 3개"; zero gives the text that nothing new was found.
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

// "가져오기": the ticked hosts of the preview into the data file.
void start_host_import_apply(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& state = app.host_exchange;
    if (!app.store || !state.preview) return;
    // Ticks are matched to hosts by position and then carried on as ids, which is what
    // select_import_hosts checks.
    std::vector<vorlinth_domain::Uuid> ids;
    for (std::size_t i = 0; i < state.preview->hosts.size() && i < state.selected.size(); ++i)
        if (state.selected[i]) ids.push_back(state.preview->hosts[i].id);
    // The preview is passed by value, so the one in the state stays whole and can be shown again
    // if the import fails.
    auto plan = select_import_hosts(*state.preview, ids);
    if (!plan) {
        // A refused selection starts no job: the error appears in the open dialog and the user can
        // change the ticks.
        state.error = vorlinth_i18n::user_error_text(plan.error());
        return;
    }
    auto [sender, receiver] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
    state.job.emplace(std::move(receiver));
    state.error.reset();
    auto& repaint = ui.ctx().repaint();
    host_exchange_spawn(app, [vault = *app.store, plan = std::move(*plan), &repaint,
                              sender = std::move(sender)]() mutable {
        run_host_import_apply(std::move(vault), std::move(plan), repaint, std::move(sender));
    });
}

// Reopens the file dialog for the mode on screen, with the same single host for an export. The
// present exchange is replaced only once a path comes back.
void host_exchange_browse(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (const auto* out = std::get_if<HostExchangeExport>(&app.host_exchange.kind))
        export_hosts_action(app, ui, out->host);
    else
        import_hosts_action(app, ui);
}

}  // namespace

// Back to a closed, empty import. state.file is not touched, because its dialog and options live
// apart from a single exchange; take_host_exchange_file_answer also still reads file.kind while a
// new job resets the rest.
void reset_host_exchange(HostExchangeState& state) {
    state.job.reset();
    state.selected.clear();
    state.preview.reset();
    state.error.reset();
    state.path.reset();
    state.open = false;
    state.focus_pending = false;
    state.kind = HostExchangeImport{};
}

// Busy means a worker's answer or a file dialog's answer is still due. Both actions refuse to
// start while this holds, so at most one of them is pending.
bool host_exchange_busy(const HostExchangeState& state) {
    return state.job.has_value() || state.file.dialog.has_value();
}

void export_hosts_action(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<vorlinth_domain::Uuid> host) {
    auto& state = app.host_exchange;
    if (host_exchange_busy(state) || !app.store) return;
    // Stored beside the dialog because the answer arrives in a later frame, when the arguments of
    // this call are gone.
    state.file.kind = HostExchangeExport{host};
    state.file.dialog = vorlinth_app_widgets::FileDialogRequest::save(vorlinth_i18n::translate_current("호스트 내보내기…"))
                            .filter("CSV", {"csv"})
                            .start_at("Vorlinth-hosts.csv")
                            .to_native(host_exchange_dialog_options(app, ui));
}

void import_hosts_action(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& state = app.host_exchange;
    if (host_exchange_busy(state) || app.vault_view.vaults.empty()) return;
    state.file.kind = HostExchangeImport{};
    state.file.dialog = vorlinth_app_widgets::FileDialogRequest::open(vorlinth_i18n::translate_current("호스트 가져오기…"))
                            .filter("CSV", {"csv"})
                            .to_native(host_exchange_dialog_options(app, ui));
}

// Narrows a preview to the given ids, all or nothing: an empty, too long, repeated or unknown
// selection is refused. The hosts kept stay in the preview's order, not in that of `ids`.
vorlinth_exchange::ExchangeResult<vorlinth_exchange::ImportPreview> select_import_hosts(
    vorlinth_exchange::ImportPreview preview, std::span<const vorlinth_domain::Uuid> ids) {
    const auto refused = std::unexpected(vorlinth_exchange::ExchangeError::Kind::InvalidSelection);
    if (ids.empty() || ids.size() > kHostExchangeMostSelected) return refused;
    std::unordered_set<vorlinth_domain::Uuid> in_preview;
    for (const auto& host : preview.hosts)
        in_preview.insert(host.id);
    const std::unordered_set<vorlinth_domain::Uuid> given(ids.begin(), ids.end());
    // A set drops repeats, so ids {A, A} give a size of 1 against 2 and are refused.
    if (given.size() != ids.size()) return refused;
    for (const auto& id : given)
        if (!in_preview.contains(id)) return refused;
    std::erase_if(preview.hosts, [&](const auto& host) { return !given.contains(host.id); });
    return preview;
}

// Runs on a blocking thread and sends exactly one message on every path, as the dialog stays busy
// until one arrives.
void run_host_export(vorlinth_vault_service::VaultService vault, std::filesystem::path destination,
                     std::optional<vorlinth_domain::Uuid> host, ui_toolkit::RepaintSignal& repaint,
                     vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender) {
    auto data = vorlinth_storage::load_vault(vault.handle());
    if (!data) return host_exchange_send(sender, ExchangeFailed{vorlinth_i18n::user_error_text(data.error())}, repaint);
    if (host) {
        // Works on the data loaded for this job, so nothing is removed from the vault. An empty
        // list afterwards means the host is no longer there, and no file is written.
        std::erase_if(data->hosts, [&](const auto& h) { return h.id != *host; });
        if (data->hosts.empty())
            return host_exchange_send(sender, ExchangeFailed{vorlinth_i18n::translate_current("연결할 호스트를 고르세요")},
                                      repaint);
    }
    // Never over an existing file, even when the system's dialog already
    // asked to replace it.
    auto written = vorlinth_exchange::export_csv(*data, destination, false);
    host_exchange_send(sender,
                       written ? ExchangeJobMessage(ExchangeExported{})
                               : ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::user_error_text(written.error())}),
                       repaint);
}

namespace {

// A host the vault holds already under the same SSH target is not added
// again unasked: it starts unticked, and a note names the stored host. A
// second account on the same server (another user name) stays ticked.
std::vector<bool> mark_stored_targets(const std::optional<vorlinth_vault_service::VaultService>& store,
                                      const vorlinth_domain::Uuid& vault, vorlinth_exchange::ImportPreview& preview) {
    // Same length and order as preview.hosts, since the ticks are later set by index. Every early
    // return gives all false, which leaves every host ticked.
    std::vector<bool> twice(preview.hosts.size(), false);
    if (!store) return twice;
    const auto found = store->find_same_ssh_targets(vault, preview.hosts);
    // Without the look-up the preview is as the file reads.
    if (!found) return twice;
    for (std::size_t i = 0; i < found->size() && i < twice.size(); ++i) {
        if (!(*found)[i]) continue;
        twice[i] = true;
        preview.notes.push_back(
            {.line = std::nullopt,
             .message = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                     "같은 SSH 대상이 이미 있어 선택하지 않았습니다: {0} ({1})",
                                                     preview.hosts[i].name, (*found)[i]->name)});
    }
    return twice;
}

}  // namespace

// Reads the file into a preview and writes nothing to the vault; that is left to
// run_host_import_apply after the user has confirmed.
void run_host_import_read(std::optional<vorlinth_vault_service::VaultService> store, std::filesystem::path file,
                          vorlinth_domain::Uuid vault, ui_toolkit::RepaintSignal& repaint,
                          vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender) {
    auto preview = vorlinth_exchange::import_csv_file(file, vault);
    if (!preview) {
        host_exchange_send(sender, ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::user_error_text(preview.error())}),
                           repaint);
        return;
    }
    // Has to run before the preview is moved into the message, because it reads the hosts and adds
    // its notes to that same preview.
    auto twice = mark_stored_targets(store, vault, *preview);
    host_exchange_send(sender, ExchangeJobMessage(ExchangePreview{std::move(*preview), std::move(twice)}), repaint);
}

void run_host_import_apply(vorlinth_vault_service::VaultService vault, vorlinth_exchange::ImportPreview preview,
                           ui_toolkit::RepaintSignal& repaint,
                           vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender) {
    auto applied = vorlinth_exchange::apply_host_import(vault, std::move(preview), true);
    // Reports the number of hosts really added, which the status text uses and which may be zero.
    host_exchange_send(sender,
                       applied ? ExchangeJobMessage(ExchangeImported{applied->hosts_added})
                               : ExchangeJobMessage(ExchangeFailed{vorlinth_i18n::user_error_text(applied.error())}),
                       repaint);
}

void poll_host_exchange(ui_toolkit::Ui& ui, DesktopApp& app) {
    // Comes before the check for an open dialog, because the first file answer is what opens it.
    take_host_exchange_file_answer(app, ui);
    auto& state = app.host_exchange;
    if (!state.open) return;
    take_host_exchange_job_answer(app);
    // Checked again because a finished export or import has just reset the state, and the dialog
    // must not be drawn once more.
    if (!state.open) return;
    // An open file dialog of "찾아보기…" holds the dialog as a job does.
    const bool running = host_exchange_busy(state);
    const bool exports = host_exchange_exports(state);
    // False for an empty list too, so the import button stays disabled until a preview with at
    // least one tick is there.
    const bool any_selected = std::ranges::find(state.selected, true) != state.selected.end();
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("host-exchange-shown")))
        host_exchange_release_focus(ui);

    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("host-exchange-modal");
    o.head = {.title = vorlinth_i18n::translate_current(exports ? "호스트 내보내기…" : "호스트 가져오기…")};
    // A running job's answer must not be lost to a closed dialog.
    if (!running) o.head.close_label = vorlinth_i18n::translate_current("닫기 (Esc)");
    o.width = 400;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.keys = !running;
    using kestrune_ui_kit::ButtonKind;
    using kestrune_ui_kit::dialog::ButtonRole;
    // The order of these pushes fixes the indices compared with r.chosen below: a button added or
    // moved here needs the same change there.
    if (!exports)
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
    dialogs::HostExchangeBody body{
        .export_mode = exports,
        .chosen_file = state.path ? std::optional<std::string>(state.path->string()) : std::nullopt,
        .busy = running,
        .message = state.error};
    if (!exports && state.preview)
        body.preview = [&](ui_toolkit::Ui& area) {
            dialogs::host_import_preview(area, !running, state.preview, state.selected, app.vault_view.vaults);
        };
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui, o, theme, [&](ui_toolkit::Ui& b) { dialogs::host_exchange_dialog_body(b, body); });
    // While an answer is due no choice is acted on, so a second job cannot replace the receiver of
    // the first.
    if (running) return;
    // An import has one more button in front: 0 imports, 1 browses, 2 cancels. An export starts
    // with browse at 0 and cancel at 1.
    const std::size_t offset = exports ? 0 : 1;
    if (!exports && r.chosen == 0u && any_selected) {
        start_host_import_apply(app, ui);
    } else if (r.chosen == offset) {
        host_exchange_browse(app, ui);
    } else if (r.chosen == offset + 1 || r.close_requested) {
        reset_host_exchange(state);
        host_exchange_release_focus(ui);
    } else if (state.focus_pending) {
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("host-exchange-cancel"));
        // Cleared after one request, so the focus goes to the cancel button once per opened job
        // and is not pulled back there in every frame.
        state.focus_pending = false;
    }
}

}  // namespace vorlinth_desktop
