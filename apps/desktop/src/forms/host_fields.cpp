/*
 * Draws the input rows that the host editor and quick connect share: endpoint, group, login method
 * with its credentials, tab strip and badge. The functions are called again for each frame and
 * write edits directly into the form or the references passed in. login_credential_fields is the
 * centre of the login part: it draws the method selector first and then only the fields of the
 * method now chosen. Clicks that need work elsewhere, such as browsing for a key or generating
 * one, are returned or flagged on the form instead of being carried out here.
 */
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/forms/named_picker.hpp"

#include <algorithm>
#include <cmath>

#include "form_text.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using vorlinth_app_widgets::ControlKind;
using vorlinth_app_widgets::FormControl;
using vorlinth_app_widgets::FormLayout;

kestrune_ui_kit::WidgetTheme fields_theme(Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

}  // namespace

// The control id is fixed instead of derived from the parent, so the field is the same one whether
// endpoint_fields stacks the rows or sets them side by side. A window resized across that limit
// therefore does not change the field's identity. The port row does likewise.
void endpoint_address_row(Ui& ui, std::string& address, bool autofocus) {
    const FormLayout layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "endpoint-address");
    vorlinth_app_widgets::form_row(ui, layout, ui_text("IP 또는 호스트 이름"), {},
                                   {.kind = ControlKind::Technical,
                                    .text = &address,
                                    .id = ui_toolkit::Id::from("endpoint-address"),
                                    .autofocus = autofocus});
}

void endpoint_port_row(Ui& ui, std::string& port, bool invalid, bool autofocus) {
    const FormLayout layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "endpoint-port");
    vorlinth_app_widgets::form_row(ui, layout, ui_text("포트"), {},
                                   {.kind = ControlKind::Number,
                                    .text = &port,
                                    .id = ui_toolkit::Id::from("endpoint-port"),
                                    .autofocus = autofocus,
                                    .error = invalid});
}

// Puts address and port side by side, the port at a fixed width and the address taking the rest.
// With width 500, port width 96 and gap 8, the address gets 396 and the port runs from 404 to 500.
void endpoint_row_pair(Ui& ui, float width, float port_width, float gap, std::string& address, std::string& port,
                       bool invalid, EndpointFocus focus) {
    const Rect avail = ui.available();
    // Held at zero for a width too small for the port and gap, since a negative width would turn
    // the address rectangle inside out.
    const float address_w = std::max(0.0f, width - port_width - gap);
    const Rect a = ui.child({avail.min, {avail.min.x + address_w, avail.max.y}}, ui.make_id("endpoint-pair-address"),
                            [&](Ui& c) { endpoint_address_row(c, address, focus == EndpointFocus::Address); });
    const Rect p = ui.child(
        {{avail.min.x + address_w + gap, avail.min.y}, {avail.min.x + address_w + gap + port_width, avail.max.y}},
        ui.make_id("endpoint-pair-port"),
        [&](Ui& c) { endpoint_port_row(c, port, invalid, focus == EndpointFocus::Port); });
    // Both rows start at the same top, so the space taken is that of the lower bottom edge;
    // otherwise the next row could overlap the taller one.
    ui.allocate({width, std::max(a.max.y, p.max.y) - avail.min.y});
}

void endpoint_fields(Ui& ui, NewHostForm& form, bool host_editor, EndpointFocus focus) {
    // The host editor accepts an empty port without a mark, while quick connect marks it like any
    // port that valid_port rejects. The check runs before the rows are drawn, so a port typed now
    // is judged on the next call.
    const bool port_wrong = !(host_editor && form.port.empty()) && !valid_port(form.port);
    const float width = ui.available().width();
    // Below 440 points the two rows are stacked, each at full width.
    if (width >= 440) {
        const float gap = ui_toolkit::style(ui.ctx()).spacing.item_spacing.x;
        endpoint_row_pair(ui, width, 96, gap, form.address, form.port, port_wrong, focus);
    } else {
        endpoint_address_row(ui, form.address, focus == EndpointFocus::Address);
        vorlinth_app_widgets::form_gap(ui, 12);
        endpoint_port_row(ui, form.port, port_wrong, focus == EndpointFocus::Port);
    }
    if (host_editor) {
        const auto theme = fields_theme(ui);
        kestrune_ui_kit::field::message(
            ui, theme,
            kestrune_ui_kit::FieldMessage::help(ui_text("주소 · 사용자 이름 · 포트를 입력하면 저장할 수 있습니다.")));
        // Only the editor spells out the port error here. In quick connect the field is marked as
        // wrong, and the body shows the form's problem in its own note.
        if (port_wrong)
            kestrune_ui_kit::field::message(
                ui, theme, kestrune_ui_kit::FieldMessage::error(ui_text("포트는 1부터 65535 사이여야 합니다")));
    }
}

// Returns true only when the group really changed, not whenever an entry was clicked.
bool group_picker_field(Ui& ui, std::optional<Uuid>& group_id, std::span<const NamedId> groups) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    // No group and an id absent from the list both end at groups.end(), so both show the text for
    // no group. In the second case the id itself stays in the form until the user picks something.
    const auto current =
        std::find_if(groups.begin(), groups.end(), [&](const NamedId& g) { return group_id && *group_id == g.id; });
    const std::string none = ui_text("그룹 없음");
    bool changed = false;
    vorlinth_app_widgets::picker_combo(
        ui, ui_toolkit::Id::from("host-group"), current == groups.end() ? none : current->name, style.colors.text,
        groups.size() + 1, [&](Ui& list) {
            bool chosen = false;
            if (vorlinth_app_widgets::picker_item(list, none, !group_id).clicked) {
                chosen = true;
                // Has to be read before the reset. Choosing no group when none was set counts as a
                // choice but not as a change.
                changed = group_id.has_value();
                group_id.reset();
            }
            // The entries come first in this expression on purpose of order: with chosen on the
            // left, a click on the first entry would skip the call and leave the groups undrawn
            // for that frame.
            return named_picker_entries(list, group_id, groups, changed) || chosen;
        });
    return changed;
}

// Without a passphrase there is nothing to keep, so the choice is switched off as well as
// disabled. Typing a passphrase again enables the switch, but it stays off until the user turns it
// on.
void keep_passphrase_row(Ui& ui, NewHostForm& form) {
    if (form.key_passphrase.empty()) form.keep_passphrase = false;
    const bool enabled = !form.key_passphrase.empty();
    const std::string label = ui_text("운영체제 자격 증명 저장소에 보관");
    const auto theme = fields_theme(ui);
    // Remembers the region's own state so that it can be restored at the end. Combining the two
    // with "and" keeps the switch disabled in a region that is disabled as a whole.
    const bool region_enabled = ui.enabled();
    ui.set_enabled(region_enabled && enabled);
    const auto toggle = kestrune_ui_kit::choice::toggle_switch(ui, theme, form.keep_passphrase, label);
    if (!enabled) ui.mark_access_disabled(toggle.id);
    // A plain label: clicking it does not flip the switch.
    auto galley = ui.layout(
        ui_toolkit::TextJob::simple(label, {.size = 13, .color = enabled ? theme.text : theme.text_subtle}));
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    // Without this, an empty passphrase would leave everything drawn after this row in the region
    // disabled.
    ui.set_enabled(region_enabled);
}

// Maps five methods onto four segments: a key file and a keychain identity both light segment 2.
// The mapping cannot be reversed for that segment, which choose_login_segment has to allow for.
std::size_t login_method_segment(LoginMethod method) {
    switch (method) {
        case LoginMethod::AskPassword:
            return 0;
        case LoginMethod::Password:
            return 1;
        case LoginMethod::KeyFile:
        case LoginMethod::Identity:
            return 2;
        case LoginMethod::Agent:
            return 3;
    }
    // Reached only by a value outside the enum; it lights the password segment.
    return 1;
}

void choose_login_segment(LoginMethod& method, std::size_t segment) {
    // The lit segment again changes nothing: a keychain key stays chosen.
    if (segment == login_method_segment(method)) return;
    // Segment 2 always gives KeyFile here. Identity with segment 2 has already returned above, but
    // leaving it for segment 1 and coming back ends at KeyFile. A segment of 4 or more changes
    // nothing.
    static constexpr std::array<LoginMethod, 4> by_segment = {LoginMethod::AskPassword, LoginMethod::Password,
                                                              LoginMethod::KeyFile, LoginMethod::Agent};
    if (segment < by_segment.size()) method = by_segment[segment];
}

namespace {

// The order is that of the segment numbers and must agree with login_method_segment and the
// by_segment table, or a click would choose a method other than the one it names.
std::array<std::string, 4> login_method_labels() {
    return {ui_text("비밀번호 묻기"), ui_text("비밀번호"), ui_text("SSH 키"), ui_text("SSH 에이전트")};
}

// The methods share the row beside its caption while their words fit there
// whole; longer words than Korean's take the whole width under the caption.
vorlinth_app_widgets::FormLayout login_method_layout(Ui& ui, const vorlinth_app_widgets::FormLayout& layout) {
    using vorlinth_app_widgets::FormMode;
    if (layout.mode != FormMode::SideBySide) return layout;
    // The room left next to the caption: a width of 500 with a label of 140 and a gap of 12 leaves
    // 348. Labels needing 349 go below the caption.
    const float beside = layout.width - layout.label_width - layout.gap;
    if (kestrune_ui_kit::choice::segmented_width(ui.ctx(), login_method_labels(), 0) <= beside) return layout;
    // Only this row is stacked; the caller's layout for the other rows is untouched. The id is
    // extended so that it differs from the layout it came from.
    return {.mode = FormMode::Stacked, .id = layout.id.with("method"), .gap = 6, .width = layout.width};
}

}  // namespace

// The control works on a local segment number, and the method is written only through
// choose_login_segment when a change is reported.
void login_method_selector(Ui& ui, LoginMethod& method) {
    const auto labels = login_method_labels();
    const Rect avail = ui.available();
    // The region's own clip, so that the control's outline at its right end
    // is not cut by a child's.
    const Rect used = ui.scope(ui_toolkit::Id::from("host-login-method"), avail, ui.clip_rect(), [&](Ui& c) {
        const auto theme = fields_theme(c);
        std::size_t selected = login_method_segment(method);
        const auto shown = kestrune_ui_kit::choice::segmented_show(c, theme, labels, selected, c.available().width(), 32);
        if (shown.changed) choose_login_segment(method, selected);
        // A long word cut to its segment reads whole on hover.
        for (std::size_t i = 0; i < shown.segments.size() && i < labels.size(); ++i) {
            const auto& segment = shown.segments[i];
            if (!segment.hovered) continue;
            // Lays the hovered label out again on one line, 8 points narrower than its segment, to
            // learn whether it is cut: a segment 90 wide is tested at 82. The lower limit of 8
            // keeps the width positive for very narrow segments. A label that fits gets no
            // tooltip.
            auto job = ui_toolkit::TextJob::simple(labels[i], theme.font(12.5f));
            job.wrap = false;
            job.max_rows = 1;
            job.wrap_width = std::max(segment.rect.width() - 8, 8.0f);
            if (c.layout(job)->elided) kestrune_ui_kit::hover_tooltip(c, segment, theme, labels[i]);
        }
    });
    ui.allocate({avail.width(), used.height()});
}

// Only a stored password can be kept by leaving the field empty. When the method is to ask each
// time, or the host is new, there is no hint.
std::optional<std::string_view> host_password_hint(bool editing, LoginMethod method) {
    if (editing && method == LoginMethod::Password) return "비워 두면 지금 비밀번호를 유지합니다";
    return std::nullopt;
}

// The hint about keeping the current secret needs an edited host, an empty field and a linked
// identity whose path still equals the trimmed path in the form. Once the path is changed to
// another key the secret no longer belongs to it, so the general hint returns. An identity that is
// missing from the list or has no path also gets the general hint.
std::string_view key_passphrase_hint(const NewHostForm& form, bool editing,
                                     std::span<const KeyPickerIdentity> identities) {
    if (editing && form.key_passphrase.empty() && form.key_identity_id) {
        const auto linked = std::find_if(identities.begin(), identities.end(),
                                         [&](const KeyPickerIdentity& k) { return k.id == *form.key_identity_id; });
        if (linked != identities.end() && linked->path && *linked->path == vorlinth_domain::trim_ws(form.key_path))
            return "비워 두면 지금 비밀번호를 유지합니다";
    }
    return "암호문이 없으면 비워 두세요";
}

// The selector runs before the switch, so a newly clicked method shows its fields in the same
// call. password_focus matters only for the password methods. Values typed for one method are not
// cleared on changing to another, apart from the keep choice when the passphrase is empty.
LoginFieldsOutput login_credential_fields(Ui& ui, const FormLayout& layout, NewHostForm& form,
                                          const KeyPickerInput& keys, bool editing, bool password_focus) {
    vorlinth_app_widgets::form_row_with(ui, login_method_layout(ui, layout), ui_text("로그인 방식"), {},
                                        [&](Ui& c) { login_method_selector(c, form.login_method); });
    const std::string show = ui_text("비밀번호 표시");
    const std::string hide = ui_text("비밀번호 숨기기");
    LoginFieldsOutput out;
    switch (form.login_method) {
        case LoginMethod::Password:
        case LoginMethod::AskPassword: {
            vorlinth_app_widgets::form_gap(ui, 12);
            const auto hint = host_password_hint(editing, form.login_method);
            // Both password methods share the text and the control id, so switching between them
            // keeps what was typed; only the label and hint differ.
            vorlinth_app_widgets::form_row(
                ui, layout, ui_text(form.login_method == LoginMethod::Password ? "비밀번호" : "비밀번호 (저장 안 함)"),
                {},
                {.kind = ControlKind::Secret,
                 .text = &form.password,
                 .hint = hint ? std::optional(ui_text(*hint)) : std::nullopt,
                 .id = ui_toolkit::Id::from("vorlinth_host_password"),
                 .show_text = show,
                 .hide_text = hide,
                 .autofocus = password_focus});
            break;
        }
        case LoginMethod::KeyFile:
        case LoginMethod::Identity: {
            vorlinth_app_widgets::form_gap(ui, 12);
            vorlinth_app_widgets::form_row_with(
                ui, layout, ui_text("SSH 개인 키 경로"),
                kestrune_ui_kit::FieldMessage::help(ui_text("기존 개인 키를 선택하거나 다른 키 경로를 직접 입력하세요.")),
                [&](Ui& c) { local_key_picker(c, form, keys, out.browse); });
            vorlinth_app_widgets::form_gap(ui, 12);
            vorlinth_app_widgets::form_row(
                ui, layout, ui_text(form.keep_passphrase ? "키 암호문" : "키 암호문 (저장 안 함)"), {},
                {.kind = ControlKind::Secret,
                 .text = &form.key_passphrase,
                 .hint = ui_text(key_passphrase_hint(form, editing, keys.identities)),
                 .id = ui_toolkit::Id::from("vorlinth_host_key_passphrase"),
                 .show_text = show,
                 .hide_text = hide});
            // The row above may just have emptied the passphrase, so the choice is dropped before
            // the switch is drawn.
            if (form.key_passphrase.empty()) form.keep_passphrase = false;
            vorlinth_app_widgets::form_gap(ui, 6);
            vorlinth_app_widgets::form_row_with(ui, layout, "", {}, [&](Ui& c) { keep_passphrase_row(c, form); });
            if (form.new_key_panel_open) {
                vorlinth_app_widgets::form_gap(ui, 12);
                // The panel's result is set only while it is open; otherwise generate_key keeps
                // its initial value.
                vorlinth_app_widgets::form_row_with(
                    ui, layout, "", {}, [&](Ui& c) { out.generate_key = generate_key_panel(c, form, keys.can_generate); },
                    vorlinth_app_widgets::RowAlign::Top);
            }
            break;
        }
        case LoginMethod::Agent:
            break;
    }
    // Repeated outside the switch so that the rule also holds for the password and agent methods,
    // where the passphrase row is not drawn.
    if (form.key_passphrase.empty()) form.keep_passphrase = false;
    // The output tells of this call only, while the form's flag is set and never cleared here, so
    // the request remains until other code resets it.
    if (out.browse) form.browse_key_requested = true;
    return out;
}

// Draws the strip and returns the index clicked in this call, or nothing. It does not change the
// current tab; new_host_dialog_body stores the result. The indexes match the cases of its switch,
// so the names must keep their order.
std::optional<std::uint8_t> host_editor_tabs(Ui& ui, std::uint8_t current, std::optional<std::uint8_t> problem_tab) {
    static constexpr std::array<std::string_view, 4> names = {"일반", "인증 정보", "터미널", "고급"};
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float height = 28;
    const float between = ui_toolkit::style(ui.ctx()).spacing.item_spacing.x;
    std::array<std::string, 4> texts;
    float content = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        texts[i] = ui_text(names[i]);
        // Sums the full width of the strip, with a gap before each button but the first. Widths of
        // 50, 70, 60 and 50 with a gap of 8 give 254.
        content += vorlinth_app_widgets::icon_text_button_size(ui, false, texts[i]).x + (i == 0 ? 0 : between);
    }
    const Rect avail = ui.available();
    const Rect strip = Rect::from_min_size(avail.min, {avail.width(), height});
    std::optional<std::uint8_t> chosen;
    // The strip is as wide as the space available, while its content may be wider, for example
    // with longer translated names, and can then be scrolled.
    ui.scroll_area(ui_toolkit::Id::from("host-editor-tabs"), strip, {content, height}, height, [&](Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(between);
        for (std::uint8_t i = 0; i < names.size(); ++i) {
            const auto r =
                vorlinth_app_widgets::icon_text_button(row, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                       vorlinth_app_widgets::AppIcon::None, texts[i], true, height);
            if (r.clicked) chosen = i;
            auto p = row.painter();
            if (i == current) vorlinth_app_widgets::paint_tab_underline(p, r.rect, palette.accent);
            if (problem_tab && *problem_tab == i && row.visible())
                p.circle({r.rect.max.x - 4, r.rect.min.y + 7}, 3, palette.danger);
            row.describe_selectable(r.id.with("tab"), ui_toolkit::AccessRole::ListItem, texts[i], i == current,
                                    r.rect);
        }
    });
    ui.allocate(strip.size());
    // The toolkit's separator: 6 points with the line in their middle.
    const Rect line = ui.allocate({avail.width(), 6});
    // The lower limit prevents a division by zero. The line is one device pixel thick: at 2 pixels
    // per point its width is 0.5 points.
    const float ppp = std::max(ui.pixels_per_point(), 1e-6f);
    const float y = vorlinth_app_widgets::pixel_aligned_line_y(line.center().y, 1 / ppp, ppp);
    ui.painter().line({line.min.x, y}, {line.max.x, y}, {.width = 1 / ppp, .color = palette.separator});
    return chosen;
}

// Draws colours and glyphs in one row and writes the chosen indexes into the caller's values.
// Those indexes come from the order of host_colours and host_glyphs, so reordering either list
// changes what an already stored badge looks like.
void badge_row(Ui& ui, std::uint8_t& colour, std::uint8_t& glyph) {
    const Rect avail = ui.available();
    const float height = 28;
    const std::string colour_hint = ui_text("배지 색");
    const std::string glyph_hint = ui_text("배지 글리프");
    // The ring of the chosen swatch reaches 2.75 points past it.
    const Rect row{{avail.min.x + 3, avail.min.y}, {avail.max.x, avail.min.y + height}};
    ui.child(row, ui.make_id("badge-row"), [&](Ui& r) {
        r.set_horizontal(true);
        r.set_spacing(8);
        for (std::uint8_t i = 0; i < vorlinth_app_widgets::host_colours.size(); ++i) {
            const auto fill = vorlinth_app_widgets::host_colour(static_cast<vorlinth_domain::HostColor>(i));
            const auto swatch = vorlinth_app_widgets::color_swatch(r, fill, i == colour, colour_hint);
            // The start of a press already selects, without waiting for the release; the click is
            // accepted as well. The glyph buttons follow the same rule.
            if (swatch.clicked || swatch.press_started) colour = i;
        }
        r.add_space(2);
        vorlinth_app_widgets::vertical_divider(r);
        r.add_space(2);
        r.set_spacing(2);
        for (std::uint8_t i = 0; i < vorlinth_app_widgets::host_glyphs.size(); ++i) {
            const auto b = vorlinth_app_widgets::app_icon_button(r, vorlinth_app_widgets::host_glyphs[i], glyph_hint,
                                                                 true, 28, i == glyph);
            if (b.clicked || b.press_started) glyph = i;
        }
    });
    // Takes the full width, including the 3 points left free for the ring, so the following row
    // starts at the normal left edge.
    ui.allocate({avail.width(), height});
}

}  // namespace vorlinth_desktop::forms
