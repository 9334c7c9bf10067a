#include <algorithm>

#include "form_text.hpp"
#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/choice.hpp"
#include "kestrune_ui_kit/combo_box.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/pixel.hpp"
#include "kestrune_ui_kit/widgets.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"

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

std::vector<DialogButton> save_and_cancel(std::string_view save, bool enabled) {
    return {{.label = ui_text(save), .kind = ButtonKind::Primary, .role = ButtonRole::Submit, .enabled = enabled},
            {.label = ui_text("취소"), .kind = ButtonKind::Secondary, .role = ButtonRole::Trailing, .enabled = true}};
}

}  // namespace

void readonly_value_box(Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect row = ui.allocate({ui.available().width(), 34});
    auto p = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(p, row, 6, palette.role(3), {});
    constexpr vorlinth_app_widgets::AppIcon readonly_box_server_icon = 47;
    const float cy = row.center().y;
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), p, Rect::from_min_size({row.min.x + 8, cy - 7}, {14, 14}),
                                         readonly_box_server_icon, palette.role(10));
    const float x = row.min.x + 8 + 14 + 8;
    auto g = vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, {.size = 12.5f}, palette.role(9),
                                                      row.max.x - 8 - x);
    p.text({x, cy - g->size.y / 2}, g);
    ui.describe(ui.make_id("readonly-value-box"), ui_toolkit::AccessRole::Label, g->shown_text(), row);
}

bool forward_host_menu(Ui& ui, std::optional<Uuid>& host, std::span<const NamedId> hosts) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    const auto chosen =
        std::find_if(hosts.begin(), hosts.end(), [&](const NamedId& h) { return host && h.id == *host; });
    bool changed = false;
    vorlinth_app_widgets::picker_combo(
        ui, ui_toolkit::Id::from("forward-host"), chosen == hosts.end() ? ui_text("호스트 선택") : chosen->name,
        style.colors.text, hosts.size(), [&](Ui& list) {
            bool picked = false;
            for (const auto& h : hosts) {
                const bool ticked = host && *host == h.id;
                if (vorlinth_app_widgets::picker_item(list, h.name, ticked).clicked) {
                    picked = true;
                    changed = !ticked;
                    host = h.id;
                }
            }
            return picked;
        });
    return changed;
}

namespace {

// Two fields side by side: a host and its port (a 96-point column).
void host_port_pair(Ui& ui, const FormLayout& layout, std::string_view host_label, std::string& host,
                    std::string_view port_label, std::string& port, std::string_view port_hint, bool port_error) {
    const Rect avail = ui.available();
    const float gap = 12;
    const float port_w = 96;
    const float host_w = std::max(40.0f, std::min(avail.width(), layout.width) - port_w - gap);
    const Rect a = ui.child({avail.min, {avail.min.x + host_w, avail.max.y}}, layout.id.with("pair-a"), [&](Ui& c) {
        form_row(c, layout, ui_text(host_label), {}, {.kind = ControlKind::Technical, .text = &host});
    });
    const Rect b = ui.child(
        {{avail.min.x + host_w + gap, avail.min.y}, {avail.min.x + host_w + gap + port_w, avail.max.y}},
        layout.id.with("pair-b"), [&](Ui& c) {
            form_row(
                c, layout, ui_text(port_label), {},
                {.kind = ControlKind::Technical, .text = &port, .hint = std::string(port_hint), .error = port_error});
        });
    ui.allocate({avail.width(), std::max(a.max.y, b.max.y) - avail.min.y});
}

}  // namespace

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
        readonly_value_box(ui, chosen_host == hosts.end() ? ui_text("(삭제된 호스트)") : chosen_host->name);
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
    host_port_pair(ui, layout, "바인드 호스트", d.bind_host, "바인드 포트", d.bind_port, "8080",
                   checks.bind_port_invalid);
    if (checks.bind_port_invalid)
        vorlinth_app_widgets::form_hint_text(ui, ui_text("바인드 포트는 1부터 65535 사이여야 합니다"));
    if (d.forward_kind != ForwardKind::Dynamic) {
        form_gap(ui, 12);
        host_port_pair(ui, layout, "대상 호스트", d.target_host, "대상 포트", d.target_port, "80",
                       checks.target_port_invalid);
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
