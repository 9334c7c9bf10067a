#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_desktop/forms/host_duplicates.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_desktop/shell/error_toasts.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_ssh/extras/connection_test.hpp"

// The host editor of the main window and quick connect, its reduced form:
// the dialogs, the unsaved-changes question that guards closing them, the
// connection test and the saves.
namespace vorlinth_desktop {

class DesktopApp;

// The window's repaint as a connection test reaches it from the runtime:
// once the editor state is gone, a test that finishes later wakes nothing.
class HostTestRepaint {
public:
    explicit HostTestRepaint(ui_toolkit::RepaintSignal* signal) : signal_(signal) {}
    void request();
    void detach();

private:
    std::mutex mutex_;
    ui_toolkit::RepaintSignal* signal_;
};

// A save reading the form's key file on the runtime: decrypting a key takes
// longer than a frame may. The save goes on in the frame that finds it read.
struct HostEditorKeyRead {
    vorlinth_sessions::OneShotReceiver<KeyFileRead> reply;
    bool connect = false;
    // The form as the read started; a form changed meanwhile is read anew.
    std::uint64_t form_digest = 0;
};

// "새 개인 키 생성" generating and encrypting its key on the runtime, with what
// the click asked for. The frame that finds it done writes the key, stores
// its identity and logs the form in with it.
struct HostEditorKeyGeneration {
    vorlinth_sessions::OneShotReceiver<KeyGeneration> reply;
    std::string name;
    std::optional<std::string> username;
    vorlinth_ssh::SecretString passphrase;
    bool keep_passphrase = false;
};

// What the editor keeps besides `DesktopApp::host_editor_open` and
// `DesktopApp::editing_host`.
struct HostEditorState {
    forms::NewHostForm form;
    bool quick_connect_mode = false;
    // The Enter that submitted a quick-connect target is still down: its
    // presses are swallowed until it is released.
    bool quick_connect_enter_held = false;
    // The host the editor was opened for (none: a new one), whose page the
    // GUI memory keeps; a new host saved midway keeps the new-host page.
    std::optional<vorlinth_domain::Uuid> page_host;
    // The form's digest on the first frame the editor showed.
    std::optional<std::uint64_t> form_digest;
    bool unsaved_confirm_open = false;
    // Next editor frame: give the focus back to `focus`.
    bool refocus = false;
    std::optional<ui_toolkit::Id> focus;
    // The key-file picker while it is open; polled every frame.
    std::optional<vorlinth_app_widgets::FileDialog> key_dialog;
    // How the picker is started (none: the window's wake-up, the session
    // bus's portal, then zenity).
    std::optional<vorlinth_app_widgets::FileDialogOptions> key_dialog_options;
    // While it runs the save buttons are off and a second save starts
    // nothing; closing the editor drops it, with nothing stored yet.
    std::optional<HostEditorKeyRead> key_read;
    // While it runs the generate and save buttons are off and a second click
    // starts nothing; closing the editor drops it, with nothing written or
    // stored.
    std::optional<HostEditorKeyGeneration> key_generation;
    // Shared with the connection tests started from this editor.
    std::shared_ptr<HostTestRepaint> test_repaint;
    // The hosts a new host may duplicate, found when its save was refused
    // for them; shown until the form's name, address, port or user changes.
    std::optional<forms::HostDuplicateReview> duplicates;
    // The error toast of the editor's last refused save: it speaks of this
    // form, so the next refusal replaces it and the editor takes it along
    // when it closes (a host then made after all leaves no refusal behind).
    ToastSlot failure_toast;

    HostEditorState() = default;
    HostEditorState(const HostEditorState&) = delete;
    HostEditorState& operator=(const HostEditorState&) = delete;
    ~HostEditorState();
};

// Openers: quick connect from a typed "user@host:port" (nothing when it does
// not read as one; the new host goes into the hosts page's open group) and
// a new host.
void open_quick_connect(DesktopApp& app, std::string_view target);
void open_quick_connect(DesktopApp& app, const vorlinth_app_widgets::QuickTarget& target);
void open_new_host_editor(DesktopApp& app);
// The new-host dialog over the form as it stands, in that group (none: the
// top level).
void open_new_host_in_group(DesktopApp& app, std::optional<vorlinth_domain::Uuid> group);
// The host editor on a stored host, from the in-memory list or, when the
// search leaves it out there, the data file (nothing when neither has it):
// the form wiped, then filled from the host, its terminal font and a key
// identity's file. The hosts screen's pencil and the session rail's "호스트
// 편집…" both open it so.
void load_host_into_editor(DesktopApp& app, const vorlinth_domain::Uuid& id);

// "새 개인 키 생성" of the new-key panel: starts an Ed25519 key named
// "{0} ({1})" after the display name, else the address, else "SSH", with the
// first 8 characters of a fresh id, generated and encrypted on the runtime
// (nothing while one runs). When it is done the form logs in with it (a
// private key by its file), a passphrase that is not kept is put back for
// the first connection, and the public key line goes to the clipboard. A
// failure is the status message and leaves the form as it was.
void quick_connect_generate_key(DesktopApp& app, ui_toolkit::Ui& ui);

// The frame of whichever of the three dialogs shows (the question, the host
// dialog or quick connect).
void show_host_editor(DesktopApp& app, ui_toolkit::Ui& ui);

// Closes the editor and forgets what a closed editor must not keep: the
// mode, the digest, the question, the focus return, the remembered tab and
// the secrets' reveal states. The form is wiped.
void close_host_editor(DesktopApp& app, ui_toolkit::Context& ctx);

// The saves behind "저장" and "저장 후 접속": the form into the data file (a
// password typed for a saved-password login into the credential store; for
// "비밀번호 묻기" kept for the first connection only). A failure is the status
// message and keeps the editor open; success selects the host, closes the
// editor and, for the second, asks for the connection.
bool save_host_editor(DesktopApp& app, ui_toolkit::Context& ctx);
bool save_quick_connect(DesktopApp& app, ui_toolkit::Context& ctx);

// --- Connection test -----------------------------------------------------------

using HostTestSlot = std::shared_ptr<vorlinth_ssh::HostConnectionTestSlot>;

// The test last started for a host (none: the new-host editor), kept in
// the window's memory.
HostTestSlot host_connection_test(ui_toolkit::Context& ctx, std::optional<vorlinth_domain::Uuid> host);
void forget_host_connection_test(ui_toolkit::Context& ctx, std::optional<vorlinth_domain::Uuid> host);

// Starts a test of what the form holds on the session runtime; nothing
// while one for the host still runs, or when the port or the host cannot be
// made from the form. Whether a test started.
bool start_host_connection_test(DesktopApp& app, ui_toolkit::Ui& ui);

// The status line's text and whether it is the muted, success, warning or
// danger colour; a running test (no outcome yet) says "확인하는 중…".
enum class HostTestTone : std::uint8_t { Muted, Success, Warning, Danger };
struct HostTestStatus {
    std::string text;
    HostTestTone tone = HostTestTone::Muted;
};
HostTestStatus host_test_status(const std::optional<vorlinth_ssh::HostConnectionTestOutcome>& outcome);

}  // namespace vorlinth_desktop
