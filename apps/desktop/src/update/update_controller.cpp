/*
 * Runs the life of an update as a state machine in state_: idle, available, downloading,
 * installing or failed. User actions such as install, later and show_or_check change the state and
 * start work on the session's worker, while step, called repeatedly, polls that worker and hands
 * each message to take_check, take_download or take_install. A close request from another process
 * takes precedence and holds back the rest of step until it is settled. A finished message only
 * counts if state_ still expects it, which is how results of abandoned work are dropped.
 */
#include "vorlinth_desktop/update/update_controller.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>

#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/install_start.hpp"
#include "kestrune_update/prompt_texts.hpp"
#include "kestrune_update/verify_download.hpp"

namespace vorlinth_desktop {

namespace ku = kestrune_update;

namespace {

// Ranks how much a check's result owes the user: opening the offer is highest, the silent recheck
// before an install lowest.
int update_controller_check_rank(CheckKind kind) {
    switch (kind) {
        case CheckKind::ShowOrCheck:
            return 3;
        case CheckKind::Manual:
            return 2;
        case CheckKind::Automatic:
            return 1;
        case CheckKind::RecheckBeforeInstall:
            return 0;
    }
    return 0;
}

const ku::ReleaseInfo* update_controller_running_release(const UpdateState& state) {
    if (const auto* downloading = std::get_if<UpdateDownloading>(&state)) return &downloading->release;
    if (const auto* installing = std::get_if<UpdateInstalling>(&state)) return &installing->release;
    return nullptr;
}

bool update_controller_windows_kind(const ku::InstallKind& kind) {
    return kind.code == ku::InstallKindCode::Nsis || kind.code == ku::InstallKindCode::Msi ||
           kind.code == ku::InstallKindCode::Zip;
}

}  // namespace

// On equal rank the first is kept. A pending Automatic joined by a Manual becomes Manual, but a
// pending ShowOrCheck stays what it is.
CheckKind more_important_check(CheckKind a, CheckKind b) {
    return update_controller_check_rank(b) > update_controller_check_rank(a) ? b : a;
}

// Only the version is filled in; the release has no page address or assets to act on. It serves to
// show a close request as an offer.
ku::ReleaseInfo release_of_version(const ku::ReleaseVersion& version) {
    ku::ReleaseInfo release;
    release.version = version;
    return release;
}

std::expected<void, std::string> open_site_page(const ku::UpdateSession& session, std::string_view address) {
    const std::string_view root = session.constants().site_root;
    // An empty root has to be refused explicitly, because every address starts with an empty
    // string.
    const bool under_site = address.size() > 20 && !root.empty() && address.starts_with(root);
    // After the root, tabs, line breaks, spaces and backslashes are refused, so the address
    // reaches the host as one plain piece.
    if (!under_site || address.substr(root.size()).find_first_of("\t\n\r \\") != std::string_view::npos)
        return std::unexpected(std::string("not a KESTRUNE site page"));
    if (!session.host()) return std::unexpected(std::string("update session missing"));
    return session.host()->open_path(address);
}

UpdateController::UpdateController(bool auto_check, SessionFactory factory,
                                   std::shared_ptr<ku::RepaintNotifier> repaint, Clock clock)
    : session_factory_(std::move(factory)), clock_(std::move(clock)), auto_check_(auto_check) {
    // Runs in the body because request_check needs the factory and the clock already stored. With
    // automatic checks off, the session is not built until something first asks for it.
    if (auto_check_) (void)request_check(CheckKind::Automatic, repaint);
}

ku::UpdateSession* UpdateController::session() {
    if (session_) return &*session_;
    if (!session_factory_) return nullptr;
    // The factory is taken out before it runs, so it is used at most once. If it throws, later
    // calls find neither session nor factory and return nullptr.
    auto factory = std::exchange(session_factory_, SessionFactory{});
    session_.emplace(factory());
    install_result_ = ku::take_pending_install_result(*session_);
    return &*session_;
}

// True means that a check is under way which will answer this request, whether newly started or
// already pending; false means no result will come for it.
bool UpdateController::request_check(CheckKind kind, const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    if (install_started_) return false;
    if (pending_check_) {
        // A second check is not started. The pending one is raised to the more important kind, so
        // that take_check treats its result as the stronger request wants.
        pending_check_ = more_important_check(*pending_check_, kind);
        return true;
    }
    auto* update = session();
    if (update == nullptr || update->worker_running()) return false;
    update->start_check(repaint);
    pending_check_ = kind;
    // Set for every kind of check and at its start, so a manual check also postpones the daily one
    // and a failed check is not repeated on the next step.
    last_check_started_ = clock_();
    return true;
}

void UpdateController::show_or_check(const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    if (close_request_ || install_started_ || !std::holds_alternative<UpdateIdle>(state_)) return;
    // A file already downloaded is offered unless a newer release is known. With 2.1 remembered,
    // an available 2.1 still offers the file, while an available 2.2 falls through to the ordinary
    // offer below.
    if (remembered_download_ && (!available_ || !(remembered_download_->release.version < available_->version))) {
        state_ = UpdateAvailable{remembered_download_->release};
        return;
    }
    if (available_ && !check_running()) {
        // The user has now seen an offer, so a later automatic check does not open one by itself.
        announced_ = true;
        state_ = UpdateAvailable{*available_};
        return;
    }
    (void)request_check(CheckKind::ShowOrCheck, repaint);
}

// The install-now button has three meanings, tried in this order: agreeing to a close request,
// installing a file that already waits, or starting a download. A close request must come first,
// since it is shown through the same UpdateAvailable state.
void UpdateController::install(const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    if (close_request_) {
        // If the answer cannot be delivered, the state is left alone and the prompt stays up for
        // another try.
        if (ku::answer_close_request(*close_request_, true)) {
            close_agreed_ = true;
            state_ = UpdateIdle{};
        }
        return;
    }
    const auto* offered = std::get_if<UpdateAvailable>(&state_);
    if (offered != nullptr && remembered_download_ && remembered_download_->release == offered->release) {
        // The remembered file is given up before the install starts; if that fails, a new attempt
        // begins with a download.
        auto remembered = std::move(*remembered_download_);
        remembered_download_.reset();
        install_from_file(remembered.release, remembered.file, repaint);
        return;
    }
    auto* update = session();
    if (offered == nullptr || update == nullptr) return;
    // A copy, because offered points into state_, which is replaced below.
    const ku::ReleaseInfo release = offered->release;
    if (update->install_kind().code == ku::InstallKindCode::Unsupported || !update->has_installable_asset(release)) {
        // The page must be opened before the state goes idle, because its address is read from the
        // state.
        show_release_page();
        state_ = UpdateIdle{};
        return;
    }
    // The session's counters may still hold an earlier download, so progress reads as unknown
    // until the new one has started.
    download_counters_current_ = false;
    state_ = UpdateDownloading{release};
    // A download normally waits for a check, so that a release published since the offer can
    // replace it. Only when no check is running and none can be started does the download begin at
    // once; otherwise take_check starts it for the release kept in install_after_check_.
    if (!check_running() && !request_check(CheckKind::RecheckBeforeInstall, repaint)) {
        update->start_download(release, repaint);
        download_counters_current_ = true;
        return;
    }
    install_after_check_ = release;
}

// Verifies the file immediately before starting the installer, even if take_download has done so,
// because a remembered file may have waited on disk in between.
void UpdateController::install_from_file(const ku::ReleaseInfo& release, const std::filesystem::path& file,
                                         const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    auto* update = session();
    if (update == nullptr) return;
    const auto asset = update->find_asset(release);
    if (!asset) {
        state_ = UpdateFailed{ku::UpdateError::no_usable_asset(), release, std::nullopt};
        return;
    }
    if (auto verified = ku::verify_download(file, *asset); !verified) {
        state_ = UpdateFailed{std::move(verified.error()), release, std::nullopt};
        return;
    }
    auto started = ku::start_install(*update, release, file, repaint);
    if (started) {
        // Every install of this system runs on the install worker, whose
        // message ends it; none is left to a script that outlives the
        // program.
        state_ = UpdateInstalling{release};
        return;
    }
    // Only after these two errors is the path kept, which lets open_downloaded_file offer it. The
    // error must be read here, before it is moved into the state.
    const bool runnable_by_hand = started.error().which == ku::UpdateErrorCase::Denied ||
                                  started.error().which == ku::UpdateErrorCase::InstallFailed;
    state_ = UpdateFailed{std::move(started.error()), release,
                          runnable_by_hand ? std::optional<std::filesystem::path>(file) : std::nullopt};
}

void UpdateController::later() {
    if (close_request_) {
        (void)ku::answer_close_request(*close_request_, false);
        // last_close_token_ is kept, so step_close_request does not raise the declined request
        // again while it is still found.
        close_request_.reset();
        close_agreed_ = false;
    }
    // A running install cannot be put off; its state must remain for take_install to accept the
    // result.
    if (std::holds_alternative<UpdateInstalling>(state_)) return;
    // The worker is not stopped. If a download is running, its result arrives with no
    // UpdateDownloading state and take_download ignores it.
    state_ = UpdateIdle{};
    install_after_check_.reset();
}

// The pointer leads into state_ and is valid only until the state next changes. Each alternative
// except UpdateIdle must have a release member for this to compile.
const ku::ReleaseInfo* UpdateController::offered_release() const {
    return std::visit(
        [](const auto& state) -> const ku::ReleaseInfo* {
            if constexpr (std::is_same_v<std::decay_t<decltype(state)>, UpdateIdle>)
                return nullptr;
            else
                return &state.release;
        },
        state_);
}

void UpdateController::show_release_page() {
    const auto* release = offered_release();
    if (release == nullptr) return;
    const std::string address = release->page_url;
    if (auto* update = session()) (void)open_site_page(*update, address);
}

void UpdateController::open_downloaded_file() {
    const auto* failed = std::get_if<UpdateFailed>(&state_);
    if (failed == nullptr || !failed->downloaded_file) return;
    const std::string file = failed->downloaded_file->string();
    if (auto* update = session(); update != nullptr && update->host()) (void)update->host()->open_path(file);
}

bool UpdateController::can_install(const ku::ReleaseInfo& release) {
    // An unanswered close request carries no assets to look for, yet its button must work, since
    // it only agrees to close.
    if (close_request_ && !close_agreed_) return true;
    // Reads session_ directly, so asking does not build a session.
    const auto* update = session_ ? &*session_ : nullptr;
    return update != nullptr && update->has_installable_asset(release);
}

// Returns true when the rest of step may go on. It needs an existing session, which step checks
// first. A request goes through two stages: its token is seen and shown, then, once agreed to, its
// commit flag triggers the exit.
bool UpdateController::step_close_request() {
    const auto found = ku::find_close_request(session_->work_dir(), session_->exe_path());
    if (!found) {
        if (close_request_) {
            // The other side has withdrawn the request, so the prompt and the agreement go with
            // it.
            close_request_.reset();
            close_agreed_ = false;
            if (!install_started_) state_ = UpdateIdle{};
        }
    } else {
        // Each new token is taken up once; the same token on later steps neither resets the state
        // nor loses an agreement already given.
        if (found->token != last_close_token_) {
            last_close_token_ = found->token;
            close_agreed_ = install_started_;
            bool hold = true;
            if (!install_started_)
                state_ = UpdateAvailable{release_of_version(found->version)};
            else
                hold = ku::answer_close_request(*found, true).has_value();
            if (hold) close_request_ = *found;
        }
        // Agreement alone does not end the program: the request found on disk must also be marked
        // as committed.
        if (close_request_ && close_agreed_ && found->commit) {
            exit_requested_ = true;
            close_request_.reset();
            if (!install_started_) state_ = UpdateIdle{};
        }
    }
    return !close_request_ && !exit_requested_;
}

std::optional<CheckReport> UpdateController::step(const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    auto* update = session();
    if (update != nullptr) {
        if (!restart_answered_)
            restart_answered_ =
                ku::confirm_restart_ready(update->work_dir(), update->exe_path(), update->constants().current_version);
        // While a close request is held, no worker message is polled and no check is started.
        if (!step_close_request()) return std::nullopt;
    }

    if (install_started_ && update != nullptr) {
        if (auto failure = ku::poll_install_failure(*update)) {
            install_started_ = false;
            if (const auto* running = update_controller_running_release(state_))
                state_ = UpdateFailed{std::move(*failure), *running, std::nullopt};
        }
    }

    const auto now = clock_();
    // A check is due if none was ever started or if a full day has passed. The cast drops
    // fractions, so 86,399.9 seconds is not yet enough.
    const bool day_passed =
        !last_check_started_ ||
        std::chrono::duration_cast<std::chrono::seconds>(now - *last_check_started_) >= std::chrono::seconds(86'400);
    // A running download or install, or a busy worker, only delays the daily check: it stays due
    // and starts on a later step.
    if (!check_running() && auto_check_ && day_passed && update_controller_running_release(state_) == nullptr &&
        !install_started_ && update != nullptr && !update->worker_running()) {
        update->start_check(repaint);
        pending_check_ = CheckKind::Automatic;
        last_check_started_ = now;
    }

    if (update == nullptr) return std::nullopt;
    // At most one message is handled per call.
    auto message = update->poll();
    if (!message) return std::nullopt;
    if (auto* check = std::get_if<ku::CheckFinished>(&*message)) return take_check(std::move(*check), repaint);
    if (auto* download = std::get_if<ku::DownloadFinished>(&*message))
        take_download(std::move(*download), repaint);
    else
        take_install(std::move(std::get<ku::InstallFinished>(*message)));
    return std::nullopt;
}

std::optional<CheckReport> UpdateController::take_check(ku::CheckFinished finished,
                                                        const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    // Cleared first, so that a new check can be requested whatever the result is.
    const auto kind = std::exchange(pending_check_, std::nullopt);
    if (!kind) {
        // A download or install worker that vanished reads as a check.
        if (!finished.result) fail_running(finished.result.error());
        return std::nullopt;
    }
    has_check_result_ = true;
    // Copied before the result is used below. The second value is false only for an automatic
    // check, telling the caller whether someone asked for it.
    CheckReport report{finished, *kind != CheckKind::Automatic};
    if (!install_after_check_) {
        if (!finished.result) {
            // available_ is kept on failure: a release found earlier can still be offered.
            last_error_ = finished.result.error();
        } else if (!*finished.result) {
            available_.reset();
            last_error_.reset();
        } else {
            const ku::ReleaseInfo& found = **finished.result;
            available_ = found;
            last_error_.reset();
            // A Manual check stops at filling available_; its answer reaches the user through the
            // report. The other two may open the offer, but not over a state that is already on
            // screen.
            if (*kind == CheckKind::Automatic || *kind == CheckKind::ShowOrCheck) {
                if (*kind == CheckKind::Automatic && announced_) return report;
                if (install_started_ || std::holds_alternative<UpdateIdle>(state_)) {
                    announced_ = true;
                    state_ = UpdateAvailable{found};
                }
            }
        }
    } else {
        const ku::ReleaseInfo remembered = std::move(*install_after_check_);
        install_after_check_.reset();
        const auto* downloading = std::get_if<UpdateDownloading>(&state_);
        // The state may have changed during the check, for instance through a close request; the
        // download starts only if the same release is still wanted.
        if (downloading != nullptr && downloading->release == remembered && session_) {
            ku::ReleaseInfo chosen = recheck_choice(remembered, finished);
            // The recheck may have picked a newer release, so the status and the cell must name
            // the one now being downloaded.
            available_ = chosen;
            last_error_.reset();
            session_->start_download(chosen, repaint);
            download_counters_current_ = true;
            state_ = UpdateDownloading{std::move(chosen)};
        }
    }
    // This check was internal, so there is nothing to tell. If a Manual request joined it
    // meanwhile, kind was raised and the report goes out.
    if (*kind == CheckKind::RecheckBeforeInstall) return std::nullopt;
    return report;
}

// Chooses a newer release only if it can be installed here. With 1.4 remembered, a found 1.5 with
// an asset wins; a 1.5 without one, no release or a failed check all leave 1.4, so a recheck
// cannot block the install. Needs an existing session.
ku::ReleaseInfo UpdateController::recheck_choice(const ku::ReleaseInfo& remembered, const ku::CheckFinished& finished) {
    const std::string was = remembered.version.to_string();
    if (!finished.result) {
        ku::append_update_log(*session_, fmt::format("recheck before install failed, installing remembered {}: {}",
                                                     was, finished.result.error().message()));
        return remembered;
    }
    const auto& found = *finished.result;
    if (found && remembered.version < found->version && session_->has_installable_asset(*found)) {
        ku::append_update_log(*session_,
                              fmt::format("recheck before install: {} -> {}", was, found->version.to_string()));
        return *found;
    }
    ku::append_update_log(*session_, fmt::format("recheck before install: {} is the latest", was));
    return remembered;
}

void UpdateController::take_download(ku::DownloadFinished finished,
                                     const std::shared_ptr<ku::RepaintNotifier>& repaint) {
    const auto* downloading = std::get_if<UpdateDownloading>(&state_);
    if (downloading == nullptr) return;
    // Copied because each way out of here replaces the state it lives in.
    const ku::ReleaseInfo release = downloading->release;
    if (!finished.result) {
        state_ = UpdateFailed{std::move(finished.result.error()), release, std::nullopt};
        return;
    }
    const std::filesystem::path file = finished.result->file;
    if (!update_controller_windows_kind(session_->install_kind())) {
        install_from_file(release, file, repaint);
        return;
    }
    // A Windows installer runs only once the user confirms: the file waits,
    // checked again, for the second install-now.
    const auto asset = session_->find_asset(release);
    auto verified = asset ? ku::verify_download(file, *asset)
                          : ku::UpdateResult<void>(std::unexpected(ku::UpdateError::no_usable_asset()));
    if (!verified) {
        state_ = UpdateFailed{std::move(verified.error()), release, std::nullopt};
        return;
    }
    available_ = release;
    // Stored with the same release as the offer below; install compares the two to recognise that
    // the file is ready.
    remembered_download_ = RememberedDownload{release, file};
    state_ = UpdateAvailable{release};
}

void UpdateController::take_install(ku::InstallFinished finished) {
    const auto* installing = std::get_if<UpdateInstalling>(&state_);
    if (installing == nullptr) return;
    const ku::ReleaseInfo release = installing->release;
    if (!finished.result) {
        // The download path goes along with the error, so the user can still open the file by
        // hand.
        state_ = UpdateFailed{std::move(finished.result.error()), release, session_->download_path(release)};
        return;
    }
    const auto& kind = session_->install_kind();
    // A running AppImage executes from a temporary mount, so its own executable path is no use for
    // a restart; the path of the install kind is started instead.
    const std::string program = kind.code == ku::InstallKindCode::AppImage ? kind.path : session_->exe_path();
    // Begins as an error, so a session without a host ends in the failure below.
    std::expected<void, std::string> started = std::unexpected(std::string("update session missing"));
    if (session_->host()) started = session_->host()->relaunch(program);
    if (started) {
        // Exit is requested only after the new process was started; otherwise the user would be
        // left with no program running.
        exit_requested_ = true;
        state_ = UpdateIdle{};
        return;
    }
    // No file is offered here, because the install itself succeeded and only the restart did not.
    state_ = UpdateFailed{ku::UpdateError::install_failed("restart failed: " + started.error()), release, std::nullopt};
}

void UpdateController::fail_running(ku::UpdateError error) {
    // running points into state_, but the new state is built with its own copy of the release
    // before the old one is replaced.
    if (const auto* running = update_controller_running_release(state_))
        state_ = UpdateFailed{std::move(error), *running, std::nullopt};
}

// The order is the priority. A recheck before an install is not shown as checking, and a known
// release hides the error of a later failed check.
UpdateStatus UpdateController::update_status() const {
    if (check_running() && !install_after_check_) return {UpdateStatus::Kind::Checking};
    if (available_) return {UpdateStatus::Kind::Available, available_};
    if (!last_error_) return {has_check_result_ ? UpdateStatus::Kind::UpToDate : UpdateStatus::Kind::NoResult};
    return {UpdateStatus::Kind::Failed, std::nullopt, last_error_};
}

std::uint32_t UpdateController::download_percent() const {
    if (!session_ || !download_counters_current_ || session_->download_total() == 0) return 0;
    const std::uint64_t total = session_->download_total();
    // The division rounds down, so 999 of 1000 bytes is 99 and 100 appears only when everything is
    // in. The minimum keeps a counter that runs past the total at 100.
    return static_cast<std::uint32_t>(std::min(session_->downloaded(), total) * 100 / total);
}

// No value means the progress is unknown, as opposed to a real 0. The quotient is not clamped, so
// that is left to whoever draws it.
std::optional<float> UpdateController::download_fraction() const {
    if (!session_ || !download_counters_current_ || session_->download_total() == 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(session_->downloaded()) /
                              static_cast<double>(session_->download_total()));
}

// Gives special texts in just two cases, an unanswered close request and a downloaded file ready
// to install; with nullopt the caller has no replacement for its usual prompt. The close request
// is tested first because it also sets UpdateAvailable.
std::optional<UpdatePromptPair> UpdateController::prompt_texts() const {
    const std::string language = session_ ? session_->language_code() : std::string("en");
    const auto texts = ku::update_prompt_texts(language);
    if (close_request_ && !close_agreed_)
        return UpdatePromptPair{std::string(texts.close_title), std::string(texts.close_agree)};
    const auto* offered = std::get_if<UpdateAvailable>(&state_);
    if (remembered_download_ && offered != nullptr && remembered_download_->release == offered->release)
        return UpdatePromptPair{std::string(texts.ready_title), std::string(texts.restart_now)};
    return std::nullopt;
}

std::string UpdateController::guidance_text() const {
    // With neither a waiting file nor a close request the text is the general advice on closing by
    // hand, which is empty until a session exists.
    if (!remembered_download_ && !close_request_)
        return session_ ? std::string(ku::manual_close_guidance(session_->language_code())) : std::string();
    const std::string language = session_ ? session_->language_code() : std::string("en");
    return std::string(ku::update_prompt_texts(language).close_body);
}

}  // namespace vorlinth_desktop
