// The private key picker of the login rows: one drop-down naming the key
// of a login by a keychain credential, a found key file, a typed path, a
// file dialog or a new key, and the panel that makes the new key.
#include <algorithm>

#include "form_text.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop::forms {
namespace {

using kestrune_ui_kit::Icon;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float key_picker_row_height = 26;
constexpr float key_picker_lead = 22;

// The typed path's field, which "직접 입력" hands the keyboard to.
ui_toolkit::Id key_picker_path_field_id() {
    return ui_toolkit::Id::from("host-private-key-path");
}

const KeyPickerIdentity* key_picker_find(std::span<const KeyPickerIdentity> identities, const std::optional<Uuid>& id) {
    if (!id) return nullptr;
    const auto found =
        std::find_if(identities.begin(), identities.end(), [&](const KeyPickerIdentity& k) { return k.id == *id; });
    return found == identities.end() ? nullptr : &*found;
}

bool key_picker_found_is_keychain(std::span<const KeyPickerIdentity> identities, std::string_view path) {
    return std::any_of(identities.begin(), identities.end(),
                       [&](const KeyPickerIdentity& k) { return k.keychain && k.path && *k.path == path; });
}

// One entry of the menu: its icon, the label cut in the middle to the
// menu's width less 60, a tick column when `checked` is given, and the
// hover text. Its label is named in full for assistive tools.
ui_toolkit::Response key_picker_entry(Ui& ui, Icon icon, std::string_view label, std::optional<bool> checked,
                                      std::string_view hover, bool enabled) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    const float room = std::max(1.0f, ui.available().width() - 60);
    const std::string shown = kestrune_ui_kit::menu::middle_ellipsis(ui, label, {.size = 13}, room);
    const bool region_enabled = ui.enabled();
    ui.set_enabled(region_enabled && enabled);
    auto r = kestrune_ui_kit::menu::item(ui, style.colors,
                                         {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), icon),
                                          .label = shown,
                                          .height = key_picker_row_height,
                                          .check_state = checked,
                                          .enabled = enabled});
    ui.set_enabled(region_enabled);
    ui.describe_selectable(r.id.with("picker"), ui_toolkit::AccessRole::Label, std::string(label),
                           checked.value_or(false), r.rect);
    if (!enabled) {
        ui.mark_access_disabled(r.id.with("picker"));
        r.clicked = false;
    }
    if (!hover.empty()) kestrune_ui_kit::hover_tooltip(ui, r, style.colors, hover);
    return r;
}

// The height the open menu needs: the keychain with its heading, the found
// files that are no keychain key, the spinner or the empty line, the
// separator and the four actions.
float key_picker_menu_height(const KeyPickerInput& keys) {
    std::size_t rows = 4;
    std::size_t keychain = 0;
    for (const auto& k : keys.identities)
        keychain += k.keychain ? 1 : 0;
    rows += keychain;
    std::size_t found = 0;
    if (keys.discovery)
        for (const auto& candidate : keys.discovery->candidates)
            found += key_picker_found_is_keychain(keys.identities, vorlinth_domain::lossy_utf8(candidate.native())) ? 0 : 1;
    rows += found;
    const bool running = keys.discovery && keys.discovery->pending.has_value();
    if (running || (found == 0 && keychain == 0)) rows += 1;
    return static_cast<float>(rows) * key_picker_row_height + (keychain > 0 ? 18.0f : 0.0f) + 7;
}

// The region's width from its cursor down, not cut to a form row's height:
// the error line, the path field and the panel's buttons come under the
// row's first line.
Rect key_picker_open_below(const Ui& ui) {
    const Rect avail = ui.available();
    return Rect::from_min_size(avail.min, {avail.width(), std::max(avail.height(), 4096.0f)});
}

}  // namespace

std::string key_picker_label(const NewHostForm& form, std::span<const KeyPickerIdentity> identities) {
    if (form.new_key_panel_open) return ui_text("새 개인 키 생성");
    if (form.login_method == LoginMethod::Identity) {
        const auto* identity = key_picker_find(identities, form.identity_id);
        if (!identity) return ui_text("(삭제된 키)");
        return identity->path ? *identity->path : identity->name;
    }
    if (form.key_manual_entry) return ui_text("직접 입력");
    if (!form.key_path.empty()) return form.key_path;
    return ui_text("개인 키 파일");
}

void choose_key_identity(NewHostForm& form, const KeyPickerIdentity& identity) {
    if (identity.path) {
        const KeyCredential linked{identity.id, *identity.path};
        use_chosen_key_file(form, *identity.path, std::span(&linked, 1));
    } else {
        form.login_method = LoginMethod::Identity;
        form.identity_id = identity.id;
        // No file is linked any more: no second tick, no keep-current hint.
        form.key_identity_id.reset();
        form.new_key_panel_open = false;
        form.keep_passphrase = false;
        form.key_manual_entry = false;
        // A keychain credential brings its own passphrase.
        ui_toolkit::wipe_string(form.key_passphrase);
    }
    form.browse_key_requested = false;
}

bool key_picker_list(Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const bool ticks = !form.key_manual_entry && !form.new_key_panel_open;
    bool chosen = false;
    bool any_keychain = false;
    for (const auto& identity : keys.identities) {
        if (!identity.keychain) continue;
        if (!any_keychain) {
            vorlinth_app_widgets::form_note(ui, ui_text("키체인"), 12, palette.text_muted);
            any_keychain = true;
        }
        const std::string label = identity.path ? *identity.path : identity.name;
        const bool current = ticks && ((form.login_method == LoginMethod::Identity && form.identity_id == identity.id) ||
                                       form.key_identity_id == identity.id);
        if (key_picker_entry(ui, Icon::Key, label, current, identity.name + "\n" + label, true).clicked) {
            choose_key_identity(form, identity);
            chosen = true;
        }
    }
    const LocalKeyDiscovery* discovery = keys.discovery;
    std::size_t found = 0;
    if (discovery) {
        for (const auto& candidate : discovery->candidates) {
            const std::string path = vorlinth_domain::lossy_utf8(candidate.native());
            // A file that is a keychain key shows once, as that key.
            if (key_picker_found_is_keychain(keys.identities, path)) continue;
            ++found;
            if (key_picker_entry(ui, Icon::Key, path, ticks && form.key_path == path, path, true).clicked) {
                // A found file keeps what was typed as its passphrase.
                form.use_key_file(path);
                form.browse_key_requested = false;
                chosen = true;
            }
        }
    }
    const bool running = discovery && discovery->pending.has_value();
    if (running) {
        const Rect cell = ui.allocate({ui.available().width(), key_picker_row_height});
        auto painter = ui.painter();
        kestrune_ui_kit::paint_spinner(painter, Rect::from_min_size({cell.min.x + 8, cell.center().y - 8}, {16, 16}),
                                       palette.text_muted, ui.time());
        ui.describe(ui.make_id("key-picker-spinner"), ui_toolkit::AccessRole::Label, ui_text("확인하는 중…"), cell);
        ui.request_repaint_after(0.1);
    } else if (found == 0 && !any_keychain) {
        vorlinth_app_widgets::form_note(ui, ui_text("항목이 없습니다"), 12, palette.text_muted);
    }
    kestrune_ui_kit::menu::separator(ui, vorlinth_app_widgets::form_style(ui.ctx()).colors);
    if (key_picker_entry(ui, Icon::Rename, ui_text("직접 입력"), std::nullopt, {}, true).clicked) {
        if (form.login_method == LoginMethod::Identity)
            if (const auto* identity = key_picker_find(keys.identities, form.identity_id); identity && identity->path) {
                form.key_path = *identity->path;
                form.key_identity_id = identity->id;
            }
        form.login_method = LoginMethod::KeyFile;
        form.key_manual_entry = true;
        form.new_key_panel_open = false;
        // The path is what comes next: typed at once, not after a click on
        // the field that appears under the box.
        ui.request_focus(key_picker_path_field_id());
        chosen = true;
    }
    if (key_picker_entry(ui, Icon::Folder, ui_text("찾아보기…"), std::nullopt, {}, true).clicked) {
        browse = true;
        chosen = true;
    }
    if (key_picker_entry(ui, Icon::Refresh, ui_text("새로 고침"), std::nullopt, {}, discovery && !running).clicked) {
        // The data file is written at every change, so nothing waits to be
        // saved: only the search runs again.
        start_local_key_discovery(*keys.discovery);
        chosen = true;
    }
    if (key_picker_entry(ui, Icon::Plus, ui_text("새 개인 키 생성"), std::nullopt, {}, keys.can_generate).clicked) {
        form.key_manual_entry = false;
        form.new_key_panel_open = true;
        chosen = true;
    }
    return chosen;
}

void private_key_picker(Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float width = ui.available().width();
    const ui_toolkit::Id id = ui_toolkit::Id::from("host-private-key-picker");
    const auto shown = vorlinth_app_widgets::elided_line_galley(
        ui.ctx(), key_picker_label(form, keys.identities),
        {.family = ui_toolkit::monospace_family, .size = 13}, palette.text, width - 40 - key_picker_lead);
    const auto response = kestrune_ui_kit::choice::combo_box(
        ui, style.colors,
        {.id = id,
         .width = width,
         .height = 34,
         .selected = shown,
         .lead = key_picker_lead,
         .list_content_height = key_picker_menu_height(keys),
         .list_max_height = 360},
        [&](Ui& list) { return key_picker_list(list, form, keys, browse); });
    const Icon icon = form.new_key_panel_open ? Icon::Plus : form.key_manual_entry ? Icon::Rename : Icon::Key;
    auto painter = ui.painter();
    kestrune_ui_kit::paint_icon(ui.ctx(), painter,
                                Rect::from_min_size({response.rect.min.x + 10, response.rect.center().y - 8}, {16, 16}),
                                icon, palette.text_muted);
    ui.describe(id.with("name"), ui_toolkit::AccessRole::ComboBox, ui_text("SSH 개인 키 경로"), response.rect);
    if (!form.key_path.empty()) kestrune_ui_kit::hover_tooltip(ui, response, style.colors, form.key_path);
    if (keys.discovery && keys.discovery->error) {
        vorlinth_app_widgets::form_hint_text(
            ui, vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "개인 키를 불러오지 못했습니다: {0}",
                                             *keys.discovery->error));
    }
    if (form.key_manual_entry) {
        kestrune_ui_kit::field::text_edit(
            ui,
            {.text = form.key_path,
             .id = key_picker_path_field_id(),
             .label = ui_text("개인 키 파일"),
             .font = ui_toolkit::TextFormat{.family = ui_toolkit::monospace_family, .size = 12},
             .height = 34},
            style.colors);
    }
}

bool local_key_picker(Ui& ui, NewHostForm& form, const KeyPickerInput& keys, bool& browse) {
    if (keys.discovery) poll_local_key_candidates(*keys.discovery, ui);
    const bool before = browse;
    const Rect avail = key_picker_open_below(ui);
    const Rect used = ui.child(avail, ui.make_id("local-key-picker"), [&](Ui& c) {
        c.set_spacing(4);
        private_key_picker(c, form, keys, browse);
    });
    ui.allocate({avail.width(), used.height()});
    return browse && !before;
}

bool generate_key_panel(Ui& ui, NewHostForm& form, bool can_generate) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    bool generate = false;
    const Rect avail = key_picker_open_below(ui);
    const Rect used = ui.child(avail, ui.make_id("generate-key-panel"), [&](Ui& c) {
        c.set_spacing(8);
        kestrune_ui_kit::field::message(
            c, theme,
            kestrune_ui_kit::FieldMessage::help(
                ui_text("키는 VORLINTH 관리 키 폴더에 만들어지고, 저장하면 공개 키가 클립보드로 복사됩니다.")));
        const Rect row = Rect::from_min_size(c.available().min, {c.available().width(), 30});
        c.child(row, c.make_id("buttons"), [&](Ui& r) {
            r.set_horizontal(true);
            r.set_spacing(8);
            const auto make = vorlinth_app_widgets::icon_text_button(r, vorlinth_app_widgets::ButtonStyle::Primary,
                                                                     vorlinth_app_widgets::AppIcon::None,
                                                                     ui_text("새 개인 키 생성"), can_generate, 30);
            // Told as resting too, not only drawn so, while a key is made.
            if (!can_generate) r.mark_access_disabled(make.id);
            if (make.clicked && can_generate) generate = true;
            const auto cancel =
                vorlinth_app_widgets::icon_text_button(r, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                       vorlinth_app_widgets::AppIcon::None, ui_text("취소"), true, 30);
            if (cancel.clicked) form.new_key_panel_open = false;
        });
        c.allocate(row.size());
    });
    ui.allocate({avail.width(), used.height()});
    return generate;
}

}  // namespace vorlinth_desktop::forms
