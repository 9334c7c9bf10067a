#include <algorithm>

#include "form_text.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/named_picker.hpp"

namespace vorlinth_desktop::forms {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using vorlinth_app_widgets::ControlKind;
using vorlinth_app_widgets::form_gap;
using vorlinth_app_widgets::form_row;
using vorlinth_app_widgets::FormLayout;

kestrune_ui_kit::WidgetTheme form_theme_of(Ui& ui) {
    return kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
}

std::vector<DialogButton> save_and_cancel(std::string_view save, bool enabled) {
    return {{.label = ui_text(save), .kind = ButtonKind::Primary, .role = ButtonRole::Submit, .enabled = enabled},
            {.label = ui_text("취소"), .kind = ButtonKind::Secondary, .role = ButtonRole::Trailing, .enabled = true}};
}

}  // namespace

void readonly_value_box(Ui& ui, vorlinth_app_widgets::AppIcon icon, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect row = ui.allocate({ui.available().width(), 34});
    auto p = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(p, row, 6, palette.bg_inset, {});
    const float cy = row.center().y;
    const Rect icon_rect = Rect::from_min_size({row.min.x + 8, cy - 8}, {16, 16});
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), p, icon_rect, icon, palette.text_muted);
    const float x = icon_rect.max.x + 8;
    auto g = vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, {.size = 12.5f}, palette.text,
                                                      std::max(1.0f, row.max.x - 8 - x));
    if (g->rows > 0) p.text({x, cy - g->size.y / 2}, g);
    ui.describe(ui.make_id("readonly-value-box"), ui_toolkit::AccessRole::Label, std::string(text), row);
}

bool forward_host_menu(Ui& ui, std::optional<Uuid>& host, std::span<const NamedId> hosts) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    const auto chosen =
        std::find_if(hosts.begin(), hosts.end(), [&](const NamedId& h) { return host && h.id == *host; });
    bool changed = false;
    vorlinth_app_widgets::picker_combo(
        ui, ui_toolkit::Id::from("forward-host"), chosen == hosts.end() ? ui_text("호스트 선택") : chosen->name,
        style.colors.text, hosts.size(), [&](Ui& list) { return named_picker_entries(list, host, hosts, changed); });
    return changed;
}

namespace {

// The caption over one column of an address pair: 13 points in the text
// colour, cut to the column with the whole caption on hover.
void address_pair_caption(Ui& ui, ui_toolkit::Id id, std::string_view caption) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto g =
        vorlinth_app_widgets::elided_line_galley(ui.ctx(), caption, {.size = 13}, palette.text, ui.available().width());
    const Rect rect = ui.allocate(g->size);
    ui.painter().text(rect.min, g);
    const auto r = ui.interact(rect, id.with("caption"), ui_toolkit::Sense::hover_only());
    if (g->elided)
        kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), caption);
    ui.describe(r.id, ui_toolkit::AccessRole::Label, std::string(caption), rect);
}

// One column of an address pair: its caption, 4 points, then the 34-point
// field named by the caption.
void address_pair_column(Ui& ui, ui_toolkit::Id id, std::string_view caption, std::string& text,
                         std::optional<std::string> hint, bool error) {
    address_pair_caption(ui, id, caption);
    form_gap(ui, 4);
    kestrune_ui_kit::TextField f{.text = text};
    f.monospace();
    f.id = id.with("field");
    f.hint = std::move(hint);
    f.width_mode = kestrune_ui_kit::WidthMode::Fill;
    f.height = 34;
    f.error = error;
    f.enabled = ui.enabled();
    kestrune_ui_kit::field::with_row(ui.ctx(), {.label = std::string(caption), .row = id},
                                     [&] { kestrune_ui_kit::field::text_edit(ui, std::move(f), form_theme_of(ui)); });
}

}  // namespace

float forward_pair_host_width(float available) {
    return std::max(40.0f, available - forward_pair_port_width - forward_pair_gap);
}

void forward_address_pair(Ui& ui, ui_toolkit::Id id, const ForwardPairTexts& captions, std::string& host,
                          std::string& port, std::string_view port_hint, bool port_invalid) {
    const Rect avail = ui.available();
    const float host_w = forward_pair_host_width(avail.width());
    const float port_x = avail.min.x + host_w + forward_pair_gap;
    const Rect a = ui.child({avail.min, {avail.min.x + host_w, avail.max.y}}, id.with("pair-a"), [&](Ui& c) {
        address_pair_column(c, id.with("pair-a"), captions.host, host, std::nullopt, false);
    });
    const Rect b = ui.child({{port_x, avail.min.y}, {port_x + forward_pair_port_width, avail.max.y}},
                            id.with("pair-b"), [&](Ui& c) {
                                address_pair_column(c, id.with("pair-b"), captions.port, port,
                                                    std::string(port_hint), port_invalid);
                            });
    ui.allocate({host_w + forward_pair_gap + forward_pair_port_width, std::max(a.max.y, b.max.y) - avail.min.y});
}

void forward_form_bind_fields(Ui& ui, FormDraft& d, bool bind_port_invalid) {
    forward_address_pair(ui, ui_toolkit::Id::from("new-forward-form").with("bind"),
                         {ui_text("바인드 호스트"), ui_text("바인드 포트")}, d.bind_host, d.bind_port, "8080",
                         bind_port_invalid);
}

void forward_form_target_fields(Ui& ui, FormDraft& d, bool target_port_invalid) {
    forward_address_pair(ui, ui_toolkit::Id::from("new-forward-form").with("target"),
                         {ui_text("대상 호스트"), ui_text("대상 포트")}, d.target_host, d.target_port, "80",
                         target_port_invalid);
}

void new_group_dialog_body(Ui& ui, FormDraft& d) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("new-group-form");
    form_row(ui, layout, ui_text("이름"), {},
             {.kind = ControlKind::Plain, .text = &d.group_name, .hint = "Production", .autofocus = true});
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("기본 사용자 이름 (선택)"),
             kestrune_ui_kit::FieldMessage::help(ui_text("상속을 켠 호스트가 물려받습니다")),
             {.kind = ControlKind::Technical, .text = &d.group_user});
    form_gap(ui, 12);
    const bool port_invalid = !form_port_ok(d.group_port);
    form_row(ui, layout, ui_text("기본 포트 (선택)"), {},
             {.kind = ControlKind::Number, .text = &d.group_port, .hint = "22", .error = port_invalid});
    if (port_invalid) vorlinth_app_widgets::form_hint_text(ui, ui_text("포트는 1부터 65535 사이여야 합니다"));
}

std::vector<DialogButton> group_buttons(const FormDraft& d) {
    return save_and_cancel(d.editing ? "변경 저장" : "그룹 저장", group_save_enabled(d));
}

std::string_view forward_kind_help(ForwardKind kind) {
    switch (kind) {
        case ForwardKind::Local:
            return "이 컴퓨터의 바인드 포트로 들어온 연결을 SSH 를 거쳐 원격의 대상으로 보냅니다. 예: 로컬 5433 → 원격 "
                   "DB 5432.";
        case ForwardKind::Remote:
            return "원격 서버의 바인드 포트로 들어온 연결을 이쪽 네트워크의 대상으로 보냅니다. 예: 원격 8080 → 내 개발 "
                   "서버.";
        case ForwardKind::Dynamic:
            return "SOCKS5 프록시를 만듭니다. 브라우저·도구의 프록시를 바인드 주소로 지정하면 트래픽이 SSH 를 통해 "
                   "나갑니다.";
    }
    return "";
}

void new_forward_dialog_body(Ui& ui, FormDraft& d, std::span<const NamedId> hosts, const ForwardChecks& checks) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("new-forward-form");
    vorlinth_app_widgets::form_label(ui, ui_text("연결 호스트"));
    const auto chosen_host = std::find_if(hosts.begin(), hosts.end(),
                                          [&](const NamedId& h) { return d.forward_host && h.id == *d.forward_host; });
    if (d.editing)
        readonly_value_box(ui, vorlinth_app_widgets::AppIcon::Server,
                           chosen_host == hosts.end() ? ui_text("(삭제된 호스트)") : chosen_host->name);
    else
        forward_host_menu(ui, d.forward_host, hosts);
    if (checks.host_missing) vorlinth_app_widgets::form_hint_text(ui, ui_text("규칙을 붙일 호스트를 고르세요"));
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("이름"), {},
             {.kind = ControlKind::Plain, .text = &d.forward_name, .hint = ui_text("DB 터널"), .autofocus = true});
    form_gap(ui, 12);
    vorlinth_app_widgets::form_label(ui, ui_text("종류"));
    std::uint8_t kind = static_cast<std::uint8_t>(d.forward_kind);
    const std::array<kestrune_ui_kit::choice::Option, 3> kinds = {{
        {0, ui_text("로컬")},
        {1, ui_text("원격")},
        {2, ui_text("동적 (SOCKS)")},
    }};
    const auto colors = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ui.ctx()));
    if (kestrune_ui_kit::choice::segmented_select(ui, colors, kind, kinds))
        d.forward_kind = static_cast<ForwardKind>(kind);
    kestrune_ui_kit::field::message(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())),
                                    kestrune_ui_kit::FieldMessage::help(ui_text(forward_kind_help(d.forward_kind))));
    form_gap(ui, 12);
    forward_form_bind_fields(ui, d, checks.bind_port_invalid);
    if (checks.bind_port_invalid)
        vorlinth_app_widgets::form_hint_text(ui, ui_text("바인드 포트는 1부터 65535 사이여야 합니다"));
    if (d.forward_kind != ForwardKind::Dynamic) {
        form_gap(ui, 12);
        forward_form_target_fields(ui, d, checks.target_port_invalid);
        if (checks.target_port_invalid)
            vorlinth_app_widgets::form_hint_text(ui, ui_text("대상 포트는 1부터 65535 사이여야 합니다"));
    }
    form_gap(ui, 12);
    vorlinth_app_widgets::switch_row(ui, d.start_with_session, ui_text("SSH 세션과 함께 시작"));
}

std::vector<DialogButton> forward_buttons(const ForwardChecks& checks) {
    return save_and_cancel("규칙 저장", checks.save_enabled);
}

void new_snippet_dialog_body(Ui& ui, FormDraft& d) {
    const FormLayout layout = vorlinth_app_widgets::fixed_stacked_layout("new-snippet-form");
    form_row(ui, layout, ui_text("이름"), {},
             {.kind = ControlKind::Plain, .text = &d.snippet_name, .hint = "Restart nginx", .autofocus = true});
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("설명"), {},
             {.kind = ControlKind::Plain, .text = &d.snippet_description, .hint = ui_text("이 명령이 하는 일")});
    form_gap(ui, 12);
    form_row(ui, layout, ui_text("스크립트"), {},
             {.kind = ControlKind::Script, .text = &d.snippet_script, .hint = "sudo systemctl restart nginx"});
}

std::vector<DialogButton> snippet_buttons(const FormDraft& d) {
    return save_and_cancel("스니펫 저장", snippet_save_enabled(d));
}

}  // namespace vorlinth_desktop::forms
