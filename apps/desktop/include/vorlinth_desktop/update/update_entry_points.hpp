#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kestrune_paths/app_dirs.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "kestrune_update/install_result.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_session.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/repaint.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"

// Where the desktop program's own screens meet the update library: the
// session with this program's constants, the wake-up of the GUI, the
// per-frame step that turns results into notices, the two user actions and
// the check's toast. The header cell is in update_cell.hpp.
namespace vorlinth_desktop {

class DesktopApp;

// What the updates folder is chosen from.
struct UpdatesFolderInputs {
    std::optional<std::string> config_dir{};  // VORLINTH_CONFIG_DIR
    const kestrune_paths::AppDirs* dirs = nullptr;
    std::optional<std::string> runtime_dir{};  // XDG_RUNTIME_DIR
    std::filesystem::path temp_dir{};
    uid_t uid = 0;
};

// VORLINTH_CONFIG_DIR's "updates" when set; else, with application folders,
// their "updates" (the legacy one while legacy folders stay in use); without them a
// folder of this user's own: "vorlinth-updates" in the runtime folder, or
// "vorlinth-updates-<uid>" in the temporary folder. Never one shared name in
// the temporary folder, where another local user could make it first and
// plant files that would then be installed as root.
std::filesystem::path updates_folder_for(const UpdatesFolderInputs& inputs);
// From this process's environment and application folders.
std::filesystem::path desktop_updates_folder();

// The session with this program's constants, the HTTPS transport, the
// release-signature check and the interface language.
kestrune_update::UpdateSession make_update_session(bool local_only);

// The controller as the first frame makes it: its factory builds the
// desktop's session, local only when capture mode is on now.
UpdateController make_desktop_update_controller(bool auto_check,
                                                std::shared_ptr<kestrune_update::RepaintNotifier> repaint);

// Wakes the GUI toolkit's window; safe from any thread. The update jobs run
// on threads of their own that may end after the window and its context are
// gone, so the context lets go of its notifier when it goes
// (`context_repaint_notifier`) and a later wake does nothing.
class ToolkitRepaintNotifier final : public kestrune_update::RepaintNotifier {
public:
    explicit ToolkitRepaintNotifier(ui_toolkit::RepaintSignal& signal) : signal_(&signal) {}
    void wake() override;
    // No wake reaches the signal after this.
    void detach();

private:
    std::mutex mutex_;
    ui_toolkit::RepaintSignal* signal_;
};

// The context's one notifier, detached when the context goes.
std::shared_ptr<ToolkitRepaintNotifier> context_repaint_notifier(ui_toolkit::Context& ctx);

struct UpdateResultNotices {
    std::optional<std::string> success{};
    std::optional<std::string> error{};
    std::optional<CheckReport> check{};
    bool exit_requested = false;
};

// True for a failure whose message begins with "the app is still running".
bool is_app_still_running(const kestrune_update::InstallResult& result);
// The notice for the previous install's result.
UpdateResultNotices install_result_notices(const kestrune_update::InstallResult& result);

// Once a frame: the automatic-check switch into the controller, its step,
// the previous install's notice, the repaint requests (within 100 ms while
// downloading, within a second always), and the exit flag taken.
UpdateResultNotices show_update_result(UpdateController& controller, ui_toolkit::Ui& ui,
                                       const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint,
                                       bool automatic_check);

// The toast of a check the user asked for.
struct UpdateToast {
    kestrune_ui_kit::ToastLevel level = kestrune_ui_kit::ToastLevel::Success;
    std::string message;
    std::string detail;
    friend bool operator==(const UpdateToast&, const UpdateToast&) = default;
};
UpdateToast update_check_outcome_toast(std::string_view current_version, const kestrune_update::CheckFinished& outcome);

// The header cell and the settings page: a known release or download is
// shown at once in the update dialog, else a check starts whose result
// opens it. The settings window closes first.
void show_or_check_update(DesktopApp& app);
// The menus, the palette and the settings page's check button.
void check_updates_now(DesktopApp& app);

// Opens a web page of the About page: "릴리스 페이지를 열지 못했습니다: {0}"
// when it cannot be started.
std::expected<void, std::string> open_release_page(DesktopApp& app, std::string_view address);

// The first frame makes the controller; every frame then runs
// show_update_result and shows what it returned.
void run_update_controller(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
