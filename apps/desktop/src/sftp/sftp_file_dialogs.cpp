// The SFTP screen's file dialogs: names checked before anything touches a
// file system, local actions done at once, remote ones handed on.
#include "vorlinth_desktop/sftp/sftp_file_dialogs.hpp"


#include <cerrno>

#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "vorlinth_app_widgets/file_name_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"
#include "vorlinth_desktop/shell/shell_utilities.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::IoError;

std::string sftp_tr_fmt(std::string_view korean, std::string value) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), korean, std::move(value));
}

// Strips both kinds of separator, so "/srv/www//" becomes "/srv/www", while "/" becomes empty. The
// result is a view into the caller's string and must not outlive it.
std::string_view without_trailing_separators(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    return path;
}

// A pending action outlives its attempt: after a refusal or a failure it stays with in_flight
// false, so its mere presence does not mean busy.
bool sftp_busy(const SftpState& state) {
    return state.pending && state.pending->progress.in_flight;
}

// An id whose toast is already gone matches nothing, so callers may pass one they stored long ago.
void remove_toast(DesktopApp& app, std::optional<std::uint64_t> id) {
    if (!id) return;
    std::erase_if(app.toasts().items(), [&](const kestrune_ui_kit::Toast& toast) { return toast.id == *id; });
}

// The id is read from the last item straight after the push, which relies on push appending the
// new toast at the end of the list.
std::uint64_t push_error_toast(DesktopApp& app, std::string text) {
    auto& toasts = app.toasts();
    toasts.push(kestrune_ui_kit::ToastLevel::Error, std::move(text), {});
    return toasts.items().back().id;
}

// The operation's one toast: a new error replaces the previous one.
void replace_operation_error(DesktopApp& app, SftpState& state, std::string text) {
    remove_toast(app, state.operation_toast);
    state.operation_toast = push_error_toast(app, std::move(text));
}

// Erases the map entry only after its toast is removed, because the toast's id is stored in that
// entry.
void dismiss_path_toasts(DesktopApp& app, SftpState& state, const std::string& path) {
    const auto kept = state.path_toasts.find(path);
    if (kept == state.path_toasts.end()) return;
    remove_toast(app, kept->second);
    state.path_toasts.erase(kept);
}

// Keeps at most one error toast per path; errors about other paths stay up.
void replace_path_error(DesktopApp& app, SftpState& state, const std::string& path, std::string text) {
    dismiss_path_toasts(app, state, path);
    state.path_toasts[path] = push_error_toast(app, std::move(text));
}

// Takes the request by value so that its strings can be moved into the worker's message. The
// new_path field is read for a rename alone.
vorlinth_sessions::sftp_requests::FileMutation sftp_dialog_mutation(SftpMoveRequest request) {
    namespace rq = vorlinth_sessions::sftp_requests;
    switch (request.kind) {
        case SftpMoveRequest::Kind::Rename:
            return rq::Rename{std::move(request.path), std::move(request.new_path)};
        case SftpMoveRequest::Kind::Delete:
            return rq::Delete{std::move(request.path)};
        case SftpMoveRequest::Kind::CreateFolder:
        default:
            return rq::CreateFolder{std::move(request.path)};
    }
}

// Shows the text on the status line and in the dialog, copying it to the first before moving it
// into the second. The pending action is kept but no longer in flight, so the dialog can be
// cancelled or asked again, with its folder and host still known.
void sftp_dialogs_refuse(DesktopApp& app, PendingRemoteAction& pending, std::string text) {
    app.set_status(text, true);
    pending.progress.worker_status = std::move(text);
    pending.progress.server_started = false;
    pending.progress.in_flight = false;
}

// One remote change at a time, on the host it was first asked of. It goes
// to the worker under a new id; once it succeeded, the listing of the
// folder it was first asked in selects what it made (a made folder, a new
// name). A failed attempt keeps that folder, so asking again from the same
// dialog is its retry.
void submit_remote_file_action(DesktopApp& app, SftpState& state, SftpMoveRequest request) {
    // A second request during a running one is dropped silently; the running action's id and
    // folder must not be overwritten before its answer arrives.
    if (state.pending && state.pending->progress.in_flight) return;
    const auto host = state.connected_host();
    if (!host || state.link.connecting) {
        app.set_status(vorlinth_i18n::translate_current("폴더를 옮기기 전에 SFTP 를 연결하세요"), true);
        return;
    }
    // A pending action left by a failed attempt belongs to the host it was asked of. After
    // connecting to another host its path would mean a different file, so the retry is refused and
    // the action kept.
    if (state.pending && state.pending->host_id != host) {
        sftp_dialogs_refuse(app, *state.pending,
                            vorlinth_i18n::translate_current("원래 호스트에 다시 연결한 뒤 재시도하세요."));
        return;
    }
    PendingRemoteAction action{.progress = {.in_flight = true},
                               .id = vorlinth_domain::Uuid::new_v4(),
                               .folder = state.pending ? state.pending->folder : state.remote_folder,
                               .host_id = host};
    if (request.kind == SftpMoveRequest::Kind::CreateFolder) action.select_after = request.path;
    if (request.kind == SftpMoveRequest::Kind::Rename) action.select_after = request.new_path;
    // Stored before anything is sent, since the refusals below write into state.pending and the
    // worker's events are matched against its id. It must also follow the building of the action,
    // which reads the folder from the pending action replaced here.
    state.pending = action;
    // When a send callback is set it takes the request instead of the session, and the action
    // stays in flight after this returns.
    if (state.send) {
        state.send(std::move(request));
        return;
    }
    if (!state.link.handle) {
        sftp_dialogs_refuse(app, *state.pending, vorlinth_i18n::translate_current("폴더를 옮기기 전에 SFTP 를 연결하세요"));
        return;
    }
    auto sent = vorlinth_sessions::send_sftp_request(
        *state.link.handle, vorlinth_sessions::sftp_requests::Mutation{action.id, sftp_dialog_mutation(std::move(request))});
    // A request that could not be sent ends its attempt here; left in flight, it would keep the
    // dialog busy and block further remote changes.
    if (!sent) sftp_dialogs_refuse(app, *state.pending, std::move(sent.error()));
}

// The answer of a dialog that is not busy and was closed without acting.
bool closed_idle(const SftpState& state, const kestrune_ui_kit::dialog::DialogResponse& r, std::size_t cancel) {
    // While a remote change is in flight, neither closing nor cancelling counts, so the dialog
    // stays until the answer is in.
    return !sftp_busy(state) && (r.close_requested || r.chosen == cancel);
}

// Dropping the pending action keeps a failed attempt's message and folder from leaking into the
// next dialog.
void close_dialog(SftpState& state, SftpPane pane) {
    state.pending.reset();
    state.active_pane = pane;
}

// The pending action describes remote changes only, so a local dialog is never shown as busy and
// never carries the worker's message.
forms::SftpDialogState dialog_state(const SftpState& state, forms::SftpDialog dialog, bool remote, std::string title) {
    return {.dialog = dialog,
            .title = std::move(title),
            .busy = remote && sftp_busy(state),
            .message = remote && state.pending ? forms::sftp_pending_action_status(state.pending->progress) : std::nullopt,
            .remote = remote};
}

// A refused name or a failed local creation returns with new_folder_side still set, so the dialog
// stays open with the typed name. The remote branch leaves it set too: the dialog closes when the
// worker reports success, not when the request is sent.
void create_new_folder(DesktopApp& app, SftpState& state, SftpPane side) {
    const std::string name(vorlinth_domain::trim_ws(state.new_folder_name));
    if (const auto problem = vorlinth_app_widgets::validate_file_name(name, side == SftpPane::Local)) {
        replace_operation_error(app, state, vorlinth_i18n::translate_current(*problem));
        return;
    }
    if (side == SftpPane::Remote) {
        submit_remote_file_action(
            app, state, {.kind = SftpMoveRequest::Kind::CreateFolder, .path = join_remote_path(state.remote_folder, name)});
        return;
    }
    auto made = create_local_folder(state.local_folder, std::filesystem::path(std::string(name)));
    if (!made) {
        replace_operation_error(app, state, vorlinth_i18n::user_error_text(made.error()));
        return;
    }
    remove_toast(app, state.operation_toast);
    // The stored id goes along with its toast, so the next error starts without a stale one.
    state.operation_toast.reset();
    app.set_status(sftp_tr_fmt("만들었습니다: {0}", made->string()), false);
    state.local_reload() = true;
    state.new_folder_side.reset();
}

// Requires state.rename to be set, and works on a copy of it. Local errors are kept per path as
// toasts, while remote ones go to the status line or into the dialog.
void rename_item(DesktopApp& app, SftpState& state) {
    const SftpItemRequest request = *state.rename;
    const std::string name(vorlinth_domain::trim_ws(request.name));
    if (const auto problem = vorlinth_app_widgets::validate_file_name(name, !request.remote)) {
        if (request.remote)
            app.set_status(vorlinth_i18n::translate_current(*problem), true);
        else
            replace_path_error(app, state, request.path, vorlinth_i18n::translate_current(*problem));
        return;
    }
    // An unchanged name does nothing and leaves the dialog open: for "/srv/a.txt", typing " a.txt
    // " is trimmed to "a.txt" and ends here.
    if (name == sftp_item_name(request.path)) return;
    if (request.remote) {
        submit_remote_file_action(app, state, {.kind = SftpMoveRequest::Kind::Rename,
                               .path = request.path,
                               .new_path = remote_renamed_path(request.path, name)});
        return;
    }
    auto renamed = rename_local_entry(request.path, std::filesystem::path(std::string(name)));
    if (!renamed) {
        replace_path_error(app, state, request.path, vorlinth_i18n::user_error_text(renamed.error()));
        return;
    }
    dismiss_path_toasts(app, state, request.path);
    app.set_status(sftp_tr_fmt("이름을 바꿨습니다: {0}", renamed->string()), false);
    // The old path names nothing after the rename, so the new one is kept for the listing
    // requested on the next line.
    state.select_after_local_listing = renamed->string();
    state.local_reload() = true;
    state.rename.reset();
}

// A remote delete returns with state.remove still set, so its dialog waits for the answer. A local
// one is finished here and closes the dialog whether it worked or not, with the outcome on the
// status line.
void delete_item(DesktopApp& app, SftpState& state) {
    const SftpItemRequest request = *state.remove;
    if (request.remote) {
        submit_remote_file_action(app, state, {.kind = SftpMoveRequest::Kind::Delete, .path = request.path});
        return;
    }
    // Nothing goes to a recycle bin: the dialog said so. A link is removed,
    // never followed.
    std::error_code error;
    const std::filesystem::path path(request.path);
    // symlink_status describes the link itself, so a link to a folder is not a directory here and
    // takes the single remove below. If the status call fails, nothing is removed and its error is
    // reported.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        std::filesystem::remove_all(path, error);
    else if (!error)
        std::filesystem::remove(path, error);
    if (error) {
        app.set_status(vorlinth_i18n::user_error_text(IoError::from_code(error)), true);
    } else {
        app.set_status(sftp_tr_fmt("삭제했습니다: {0}", request.name), false);
        state.local_list().clear_selection();
        state.local_reload() = true;
    }
    state.remove.reset();
}

}  // namespace

// With the pending action gone sftp_busy turns false, and with the three requests gone the show
// functions return early, so no dialog is left open.
void finish_sftp_remote_operation(SftpState& state) {
    state.pending.reset();
    state.new_folder_side.reset();
    state.rename.reset();
    state.remove.reset();
}

// "/srv/www/" gives "www", a bare "notes.txt" is returned whole, and "/" gives an empty name.
std::string sftp_item_name(std::string_view path) {
    const std::string_view trimmed = without_trailing_separators(path);
    const std::size_t cut = trimmed.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? trimmed : trimmed.substr(cut + 1));
}

// Trailing separators go first so that the parent is looked up for "/srv/www" and not for
// "/srv/www/"; the new name is then joined to that parent.
std::string remote_renamed_path(std::string_view path, std::string_view name) {
    return join_remote_path(remote_parent_folder(without_trailing_separators(path)), name);
}

void show_sftp_new_folder(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.sftp;
    if (!state.new_folder_side) return;
    // Copied because new_folder_side is reset before close_dialog needs the side.
    const SftpPane side = *state.new_folder_side;
    auto dialog = dialog_state(state, forms::SftpDialog::NewFolder, side == SftpPane::Remote,
                               vorlinth_i18n::translate_current("새 폴더"));
    // The modal edits the name in place through this pointer, so the typed text survives between
    // calls. Button 0 acts and button 1 cancels, as in the other two dialogs.
    dialog.name = &state.new_folder_name;
    dialog.item = vorlinth_i18n::translate_current(side == SftpPane::Remote ? "원격 폴더" : "로컬 폴더");
    const auto r = forms::sftp_file_modal(ui, dialog);
    if (closed_idle(state, r, 1)) {
        state.new_folder_side.reset();
        close_dialog(state, side);
    } else if (r.chosen == 0u && !sftp_busy(state)) {
        create_new_folder(app, state, side);
    }
}

void show_sftp_rename(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.sftp;
    if (!state.rename) return;
    const bool remote = state.rename->remote;
    auto dialog =
        dialog_state(state, forms::SftpDialog::Rename, remote, vorlinth_i18n::translate_current("이름 바꾸기"));
    dialog.name = &state.rename->name;
    // Taken from the path, not from the name being edited, so the current name stays fixed while
    // the user types.
    dialog.current_name = sftp_item_name(state.rename->path);
    dialog.item = state.rename->path;
    const auto r = forms::sftp_file_modal(ui, dialog);
    if (closed_idle(state, r, 1)) {
        state.rename.reset();
        close_dialog(state, remote ? SftpPane::Remote : SftpPane::Local);
    } else if (r.chosen == 0u && !sftp_busy(state)) {
        rename_item(app, state);
    }
}

void show_sftp_delete(ui_toolkit::Ui& ui, DesktopApp& app) {
    auto& state = app.sftp;
    if (!state.remove) return;
    const bool remote = state.remove->remote;
    auto dialog = dialog_state(state, forms::SftpDialog::Delete, remote,
                               sftp_tr_fmt("{0} 을(를) 삭제할까요?", state.remove->name));
    dialog.item = state.remove->path;
    const auto r = forms::sftp_file_modal(ui, dialog);
    if (closed_idle(state, r, 1)) {
        state.remove.reset();
        close_dialog(state, remote ? SftpPane::Remote : SftpPane::Local);
    } else if (r.chosen == 0u && !sftp_busy(state)) {
        // For a remote item this only sends the request, and the dialog is shown as busy on later
        // calls; a local item is deleted before this returns.
        delete_item(app, state);
    }
}

}  // namespace vorlinth_desktop
