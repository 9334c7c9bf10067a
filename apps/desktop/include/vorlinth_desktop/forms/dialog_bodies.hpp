#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_desktop/forms/host_duplicates.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/forms/host_terminal_page.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"

namespace vorlinth_desktop::forms {

using kestrune_ui_kit::dialog::DialogButton;

// --- Quick connect and connection password ---------------------------------

// The form; `browse` is set when the key file's "찾아보기…" was pressed and
// `generate_key` (when given) when the new-key panel asked for a key.
// `duplicates`, when given, is the refused save's review (see
// `host_duplicates_notice`).
void quick_connect_dialog_body(ui_toolkit::Ui& ui, NewHostForm& form, bool& browse, const KeyPickerInput& keys = {},
                               bool* generate_key = nullptr, HostDuplicateReview* duplicates = nullptr);
// The quick connect's text fields, in their order on the form.
enum class QuickConnectField : std::uint8_t { Address, Port, UserName, Password };
// Where the keyboard goes when quick connect opens: to its first field the
// target left empty (the password after "user@host:port", where a filled
// user name holding it would take the password typed next in clear), else
// to the user name.
QuickConnectField quick_connect_start_field(const NewHostForm& form);
// "저장 후 접속" (enabled while the form check passes) and "취소".
std::vector<DialogButton> quick_connect_buttons(const NewHostForm& form);

// `asking`, when not empty, names whose secret it is (the host and, in a
// jump chain, its place) on a line above the field.
void connection_password_dialog_body(ui_toolkit::Ui& ui, bool key_passphrase, std::string& secret,
                                     bool kept_on_login = false, std::string_view asking = {});
// "연결" (enabled while something is typed) and "취소".
std::vector<DialogButton> connection_password_buttons(std::string_view secret);
// The dialog's title and subtitle by what is asked.
std::pair<std::string, std::string> connection_password_texts(bool key_passphrase);

// --- Host dialog ---------------------------------------------------------------

struct HostDialogInput {
    NewHostForm* form = nullptr;
    std::span<const NamedId> groups{};
    std::span<const NamedId> hosts{};
    bool editing = false;
    // The edited host (none for a new one): each keeps its own page.
    std::optional<vorlinth_domain::Uuid> host{};
    // The key picker's identities and the app's key search.
    KeyPickerInput keys{};
    // The app's terminal font, for the terminal page.
    HostTerminalFontInput terminal_fonts{};
    // The hosts a refused save found the new host may duplicate, under
    // every page.
    HostDuplicateReview* duplicates = nullptr;
};

struct HostDialogOutput {
    bool browse = false;
    // The new-key panel's "새 개인 키 생성" was pressed.
    bool generate_key = false;
    // Where the body ended: the connection test's result goes there.
    ui_toolkit::Vec2 end{};
};

// The current tab in the GUI memory ("host-editor-page" with the edited
// host, or none for a new one), 0 to 3.
std::uint8_t host_editor_page(ui_toolkit::Context& ctx, const std::optional<vorlinth_domain::Uuid>& host = {});
void set_host_editor_page(ui_toolkit::Context& ctx, std::uint8_t page,
                          const std::optional<vorlinth_domain::Uuid>& host = {});
// Forgets the new host's page (an edited host keeps its own); whether one
// was kept.
bool clear_new_host_editor_page(ui_toolkit::Context& ctx);
// Whether a save was tried while the form had a problem.
bool host_editor_attempted(ui_toolkit::Context& ctx);
void set_host_editor_attempted(ui_toolkit::Context& ctx, bool attempted);

HostDialogOutput new_host_dialog_body(ui_toolkit::Ui& ui, const HostDialogInput& input);
// "저장 후 접속", "저장", "취소" and "연결 테스트" (enabled while the form
// check passes).
std::vector<DialogButton> host_dialog_buttons(const NewHostForm& form);
// A save pressed: with a problem, remembers the attempt, shows the tab that
// holds it and returns false; else clears the attempt and returns true.
bool host_dialog_try_save(ui_toolkit::Context& ctx, const NewHostForm& form,
                          const std::optional<vorlinth_domain::Uuid>& host = {});

// The confirmation over quick connect or the host dialog when closing with
// changes: the closed dialog's title and the display name when not blank.
void host_unsaved_confirm_body(ui_toolkit::Ui& ui, std::string_view dialog_title, std::string_view display_name);
std::vector<DialogButton> host_unsaved_buttons();
// One frame of that confirmation ("host-unsaved-confirm", 480 wide, Enter
// off): the first frame it shows asks for the focus on "계속 편집".
kestrune_ui_kit::dialog::DialogResponse host_unsaved_modal(ui_toolkit::Ui& ui, std::string_view dialog_title,
                                                           std::string_view display_name);
// Reveal states that a closed host dialog forgets.
void clear_host_reveal_states(ui_toolkit::Context& ctx);

// --- Group, forward rule, snippet -------------------------------------------------

void new_group_dialog_body(ui_toolkit::Ui& ui, FormDraft& draft);
std::vector<DialogButton> group_buttons(const FormDraft& draft);

void new_forward_dialog_body(ui_toolkit::Ui& ui, FormDraft& draft, std::span<const NamedId> hosts,
                             const ForwardChecks& checks);
std::vector<DialogButton> forward_buttons(const ForwardChecks& checks);
// A read-only value (the edited rule's host): a 34-point box in fill
// colour 3, the icon at 8 points and the text (12.5 points) cut to the box.
void readonly_value_box(ui_toolkit::Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view text);

// An address pair: the host column ("pair-a") takes the width less the
// 96-point port column ("pair-b") and the 8-point gap, never below 40 (a
// narrower row overflows); each column has its 13-point caption (cut, the
// whole on hover), 4 points, and a 34-point monospace field named by it.
inline constexpr float forward_pair_port_width = 96;
inline constexpr float forward_pair_gap = 8;
float forward_pair_host_width(float available);
struct ForwardPairTexts {
    std::string host;
    std::string port;
};
void forward_address_pair(ui_toolkit::Ui& ui, ui_toolkit::Id id, const ForwardPairTexts& captions, std::string& host,
                          std::string& port, std::string_view port_hint, bool port_invalid);
// The forward form's bind pair ("바인드 호스트", "바인드 포트", hint "8080")
// and target pair ("대상 호스트", "대상 포트", hint "80").
void forward_form_bind_fields(ui_toolkit::Ui& ui, FormDraft& draft, bool bind_port_invalid);
void forward_form_target_fields(ui_toolkit::Ui& ui, FormDraft& draft, bool target_port_invalid);
// The new rule's host drop-down ("forward-host"): the hosts with the chosen
// one ticked, "호스트 선택" while none of them is chosen. True when a pick
// changed the host.
bool forward_host_menu(ui_toolkit::Ui& ui, std::optional<Uuid>& host, std::span<const NamedId> hosts);
// The forward rule's help line by kind.
std::string_view forward_kind_help(ForwardKind kind);

void new_snippet_dialog_body(ui_toolkit::Ui& ui, FormDraft& draft);
std::vector<DialogButton> snippet_buttons(const FormDraft& draft);

// --- Credentials -------------------------------------------------------------------

// Draws the form; `browse` is set by the key file's "찾아보기…". `keys` are
// the credentials that can hold a Vault-signed key.
IdentityFormKind new_identity_dialog_body(ui_toolkit::Ui& ui, FormDraft& draft, bool password_missing, bool& browse,
                                          std::span<const NamedId> keys);
std::vector<DialogButton> identity_buttons(const FormDraft& draft);

// What the edit dialog's secret row is labelled by the identity's kind;
// none for an agent or Windows Hello identity, or one not found.
enum class StoredIdentityKind : std::uint8_t {
    Password,
    PrivateKey,
    Certificate,
    VaultCertificate,
    Agent,
    WindowsHello
};
std::optional<std::string_view> identity_secret_label(std::optional<StoredIdentityKind> kind);
void identity_rename_dialog_body(ui_toolkit::Ui& ui, std::optional<StoredIdentityKind> kind, std::string& name,
                                 std::string& user, std::string& secret);
std::vector<DialogButton> identity_rename_buttons(std::string_view name);
void clear_identity_reveal_states(ui_toolkit::Context& ctx);
void clear_identity_rename_reveal_state(ui_toolkit::Context& ctx);

// --- SFTP file actions ---------------------------------------------------------------

enum class SftpDialog : std::uint8_t { Delete, Rename, NewFolder };

struct SftpDialogState {
    SftpDialog dialog = SftpDialog::Delete;
    std::string title{};
    bool busy = false;
    std::optional<std::string> message{};
    // The item or folder is remote (else local, where names follow the
    // stricter rule).
    bool remote = true;
    // Rename and new folder: the name being typed.
    std::string* name = nullptr;
    // Rename: the item's name now; the same name typed again renames nothing.
    std::string current_name{};
    // The caption over the body: the item's path (delete, rename), or the
    // place a new folder goes (already translated).
    std::string item{};
};

std::string_view sftp_dialog_id(SftpDialog dialog);
// Delete: no close while busy, Enter never; the others: Enter while not busy.
kestrune_ui_kit::dialog::DialogOptions sftp_dialog_options(ui_toolkit::Ui& ui, const SftpDialogState& state);
std::vector<DialogButton> sftp_dialog_buttons(const SftpDialogState& state);
// One frame of an SFTP file action dialog.
kestrune_ui_kit::dialog::DialogResponse sftp_file_modal(ui_toolkit::Ui& ui, const SftpDialogState& state);
void sftp_dialog_body(ui_toolkit::Ui& ui, const SftpDialogState& state);

// One line at 12 points in the muted text colour, cut at the available
// width; in the monospace family for a path.
void item_caption_label(ui_toolkit::Ui& ui, std::string_view text, bool monospace);
// A warning in a framed box as wide as the region: the warning icon and a
// wrapped text, on a faint fill of the danger colour.
void warning_callout(ui_toolkit::Ui& ui, std::string_view text);
// Where the stem of a name ends, in bytes: at its last dot, unless that dot
// is the first character; the whole name when there is none.
std::size_t sftp_rename_stem_end(std::string_view name);
// Selects the stem of the rename field's text the first time the field has
// the focus for an item; later frames leave the user's cursor alone until
// the dialog is opened for another item.
void sftp_rename_selected(ui_toolkit::Context& ctx, const ui_toolkit::Response& field, std::string_view item_key,
                          std::string_view text);

}  // namespace vorlinth_desktop::forms
