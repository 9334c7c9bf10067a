// Folder moves of both panes. The remote pane's history and list change
// only once the worker took the listing request: a refused request leaves
// the pane as it was, with the refusal in the status line.
#include "vorlinth_desktop/sftp/sftp_navigation.hpp"

#include <system_error>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {

namespace {

// Moves the local and remote panes between folders and maintains their back and forward lists.
// Screen actions enter through one dispatcher, which picks the pane and calls the matching move. A
// local move changes folder, path text and history at once. A remote move first sends a List
// request, then updates history and selection, and leaves sftp.remote_folder as it is. The history
// helpers do no drawing or sending, so both panes share them.
void navigation_needs_session(DesktopApp& app) {
    app.set_status(vorlinth_i18n::translate_current("폴더를 옮기기 전에 SFTP 를 연결하세요"), true);
}

// Asks the worker for a listing of `folder`; a refusal goes to the status
// line. Whether it was taken.
bool navigation_request_listing(DesktopApp& app, std::string folder) {
    // The worker handle is dereferenced without a test here, so callers check has_session() first.
    auto sent = vorlinth_sessions::send_sftp_request(*app.sftp.link.handle,
                                                     vorlinth_sessions::sftp_requests::List{std::move(folder)});
    if (!sent) app.set_status(std::move(sent.error()), true);
    return sent.has_value();
}

}  // namespace

// Takes the newest back entry and puts the current folder on the forward list. With back {A, B}
// and current C it returns B, leaving back {A} and forward {C}. An empty list changes nothing and
// gives nullopt.
std::optional<std::string> history_back(NavHistory& history, std::string_view current) {
    if (history.back.empty()) return std::nullopt;
    std::string target = std::move(history.back.back());
    history.back.pop_back();
    history.forward.emplace_back(current);
    return target;
}

std::optional<std::string> history_forward(NavHistory& history, std::string_view current) {
    if (history.forward.empty()) return std::nullopt;
    std::string target = std::move(history.forward.back());
    history.forward.pop_back();
    history.back.emplace_back(current);
    return target;
}

// Works on the text alone, without asking the server. "/home/user/" gives "/home", "/home" gives
// "/", and the relative "docs" gives ".".
std::string remote_parent_folder(std::string_view folder) {
    const std::size_t end = folder.find_last_not_of('/');
    // The root has no parent: it stays where it is.
    if (end == std::string_view::npos) return folder.empty() ? "." : "/";
    // Trailing slashes are cut first; otherwise the last slash of "/home/user/" would be its final
    // character and the result would be the same folder.
    folder = folder.substr(0, end + 1);
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(folder.substr(0, slash));
}

// Gives nullopt where there is nothing above: "/" is its own parent_path, and a bare "docs" has an
// empty one.
std::optional<std::filesystem::path> local_parent_folder(const std::filesystem::path& folder) {
    std::string text = folder.string();
    // parent_path of "/home/user/" is "/home/user", so the step up would seem to do nothing
    // without this trimming. Stopping at one character keeps the root "/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::filesystem::path trimmed(text);
    const std::filesystem::path parent = trimmed.parent_path();
    if (parent.empty() || parent == trimmed) return std::nullopt;
    return parent;
}

void navigate_local_folder(DesktopApp& app, std::string folder) {
    auto& sftp = app.sftp;
    const std::string current = sftp.local_folder.string();
    // Opening the folder already shown adds no history entry and keeps the selection.
    if (folder == current) return;
    auto& pane = sftp.pane(SftpPane::Local);
    // The push needs both folders, so it comes before the string is moved into local_folder.
    pane.history.push(current, folder);
    pane.path_text = folder;
    sftp.local_folder = std::filesystem::path(std::move(folder));
    pane.list.clear_selection();
    sftp.active_pane = SftpPane::Local;
}

// Unlike a new move, a step swaps entries between the two lists instead of pushing, and it leaves
// the active pane alone.
void step_local_history(DesktopApp& app, bool forward) {
    auto& sftp = app.sftp;
    auto& pane = sftp.pane(SftpPane::Local);
    const std::string current = sftp.local_folder.string();
    auto target = forward ? history_forward(pane.history, current) : history_back(pane.history, current);
    if (!target) return;
    pane.path_text = *target;
    sftp.local_folder = std::filesystem::path(std::move(*target));
    pane.list.clear_selection();
}

// Returns whether a listing was requested. False covers the same folder, no session and a refused
// request, and in all three the history stays unchanged.
bool navigate_remote_folder(DesktopApp& app, std::string folder) {
    auto& sftp = app.sftp;
    if (folder == sftp.remote_folder) return false;
    if (!sftp.has_session()) {
        navigation_needs_session(app);
        return false;
    }
    if (!navigation_request_listing(app, folder)) return false;
    auto& pane = sftp.pane(SftpPane::Remote);
    pane.history.push(sftp.remote_folder, folder);
    pane.list.clear_selection();
    sftp.active_pane = SftpPane::Remote;
    return true;
}

void step_remote_history(DesktopApp& app, bool forward) {
    auto& sftp = app.sftp;
    auto& pane = sftp.pane(SftpPane::Remote);
    const auto& list = forward ? pane.history.forward : pane.history.back;
    if (list.empty()) return;
    if (!sftp.has_session()) return navigation_needs_session(app);
    // The target is only looked at here and is taken off the list after the request was accepted,
    // so a refusal leaves both lists intact.
    if (!navigation_request_listing(app, list.back())) return;
    if (forward)
        (void)history_forward(pane.history, sftp.remote_folder);
    else
        (void)history_back(pane.history, sftp.remote_folder);
    pane.list.clear_selection();
}

// True means the action was a navigation action, not that the move succeeded; false leaves it for
// another handler.
bool run_sftp_navigation_action(DesktopApp& app, SftpScreenAction& action) {
    auto& sftp = app.sftp;
    if (auto* history = std::get_if<sftp_actions::History>(&action)) {
        if (history->pane == SftpPane::Local)
            step_local_history(app, history->forward);
        else
            step_remote_history(app, history->forward);
    } else if (auto* parent = std::get_if<sftp_actions::Parent>(&action)) {
        if (parent->pane == SftpPane::Local) {
            if (auto up = local_parent_folder(sftp.local_folder)) navigate_local_folder(app, up->string());
        } else {
            navigate_remote_folder(app, remote_parent_folder(sftp.remote_folder));
        }
    } else if (auto* refresh = std::get_if<sftp_actions::Refresh>(&action)) {
        if (refresh->pane == SftpPane::Local)
            sftp.local_reload() = true;
        else if (sftp.has_session())
            (void)navigation_request_listing(app, sftp.remote_folder);
    } else if (auto* entered = std::get_if<sftp_actions::PathEntered>(&action)) {
        std::string typed(vorlinth_domain::trim_ws(sftp.pane(entered->pane).path_text));
        // A path that is not opened leaves the field showing the folder the
        // list shows, as Escape does; a remote one that the worker cannot
        // list is put back when its failure arrives.
        if (entered->pane == SftpPane::Remote) {
            // Typing the folder already open also returns false, so the field is rewritten from
            // the pane's folder.
            if (typed.empty() || !navigate_remote_folder(app, std::move(typed)))
                show_pane_folder_path(sftp, SftpPane::Remote);
        } else {
            std::error_code error;
            // The overload with an error code reports an unreadable path as not a directory
            // instead of throwing.
            if (!typed.empty() && std::filesystem::is_directory(typed, error)) {
                navigate_local_folder(app, std::move(typed));
            } else {
                app.set_status(vorlinth_i18n::translate_current("폴더 경로가 아닙니다."), true);
                show_pane_folder_path(sftp, SftpPane::Local);
            }
        }
    } else if (auto* local = std::get_if<sftp_actions::OpenLocalFolder>(&action)) {
        navigate_local_folder(app, std::move(local->path));
    } else if (auto* remote = std::get_if<sftp_actions::OpenRemoteFolder>(&action)) {
        navigate_remote_folder(app, std::move(remote->path));
    } else {
        return false;
    }
    return true;
}

}  // namespace vorlinth_desktop
