#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "ui_toolkit/style.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop/hosts/local_key_discovery.hpp"

namespace vorlinth_desktop::forms {

// An entry of a pick list: a record's id and its shown name.
struct NamedId {
    Uuid id{};
    std::string name{};
};

// Which of the address and port rows asks for the focus when first shown.
enum class EndpointFocus : std::uint8_t { None, Address, Port };

// The address and port rows; the host editor (hints on) does not count an
// empty port as wrong and shows the help line under the rows. From 440
// points the two rows stand side by side.
void endpoint_fields(ui_toolkit::Ui& ui, NewHostForm& form, bool host_editor,
                     EndpointFocus focus = EndpointFocus::None);
// The stacked address row ("endpoint-address"), 12-point monospace without
// a hint, and the port row ("endpoint-port"), a number field.
void endpoint_address_row(ui_toolkit::Ui& ui, std::string& address, bool autofocus);
void endpoint_port_row(ui_toolkit::Ui& ui, std::string& port, bool invalid, bool autofocus = false);
// The two rows side by side: the address in the width less the port column
// and the gap, the port in its column.
void endpoint_row_pair(ui_toolkit::Ui& ui, float width, float port_width, float gap, std::string& address,
                       std::string& port, bool invalid, EndpointFocus focus);

// The "그룹" drop-down ("host-group"): "그룹 없음" first, then the groups,
// the current one ticked; an id that names no group reads "그룹 없음" and
// stays until the user chooses. True when the choice changed the id.
bool group_picker_field(ui_toolkit::Ui& ui, std::optional<Uuid>& group_id, std::span<const NamedId> groups);

// A stored identity as the key picker and the passphrase hint see it: a
// private-key identity with its file, any other without one. The keychain
// ones (private keys and certificates) are listed in the picker; the others
// only name a chosen credential.
struct KeyPickerIdentity {
    Uuid id{};
    std::string name{};
    std::optional<std::string> path{};
    bool keychain = true;
};

// What the key picker lists and may offer, gathered by the editor each
// frame; the discovery is the app's one search, polled by the picker.
struct KeyPickerInput {
    LocalKeyDiscovery* discovery = nullptr;
    std::span<const KeyPickerIdentity> identities{};
    // A data file is open: a new key can be generated into it.
    bool can_generate = false;
};

// What the login rows asked for this frame.
struct LoginFieldsOutput {
    // The key picker's "찾아보기…" was pressed.
    bool browse = false;
    // The new-key panel's "새 개인 키 생성" was pressed.
    bool generate_key = false;
};

// The login method row and the rows of the chosen method, shared by quick
// connect and the host editor: the password row for
// methods 0 and 1; for the key methods the key picker, the passphrase, the
// keep-passphrase row and, while it is open, the new-key panel; nothing more
// for the agent. `editing`: a stored host, whose empty secrets keep the
// stored ones (the hints say so). `password_focus`: the password row asks
// for the focus when first shown.
LoginFieldsOutput login_credential_fields(ui_toolkit::Ui& ui, const vorlinth_app_widgets::FormLayout& layout,
                                          NewHostForm& form, const KeyPickerInput& keys, bool editing = false,
                                          bool password_focus = false);

// The method as four segments ("host-login-method"): "비밀번호 묻기",
// "비밀번호", "SSH 키" (a key file or a keychain key), "SSH 에이전트".
void login_method_selector(ui_toolkit::Ui& ui, LoginMethod& method);
std::size_t login_method_segment(LoginMethod method);
// A chosen segment: the lit one changes nothing, "SSH 키" otherwise means a
// key file.
void choose_login_segment(LoginMethod& method, std::size_t segment);
// The password field's hint: the keep-current text while a stored host's
// saved password is edited.
std::optional<std::string_view> host_password_hint(bool editing, LoginMethod method);
// The passphrase field's hint: the keep-current text while a stored host's
// empty passphrase belongs to the linked private-key credential of the
// (trimmed) path; else "암호문이 없으면 비워 두세요".
std::string_view key_passphrase_hint(const NewHostForm& form, bool editing,
                                     std::span<const KeyPickerIdentity> identities);

// The keep-passphrase row's field area: the switch and its label, all
// disabled (and the switch forced off) while the passphrase is empty; the
// label does not flip the switch.
void keep_passphrase_row(ui_toolkit::Ui& ui, NewHostForm& form);

// The picker's menu: the keychain (private-key and certificate
// credentials), the found key files that are no keychain key, a spinner
// while the search runs or "항목이 없습니다" when there is nothing, then
// "직접 입력", "찾아보기…", "새로 고침" (not while searching) and "새 개인
// 키 생성" (only with a data file). True when an entry was chosen (the
// drop-down closes).
bool key_picker_list(ui_toolkit::Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse);
// The drop-down ("host-private-key-picker") with its icon and label, the
// search's error line and, for a typed path, the path field.
void private_key_picker(ui_toolkit::Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse);
// Polls the local key search and draws the picker in a plain region;
// whether "찾아보기…" was picked in this frame.
bool local_key_picker(ui_toolkit::Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse);
// What the picker's closed drop-down shows: "새 개인 키 생성" while the panel
// is open; for a keychain key its path or name, "(삭제된 키)" when it is
// gone; "직접 입력"; the path; else "개인 키 파일".
std::string key_picker_label(const NewHostForm& form, std::span<const KeyPickerIdentity> identities);
// Choosing a keychain credential: method 4 with its id, or for a
// private-key credential method 3 with its path linked to it; the
// passphrase wiped, the manual entry, the new-key panel and keep-passphrase
// off.
void choose_key_identity(NewHostForm& form, const KeyPickerIdentity& identity);
// The new-key panel: its note, "새 개인 키 생성" (enabled with a data file)
// and "취소", which closes it. Whether a key was asked for.
bool generate_key_panel(ui_toolkit::Ui& ui, NewHostForm& form, bool can_generate);

// The host dialog's tab strip ("host-editor-tabs", scrolling sideways when
// narrow): the selected tab underlined, the marked one with a danger dot.
// Returns the tab chosen this frame.
std::optional<std::uint8_t> host_editor_tabs(ui_toolkit::Ui& ui, std::uint8_t current,
                                             std::optional<std::uint8_t> problem_tab);

// Swatches, a separator and glyph buttons of the host tile's look (the
// indices are `HostColor` and `HostIcon`); a press sets a value at once.
void badge_row(ui_toolkit::Ui& ui, std::uint8_t& colour, std::uint8_t& glyph);

// A collapsible section of the "고급" page: a 40-point header with the icon,
// the title, the summary where there is room and a chevron; the body, inside
// the margin, while open (the open state kept under "host-adv" and the id).
void host_form_advanced_section(ui_toolkit::Ui& ui, std::string_view id, vorlinth_app_widgets::AppIcon icon,
                                std::string_view title, std::string_view summary, bool summary_monospace,
                                ui_toolkit::Margin margin, const std::function<void(ui_toolkit::Ui&)>& body);
// The room a header leaves its summary, from 8 points right of the title's
// end to 34 points left of its right edge; no summary at 0 or less.
float advanced_summary_room(float title_end, float header_right);

// "사용 안 함"; the kind ("HTTP" or "SOCKS5") while no address is set; else
// the trimmed address, with ":" and the trimmed port when there is one.
std::string proxy_section_summary(bool enabled, ProxyKind kind, std::string_view address, std::string_view port);
std::string proxy_summary(const NewHostForm& form);

// The hosts the chain's add menu offers: in list order, without the edited
// host and the hosts already chained.
std::vector<NamedId> jump_host_choices(std::span<const Uuid> chain, std::span<const NamedId> hosts,
                                       const std::optional<Uuid>& editing);
// The hops in order, numbered and each removable, and a list to add one
// more; a hop whose host is gone reads "(삭제된 호스트)".
void jump_chain_editor(ui_toolkit::Ui& ui, std::vector<Uuid>& chain, std::span<const NamedId> hosts,
                       const std::optional<Uuid>& editing);
// The switch "프록시 사용", then the kind, address, port and user, and the
// password for a user that is not blank.
void proxy_settings_body(ui_toolkit::Ui& ui, NewHostForm& form, bool editing);

}  // namespace vorlinth_desktop::forms
