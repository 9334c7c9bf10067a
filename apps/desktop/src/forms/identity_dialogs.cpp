/*
 * Draws the bodies of the dialogs that create and rename a credential, and builds their buttons.
 * Fields edit the caller's draft or strings directly through pointers, so there is no separate
 * step that copies values back. In the creation dialog the kind picker runs first, and the kind it
 * leaves in the draft decides which fields follow. Each secret field has a reveal id, and the two
 * clearing functions at the end repeat those ids to reset the show and hide state. Whether saving
 * is enabled is worked out when the buttons are built.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "form_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/named_picker.hpp"

namespace vorlinth_desktop::forms {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Ui;
using vorlinth_app_widgets::ControlKind;
using vorlinth_app_widgets::form_gap;
using vorlinth_app_widgets::form_row;
using vorlinth_app_widgets::FormControl;
using vorlinth_app_widgets::FormLayout;

// Indexed by the numeric value of IdentityFormKind, and offered_identity_kinds() turns indexes
// back into kinds, so names must stay in the enum's order and a new kind needs an entry here.
constexpr std::array<std::string_view, 6> identity_kind_names = {"비밀번호",     "개인 키",          "키 만들기",
                                                                 "SSH 에이전트", "Windows Hello 키", "Vault 인증서"};

// Builds a masked text field with a show and hide switch. The control keeps a pointer to text, so
// the string must outlive it. A new reveal_id also has to be listed in the matching clearing
// function below.
FormControl identity_secret(std::string& text, std::string_view reveal_id, std::optional<std::string> hint = {}) {
    return {.kind = ControlKind::Secret,
            .text = &text,
            .hint = std::move(hint),
            .id = ui_toolkit::Id::from(reveal_id),
            .show_text = ui_text("비밀번호 표시"),
            .hide_text = ui_text("비밀번호 숨기기")};
}

// The kinds this system can make, in the form's order: every one but a
// Windows Hello key, which only a Windows computer keeps.
std::vector<IdentityFormKind> offered_identity_kinds() {
    std::vector<IdentityFormKind> kinds;
    for (std::size_t i = 0; i < identity_kind_names.size(); ++i) {
        const auto kind = static_cast<IdentityFormKind>(i);
        // Skipping a kind shifts the later ones forward, so a position in this list is not an
        // index into the name table.
        if (kind != IdentityFormKind::WindowsHello) kinds.push_back(kind);
    }
    return kinds;
}

// Shows the offered kinds as radio buttons in two columns and writes the choice to kind. An odd
// count gives the extra entry to the first column: five kinds make (5 + 1) / 2 = 3, then 2.
void identity_kind_picker(Ui& ui, IdentityFormKind& kind) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto kinds = offered_identity_kinds();
    // A kind that cannot be made here (a draft from elsewhere) is not kept.
    if (std::ranges::find(kinds, kind) == kinds.end()) kind = kinds.front();
    // Two columns, the first the longer: the toolkit lays regions out top
    // to bottom.
    const std::size_t first_column = (kinds.size() + 1) / 2;
    const ui_toolkit::Rect avail = ui.available();
    // The columns share at most 560, so a wide dialog gets 280 each and a region of 401 gets 200
    // each. Rounding down keeps the column edges on whole units.
    const float column = std::floor(std::min(avail.width(), 560.0f) / 2);
    float bottom = avail.min.y;
    for (std::size_t col = 0; col < 2; ++col) {
        const ui_toolkit::Rect area{{avail.min.x + column * static_cast<float>(col), avail.min.y},
                                    {avail.min.x + column * static_cast<float>(col + 1), avail.max.y}};
        // Half-open ranges: with five kinds the columns cover 0 to 3 and 3 to 5, so no entry is
        // repeated or lost.
        const std::size_t from = col == 0 ? 0 : first_column;
        const std::size_t to = col == 0 ? first_column : kinds.size();
        // Adding the column number to the id keeps the two regions distinct.
        const auto used = ui.child(area, ui.make_id("identity-kind").with(col), [&](Ui& c) {
            c.set_spacing(6);
            for (std::size_t i = from; i < to; ++i) {
                // The name is looked up by the kind's own value, not by i, because the offered
                // list can have gaps compared with the table.
                const auto name = identity_kind_names[static_cast<std::size_t>(kinds[i])];
                if (kestrune_ui_kit::choice::radio(c, theme, kind == kinds[i], ui_text(name)).changed) kind = kinds[i];
            }
        });
        // The columns can differ in height, so the taller one sets where the next row begins.
        bottom = std::max(bottom, used.max.y);
    }
    // Both columns start at the same top edge, so their space is claimed once, after both are
    // drawn.
    ui.allocate({avail.width(), bottom - avail.min.y});
}

// The key credentials as picker entries, the chosen one ticked; an empty
// list draws no entry (the dialog's own help says what to do).
void vault_key_menu(Ui& ui, std::optional<Uuid>& key, std::span<const NamedId> keys, const std::string& closed) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    bool changed = false;
    vorlinth_app_widgets::picker_combo(ui, ui_toolkit::Id::from("vault-key"), closed, style.colors.text, keys.size(),
                                       [&](Ui& list) { return named_picker_entries(list, key, keys, changed); });
}

// Fields for a certificate issued by Vault: the key to be signed, where and under which role to
// request it, and the token.
void vault_certificate_rows(Ui& ui, const FormLayout& layout, FormDraft& d, std::span<const NamedId> keys) {
    form_gap(ui, 12);
    vorlinth_app_widgets::form_label(ui, ui_text("키 자격 증명"));
    // Finds the chosen key's name for the closed picker. With nothing chosen, or an id that is not
    // in keys, the prompt to choose a key is shown instead; the lookup itself does not change the
    // draft.
    const auto chosen = std::find_if(keys.begin(), keys.end(), [&](const NamedId& k) {
        return d.vault_key_identity && k.id == *d.vault_key_identity;
    });
    vault_key_menu(ui, d.vault_key_identity, keys, chosen != keys.end() ? chosen->name : ui_text("개인 키 선택"));
    // Not an error: what to do first, in the muted help style.
    if (keys.empty())
        kestrune_ui_kit::field::message(
            ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
            kestrune_ui_kit::FieldMessage::help(ui_text("먼저 개인 키 자격 증명을 만드세요")));
    // Each row pairs a label with a pointer into the draft, so typing changes the draft directly.
    // Hints are owned strings because some come from translation and others are fixed examples.
    const std::array<std::tuple<std::string_view, std::string*, std::string>, 5> rows = {{
        {"Vault 주소", &d.vault_address, "https://vault.example.com:8200"},
        {"마운트", &d.vault_mount, "ssh-client-signer"},
        {"역할", &d.vault_role, "dev"},
        {"기간 (선택)", &d.vault_period, ui_text("비우면 역할 기본값 · 예: 8h")},
        {"신뢰할 루트 인증서 파일 (선택)", &d.vault_root_certificate, ui_text("회사 자체 CA 를 쓸 때만 · PEM")},
    }};
    for (const auto& [label, text, hint] : rows) {
        form_gap(ui, 12);
        form_row(ui, layout, ui_text(label), {}, {.kind = ControlKind::Technical, .text = text, .hint = hint});
    }
    form_gap(ui, 12);
    // Shares its reveal id with the password field. The two belong to different kinds and are not
    // drawn together, and clearing that one id covers both.
    FormControl token = identity_secret(d.vault_token, "vorlinth_identity_password");
    // Replaces the password wording set by identity_secret(), which would misname a token.
    token.show_text = ui_text("표시");
    token.hide_text = ui_text("숨기기");
    form_row(ui, layout, ui_text("Vault 토큰"),
             kestrune_ui_kit::FieldMessage::help(ui_text(
                 "토큰은 이 기기의 OS 키 저장소에만 저장됩니다. 접속할 때 인증서가 없거나 곧 끝나면 공개 키만 보내 "
                 "새로 받고, 받은 인증서는 이 PC 에만 둡니다.")),
             token);
}

}  // namespace

// Draws the creation dialog and returns the kind in effect after the picker. browse is written
// only for a private key, so the caller must give it a value beforehand; password_missing changes
// only the password section.
IdentityFormKind new_identity_dialog_body(Ui& ui, FormDraft& d, bool password_missing, bool& browse,
                                          std::span<const NamedId> keys) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("new-identity-form");
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    vorlinth_app_widgets::form_label(ui, ui_text("종류"));
    // Has to run before the switch: a click then shows the right fields in the same pass, and a
    // draft holding a kind not offered here has already been moved to the first offered one.
    identity_kind_picker(ui, d.identity_kind);
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("이름"), {},
             {.kind = ControlKind::Plain, .text = &d.identity_name, .hint = "Ops account", .autofocus = true});
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("사용자 이름 (선택)"), {},
             {.kind = ControlKind::Technical, .text = &d.identity_user, .hint = ui_text("사용자 이름")});
    switch (d.identity_kind) {
        case IdentityFormKind::Password: {
            form_gap(ui, 12);
            vorlinth_app_widgets::RowMessage help;
            // The storage note and the missing-password hint exclude each other, so the field has
            // one message at a time.
            if (!password_missing) help = kestrune_ui_kit::FieldMessage::help(ui_text("이 기기에 안전하게 저장됩니다"));
            form_row(ui, layout, ui_text("비밀번호"), help,
                     identity_secret(d.identity_password, "vorlinth_identity_password"));
            if (password_missing)
                vorlinth_app_widgets::form_hint_text(ui, ui_text("자격 증명의 비밀번호를 입력하세요"));
            break;
        }
        case IdentityFormKind::PrivateKey:
            form_gap(ui, 12);
            // Assigned on each pass while this kind is selected, so it is true only in the pass
            // where the browse button was used.
            browse =
                form_row(
                    ui, layout, ui_text("개인 키 파일"),
                    kestrune_ui_kit::FieldMessage::help(ui_text("키는 VORLINTH 관리 키 폴더로 복사되어 보관됩니다.")),
                    {.kind = ControlKind::Path, .text = &d.identity_key_path, .hint = "~/.ssh/id_ed25519"})
                    .browse;
            form_gap(ui, 12);
            // Uses the same draft field and reveal id as the passphrase for a generated key. This
            // function does not clear the text when the kind changes.
            form_row(ui, layout, ui_text("패스프레이즈 (암호화된 키)"), {},
                     identity_secret(d.identity_passphrase, "vorlinth_identity_passphrase",
                                     ui_text("암호화하지 않은 키면 비워 두세요")));
            break;
        case IdentityFormKind::WindowsHello:  // never offered: the picker moved the draft off it
            break;
        case IdentityFormKind::VaultCertificate:
            vault_certificate_rows(ui, layout, d, keys);
            break;
        case IdentityFormKind::GenerateKey: {
            form_gap(ui, 12);
            vorlinth_app_widgets::form_label(ui, ui_text("알고리즘"));
            // The number in each option is the value the selector works with in d.key_algorithm: 0
            // for ED25519 and 1 for RSA 4096.
            const std::array<kestrune_ui_kit::choice::Option, 2> algorithms = {{{0, "ED25519"}, {1, "RSA 4096"}}};
            const ui_toolkit::Rect avail = ui.available();
            // The selector is at most 220 wide, or narrower if the dialog is. The full width is
            // claimed afterwards, so the next row starts below it and not beside it.
            const auto used = ui.child({avail.min, {avail.min.x + std::min(220.0f, avail.width()), avail.max.y}},
                                       ui.make_id("identity-algorithm"), [&](Ui& c) {
                                           kestrune_ui_kit::choice::segmented_select(
                                               c, kestrune_ui_kit::to_kit_colors(palette), d.key_algorithm, algorithms);
                                       });
            ui.allocate({avail.width(), used.max.y - avail.min.y});
            form_gap(ui, 12);
            form_row(ui, layout, ui_text("패스프레이즈 (선택)"),
                     kestrune_ui_kit::FieldMessage::help(
                         ui_text("키는 VORLINTH 관리 키 폴더에 만들어지고, 저장하면 공개 키가 클립보드로 복사됩니다.")),
                     identity_secret(d.identity_passphrase, "vorlinth_identity_passphrase",
                                     ui_text("만든 키를 암호화합니다")));
            break;
        }
        // An agent holds the keys itself, so the name and optional user name above are the only
        // inputs.
        case IdentityFormKind::Agent:
            break;
    }
    return d.identity_kind;
}

// The enabled state is a snapshot of the draft, so the list has to be built again after an edit
// for the save button to follow it.
std::vector<DialogButton> identity_buttons(const FormDraft& d) {
    return {{.label = ui_text("자격 증명 저장"),
             .kind = ButtonKind::Primary,
             .role = ButtonRole::Submit,
             .enabled = identity_save_enabled(d)},
            {.label = ui_text("취소"), .kind = ButtonKind::Secondary, .role = ButtonRole::Trailing, .enabled = true}};
}

// Label for replacing a stored secret, or nullopt when the kind has none to type, as with an
// agent. The labels tell the user that leaving the field empty keeps the current secret. The
// returned text is an untranslated literal, so it stays valid and the caller translates it.
std::optional<std::string_view> identity_secret_label(std::optional<StoredIdentityKind> kind) {
    if (!kind) return std::nullopt;
    switch (*kind) {
        case StoredIdentityKind::Password:
            return "새 비밀번호 (비우면 유지)";
        case StoredIdentityKind::PrivateKey:
        // A certificate is used with a private key, so both ask for the key's passphrase.
        case StoredIdentityKind::Certificate:
            return "새 키 패스프레이즈 (비우면 유지)";
        case StoredIdentityKind::VaultCertificate:
            return "새 Vault 토큰 (비우면 유지)";
        case StoredIdentityKind::Agent:
        case StoredIdentityKind::WindowsHello:
            return std::nullopt;
    }
    // Reached only by a value outside the listed kinds; it is treated like a kind without a
    // secret.
    return std::nullopt;
}

// Edits the name, the default user name and, where the kind has one, the secret. The stored secret
// is not shown: the field displays only what the caller's string holds.
void identity_rename_dialog_body(Ui& ui, std::optional<StoredIdentityKind> kind, std::string& name, std::string& user,
                                 std::string& secret) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("identity-rename-form");
    form_row(ui, layout, ui_text("이름"), {}, {.kind = ControlKind::Plain, .text = &name, .autofocus = true});
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("기본 사용자 이름 (선택)"), {}, {.kind = ControlKind::Technical, .text = &user});
    // Without a label no secret row is drawn and secret is left untouched, which also covers an
    // unknown kind.
    if (const auto label = identity_secret_label(kind)) {
        form_gap(ui, 12);
        form_row(ui, layout, ui_text(*label), {}, identity_secret(secret, "vorlinth_identity_rename_secret"));
    }
}

// Saving depends on the name alone; the user name and the secret may both stay empty.
std::vector<DialogButton> identity_rename_buttons(std::string_view name) {
    return {{.label = ui_text("저장"),
             .kind = ButtonKind::Primary,
             .role = ButtonRole::Submit,
             .enabled = identity_rename_save_enabled(name)},
            {.label = ui_text("취소"), .kind = ButtonKind::Secondary, .role = ButtonRole::Trailing, .enabled = true}};
}

// Resets the show and hide state of the creation dialog's secret fields, so a field revealed
// earlier does not open in plain view. The ids must match those given to identity_secret() letter
// for letter; the Vault token is covered by the password id.
void clear_identity_reveal_states(ui_toolkit::Context& ctx) {
    static constexpr std::array<std::string_view, 2> ids = {"vorlinth_identity_password",
                                                            "vorlinth_identity_passphrase"};
    vorlinth_app_widgets::clear_reveal_states(ctx, ids);
}

// The rename dialog has its own reveal id, so resetting it does not disturb the creation dialog's
// fields.
void clear_identity_rename_reveal_state(ui_toolkit::Context& ctx) {
    static constexpr std::array<std::string_view, 1> ids = {"vorlinth_identity_rename_secret"};
    vorlinth_app_widgets::clear_reveal_states(ctx, ids);
}

}  // namespace vorlinth_desktop::forms
