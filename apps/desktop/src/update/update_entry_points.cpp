/*
 * Builds the update session and its controller, moves the controller on at each frame, and turns
 * what it reports into status lines, toasts and a close command. run_update_controller is the
 * frame's entry: it gets the context's repaint notifier, makes the controller on first use and
 * hands both to show_update_result, which takes one step and collects the notices. The user's own
 * requests, show_or_check_update and check_updates_now, reuse the notifier stored in the app and
 * do nothing until that controller exists. The notifier is detached when the context's memory
 * goes, so work that outlives the window can still call wake().
 */
#include "vorlinth_desktop/update/update_entry_points.hpp"

#include <unistd.h>

#include <cstdlib>

#include "kestrune_paths/data_home.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "kestrune_update/release_sig.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/update/desktop_update_host.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace ku = kestrune_update;

namespace {

// Unset gives nullopt, while set but empty gives an empty string. A caller for which the two mean
// the same has to test for empty itself, as updates_folder_for does with the runtime folder.
std::optional<std::string> update_entry_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Ten frames a second while a download runs.
constexpr double kUpdateDownloadRepaintSeconds = 0.1;

}  // namespace

// The first place that is given wins: the configured folder, the application's folders, the
// runtime folder, then the temporary one. It only puts the path together and creates nothing.
std::filesystem::path updates_folder_for(const UpdatesFolderInputs& inputs) {
    const std::filesystem::path name(kestrune_paths::file_names::kUpdates);
    if (inputs.config_dir) return std::filesystem::path(*inputs.config_dir) / name;
    // The data folder's place of the name, or its legacy place while the
    // legacy folders stay in use.
    if (inputs.dirs != nullptr) return inputs.dirs->file_path(name);
    // An empty value must not pass: joined with the name it would give a path relative to the
    // working directory.
    if (inputs.runtime_dir && !inputs.runtime_dir->empty())
        return std::filesystem::path(*inputs.runtime_dir) / "vorlinth-updates";
    // The temporary folder is shared between users, so the user id keeps their folders apart: uid
    // 1000 under /tmp gives /tmp/vorlinth-updates-1000.
    return inputs.temp_dir / ("vorlinth-updates-" + std::to_string(inputs.uid));
}

std::filesystem::path desktop_updates_folder() {
    UpdatesFolderInputs inputs;
    inputs.config_dir = update_entry_env("VORLINTH_CONFIG_DIR");
    if (!inputs.config_dir) inputs.dirs = kestrune_paths::shared_app_dirs();
    // The fallbacks are looked up only when neither earlier choice is there, since
    // updates_folder_for would return before reading them.
    if (inputs.dirs == nullptr && !inputs.config_dir) {
        inputs.runtime_dir = update_entry_env("XDG_RUNTIME_DIR");
        std::error_code failed;
        // The overload with an error code reports failure through it instead of throwing, which
        // lets the next line fall back to /tmp.
        inputs.temp_dir = std::filesystem::temp_directory_path(failed);
        if (failed) inputs.temp_dir = "/tmp";
        inputs.uid = ::geteuid();
    }
    return updates_folder_for(inputs);
}

// Gathers the constants, web client, work folder and hosts, then moves them into the session, so
// `setup` must not be read after that. The signature verifier and the language are set on the
// finished session before it is handed out.
ku::UpdateSession make_update_session(bool local_only) {
    ku::UpdateSessionSetup setup;
    setup.constants.app_name = "VORLINTH";
    setup.constants.tag_prefix = "ssh-v";
    setup.constants.package_name = "vorlinth";
    setup.constants.current_version = std::string(kVersion);
    setup.constants.site_root = site_base() + "/";
    setup.web_client = std::make_shared<DesktopWebClient>();
    setup.work_dir = desktop_updates_folder();
    setup.local_only = local_only;
    setup.host = make_update_host();
    setup.capture_host = make_capture_update_host();
    auto session = ku::build_update_session(std::move(setup));
    session.set_signature_verifier(ku::release_sig::verify_release_signature);
    // A function rather than a fixed string: each call gives the language in use at that moment.
    session.set_language([] { return std::string(vorlinth_i18n::current_language_code()); });
    return session;
}

// Capture mode is read once, here, and the lambda carries the answer. The session itself is made
// when the controller calls that lambda.
UpdateController make_desktop_update_controller(bool auto_check, std::shared_ptr<ku::RepaintNotifier> repaint) {
    const bool local_only = kestrune_ui_kit::capture_mode_enabled();
    return UpdateController(
        auto_check, [local_only] { return make_update_session(local_only); }, std::move(repaint));
}

// Tells this failure from others by the start of its message alone, so the phrase must stay the
// same, letter for letter, as the one the installer reports. Text after the phrase does not
// matter.
bool is_app_still_running(const ku::InstallResult& result) {
    const auto* failed = std::get_if<ku::InstallResult::Failed>(&result.outcome);
    constexpr std::string_view still_running = "the app is still running";
    return failed != nullptr && failed->message.size() >= still_running.size() &&
           std::string_view(failed->message).substr(0, still_running.size()) == still_running;
}

// Sets either `success` or `error`, never both. The app-still-running case comes before the
// general failure because it has a sentence of its own that tells the user what to do.
UpdateResultNotices install_result_notices(const ku::InstallResult& result) {
    const auto language = vorlinth_i18n::current_language();
    UpdateResultNotices notices;
    if (const auto* installed = std::get_if<ku::InstallResult::Installed>(&result.outcome)) {
        notices.success =
            vorlinth_i18n::translate_fmt(language, "새 버전 {0} 으로 업데이트했습니다", installed->version.to_string());
        return notices;
    }
    if (is_app_still_running(result)) {
        notices.error = std::string(vorlinth_i18n::translate(
            language, "업데이트를 설치하지 못했습니다. 앱이 끝나지 않았습니다. 앱을 닫고 다시 시도하세요."));
        return notices;
    }
    const auto& failed = std::get<ku::InstallResult::Failed>(result.outcome);
    // A known version goes in front: version 1.2.0 with the message "no space" gives "1.2.0: no
    // space".
    const std::string message = failed.version ? failed.version->to_string() + ": " + failed.message : failed.message;
    notices.error = vorlinth_i18n::translate_fmt(language, "설치하지 못했습니다: {0}", message);
    return notices;
}

// The setting is applied before the step, so a change counts in this very frame. The install
// result and the exit request are taken after it, so they include what the step brought about.
UpdateResultNotices show_update_result(UpdateController& controller, ui_toolkit::Ui& ui,
                                       const std::shared_ptr<ku::RepaintNotifier>& repaint, bool automatic_check) {
    controller.set_auto_check(automatic_check);
    UpdateResultNotices notices;
    auto report = controller.step(repaint);
    if (auto result = controller.take_install_result()) notices = install_result_notices(*result);
    notices.check = std::move(report);
    // The clock-driven work (the daily check, a close request's answer)
    // rides on the frame the data-file watch asks for every 2 seconds; a
    // download's progress wants more.
    if (controller.downloading()) ui.request_repaint_after(kUpdateDownloadRepaintSeconds);
    notices.exit_requested = controller.take_exit_requested();
    return notices;
}

// The outcome is an optional release inside an expected. A failed check gives the error toast, a
// release gives the new-version toast, and a check that succeeded without a release means the
// current version is the latest.
UpdateToast update_check_outcome_toast(std::string_view current_version, const ku::CheckFinished& outcome) {
    const auto language = vorlinth_i18n::current_language();
    if (!outcome.result)
        return {kestrune_ui_kit::ToastLevel::Error,
                vorlinth_i18n::translate_fmt(language, "확인하지 못했습니다: {0}",
                                             ku::update_error_detail(outcome.result.error())),
                ""};
    std::string current = vorlinth_i18n::translate_fmt(language, "지금 버전 {0}", current_version);
    if (*outcome.result)
        return {kestrune_ui_kit::ToastLevel::Success,
                vorlinth_i18n::translate_fmt(language, "새 버전 {0} 이 있습니다", (*outcome.result)->version.to_string()),
                std::move(current)};
    return {kestrune_ui_kit::ToastLevel::Success, std::string(vorlinth_i18n::translate(language, "최신 버전입니다")),
            std::move(current)};
}

// Closes the settings first when they are open, and clears the dialog's open flag with them,
// before the controller decides between showing and checking.
void show_or_check_update(DesktopApp& app) {
    if (app.settings_open) {
        app.settings_open = false;
        app.update_dialog_open = false;
    }
    if (app.update_controller) app.update_controller->show_or_check(app.update_repaint);
}

void check_updates_now(DesktopApp& app) {
    if (app.update_controller) (void)app.update_controller->check_now(app.update_repaint);
}

// The error returned is already a full sentence in the current language, ready to be shown.
std::expected<void, std::string> open_release_page(DesktopApp& app, std::string_view address) {
    auto opened = app.periphery.services.system_ops->open(address);
    if (opened) return {};
    return std::unexpected(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                        "릴리스 페이지를 열지 못했습니다: {0}",
                                                        opened.error().message()));
}

// The lock is held during request(), so detach() waits for a wake in progress. Once detach() has
// returned, a wake finds null and does nothing.
void ToolkitRepaintNotifier::wake() {
    const std::lock_guard lock(mutex_);
    if (signal_) signal_->request();
}

void ToolkitRepaintNotifier::detach() {
    const std::lock_guard lock(mutex_);
    signal_ = nullptr;
}

namespace {

// Held in the context's memory, which goes before the context's repaint
// signal: it detaches the notifier then.
class UpdateRepaintDetach {
public:
    explicit UpdateRepaintDetach(std::shared_ptr<ToolkitRepaintNotifier> notifier) : notifier_(std::move(notifier)) {}
    ~UpdateRepaintDetach() { notifier_->detach(); }
    // A copy would detach the shared notifier when it was destroyed, while the first object was
    // still in use.
    UpdateRepaintDetach(const UpdateRepaintDetach&) = delete;
    UpdateRepaintDetach& operator=(const UpdateRepaintDetach&) = delete;
    const std::shared_ptr<ToolkitRepaintNotifier>& notifier() const { return notifier_; }

private:
    std::shared_ptr<ToolkitRepaintNotifier> notifier_;
};

// Copies of the link share one detach object, so the notifier is detached only when the last of
// them goes.
struct UpdateRepaintLink {
    std::shared_ptr<UpdateRepaintDetach> detach;
};

}  // namespace

// One notifier for each context: the first call makes it and stores the link, later calls find it
// under the same id. The caller shares ownership, so the notifier may outlive the context; it is
// then merely detached.
std::shared_ptr<ToolkitRepaintNotifier> context_repaint_notifier(ui_toolkit::Context& ctx) {
    const ui_toolkit::Id id = ui_toolkit::Id::from("vorlinth-update-repaint");
    if (const auto* link = ctx.memory().get<UpdateRepaintLink>(id)) return link->detach->notifier();
    auto notifier = std::make_shared<ToolkitRepaintNotifier>(ctx.repaint());
    ctx.memory().insert(id, UpdateRepaintLink{std::make_shared<UpdateRepaintDetach>(notifier)});
    return notifier;
}

void run_update_controller(DesktopApp& app, ui_toolkit::Ui& ui) {
    std::shared_ptr<kestrune_update::RepaintNotifier> repaint = context_repaint_notifier(ui.ctx());
    app.update_repaint = repaint;
    // Sample data is for looking at: no check runs on it.
    const bool automatic = app.update_settings.auto_check && !app.sample_mode;
    // The controller is made once and kept. Later changes of `automatic` reach it through
    // show_update_result below.
    if (!app.update_controller)
        app.update_controller.emplace(app.make_update_controller(automatic, repaint));
    auto notices = show_update_result(*app.update_controller, ui, repaint, automatic);
    if (notices.success) app.set_status(std::move(*notices.success), false);
    if (notices.error) app.set_status(std::move(*notices.error), true);
    // Only a check the user asked for gets a toast; the report of an automatic one is dropped
    // here.
    if (notices.check && notices.check->user_asked) {
        auto toast = update_check_outcome_toast(kVersion, notices.check->result);
        app.toasts().push(toast.level, std::move(toast.message), std::move(toast.detail));
    }
    if (notices.exit_requested) ui.send(ui_toolkit::command::Close{});
}

}  // namespace vorlinth_desktop
