// The host form's "고급" page: the collapsible sections, the jump chain
// editor and the proxy settings with their closed-section summary.
#include <algorithm>
#include <cmath>

#include "form_text.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop::forms {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

namespace {

// A line one physical pixel thick across [x0, x1] at y, on the pixel grid.
void host_advanced_hairline(Ui& ui, float x0, float x1, float y, ui_toolkit::Color color) {
    const float ppp = std::max(ui.pixels_per_point(), 1e-6f);
    const float at = (std::floor(y * ppp) + 0.5f) / ppp;
    ui.painter().line({x0, at}, {x1, at}, {.width = 1 / ppp, .color = color});
}

}  // namespace

float advanced_summary_room(float title_end, float header_right) {
    return (header_right - 34) - (title_end + 8);
}

void host_form_advanced_section(Ui& ui, std::string_view id, vorlinth_app_widgets::AppIcon icon,
                                std::string_view title, std::string_view summary, bool summary_monospace,
                                ui_toolkit::Margin margin, const std::function<void(Ui&)>& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Id sid = ui_toolkit::Id::from("host-adv").with(id);
    bool& open = ui.memory().get_or<bool>(sid.with("open"), false);
    const Rect avail = ui.available();
    const Rect head = Rect::from_min_size({avail.min.x + 1, avail.min.y + 1}, {avail.width() - 2, 40});
    auto r = ui.interact(head, sid, ui_toolkit::Sense::focusable());
    if (r.clicked || kestrune_ui_kit::focus::take_activation(ui, r)) open = !open;

    auto p = ui.painter();
    const ui_toolkit::Color fill = r.hovered ? palette.bg_hover : palette.bg_inset;
    p.rect(head, 7, fill);
    // An open section squares the header's bottom corners onto its body.
    if (open) p.rect({{head.min.x, head.center().y}, head.max}, 0, fill);
    const float cy = head.center().y;
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), p, Rect::from_min_size({head.min.x + 12, cy - 8}, {16, 16}), icon,
                                         palette.text_muted);
    auto t = ui.layout(ui_toolkit::TextJob::simple(std::string(title), {.size = 12.5f, .color = palette.text}));
    const float title_x = head.min.x + 36;
    p.text({title_x, cy - t->size.y / 2}, t);
    kestrune_ui_kit::paint_chevron(p, Rect::from_min_size({head.max.x - 10 - 16, cy - 8}, {16, 16}),
                                   open ? kestrune_ui_kit::Icon::ChevronUp : kestrune_ui_kit::Icon::ChevronDown,
                                   palette.text_faint);
    const float room = advanced_summary_room(title_x + t->size.x, head.max.x);
    if (room > 0 && !summary.empty()) {
        ui_toolkit::TextFormat font{.size = 12};
        if (summary_monospace) font.family = ui_toolkit::monospace_family;
        auto s = vorlinth_app_widgets::elided_line_galley(ui.ctx(), summary, font, palette.text_muted, room);
        const Rect at = Rect::from_min_size({head.max.x - 34 - s->size.x, cy - s->size.y / 2}, s->size);
        p.text(at.min, s);
        ui.describe(sid.with("summary"), ui_toolkit::AccessRole::Label, s->shown_text(), at);
    }
    ui.describe(r.id, ui_toolkit::AccessRole::Button, std::string(title), head);

    float bottom = head.max.y;
    if (open) {
        host_advanced_hairline(ui, avail.min.x, avail.max.x, head.max.y, palette.border);
        const Rect inner{{avail.min.x + 1 + margin.left, head.max.y + margin.top},
                         {avail.max.x - 1 - margin.right, avail.max.y}};
        const Rect used = ui.child(inner, sid.with("body"), body);
        bottom = std::max(inner.min.y, used.max.y) + margin.bottom;
    }
    const Rect frame{avail.min, {avail.max.x, bottom + 1}};
    kestrune_ui_kit::paint_snapped_rect(p, frame, 8, ui_toolkit::Color::transparent(),
                                        {.width = 1, .color = palette.border});
    ui.allocate(frame.size());
}

std::string proxy_section_summary(bool enabled, ProxyKind kind, std::string_view address, std::string_view port) {
    if (!enabled) return ui_text("사용 안 함");
    const std::string_view host = vorlinth_domain::trim_ws(address);
    if (host.empty()) return kind == ProxyKind::Http ? "HTTP" : "SOCKS5";
    const std::string_view number = vorlinth_domain::trim_ws(port);
    if (number.empty()) return std::string(host);
    return std::string(host) + ":" + std::string(number);
}

std::string proxy_summary(const NewHostForm& form) {
    return proxy_section_summary(form.proxy_enabled, form.proxy_kind, form.proxy_address, form.proxy_port);
}

std::vector<NamedId> jump_host_choices(std::span<const Uuid> chain, std::span<const NamedId> hosts,
                                       const std::optional<Uuid>& editing) {
    std::vector<NamedId> out;
    for (const auto& h : hosts) {
        if (editing && *editing == h.id) continue;
        if (std::find(chain.begin(), chain.end(), h.id) != chain.end()) continue;
        out.push_back(h);
    }
    return out;
}

void jump_chain_editor(Ui& ui, std::vector<Uuid>& chain, std::span<const NamedId> hosts,
                       const std::optional<Uuid>& editing) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto style = vorlinth_app_widgets::form_style(palette);
    const float spacing = ui.spacing();
    ui.set_spacing(6);
    std::optional<std::size_t> remove;
    const std::string gone = ui_text("(삭제된 호스트)");
    const std::string remove_hint = ui_text("체인에서 제거");
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const auto it = std::find_if(hosts.begin(), hosts.end(), [&](const NamedId& h) { return h.id == chain[i]; });
        const Rect row = ui.allocate({ui.available().width(), 32});
        auto p = ui.painter();
        kestrune_ui_kit::paint_snapped_rect(p, row, 6, palette.bg_surface, {.width = 1, .color = palette.border});
        const float cy = row.center().y;
        ui_toolkit::TextFormat number = style.font_for_size(11);
        number.color = palette.text_faint;
        auto n = ui.layout(ui_toolkit::TextJob::simple(std::to_string(i + 1), number));
        p.text({row.min.x + 10, cy - n->size.y / 2}, n);
        const Rect button = Rect::from_min_size({row.max.x - 4 - 24, cy - 12}, {24, 24});
        const float name_x = row.min.x + 36;
        const bool deleted = it == hosts.end();
        auto name = vorlinth_app_widgets::elided_line_galley(ui.ctx(), deleted ? gone : it->name, {.size = 12.5f},
                                                             deleted ? palette.text_muted : palette.text,
                                                             std::max(1.0f, button.min.x - 8 - name_x));
        const Rect name_rect = Rect::from_min_size({name_x, cy - name->size.y / 2}, name->size);
        p.text(name_rect.min, name);
        ui.describe(ui.make_id("hop-name").with(i), ui_toolkit::AccessRole::Label, name->shown_text(), name_rect);
        ui_toolkit::Response r;
        ui.scope(ui.make_id("hop-remove").with(i), button, ui.clip_rect(), [&](Ui& slot) {
            r = vorlinth_app_widgets::app_icon_button(slot, vorlinth_app_widgets::AppIcon::Close, remove_hint, true, 24,
                                                      false);
        });
        if (r.clicked) remove = i;
    }
    if (remove) chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(*remove));

    const std::vector<NamedId> choices = jump_host_choices(chain, hosts, editing);
    const std::string closed =
        ui_text(chain.empty() ? "직접 연결 — 경유 호스트 추가…" : "경유 호스트 더 추가…");
    std::optional<Uuid> picked;
    vorlinth_app_widgets::picker_combo(ui, ui.make_id("host-jump-add"), closed, palette.text_muted, choices.size(),
                                       [&](Ui& list) {
                                           for (const auto& h : choices)
                                               if (vorlinth_app_widgets::picker_item(list, h.name, false).clicked)
                                                   picked = h.id;
                                           return picked.has_value();
                                       });
    if (picked) chain.push_back(*picked);
    ui.set_spacing(spacing);
}

void proxy_settings_body(Ui& ui, NewHostForm& form, bool editing) {
    const auto colors = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ui.ctx()));
    const float spacing = ui.spacing();
    ui.set_spacing(4);
    vorlinth_app_widgets::switch_row(ui, form.proxy_enabled, ui_text("프록시 사용"));
    if (form.proxy_enabled) {
        vorlinth_app_widgets::form_gap(ui, 12);
        // The stored kind numbers SOCKS5 0 and HTTP 1; the choice shows HTTP
        // CONNECT first.
        std::uint8_t code = form.proxy_kind == ProxyKind::Http ? 0 : 1;
        const std::array<kestrune_ui_kit::choice::Option, 2> options = {{{0, "HTTP CONNECT"}, {1, "SOCKS5"}}};
        if (kestrune_ui_kit::choice::segmented_select(ui, colors, code, options))
            form.proxy_kind = code == 0 ? ProxyKind::Http : ProxyKind::Socks5;
        vorlinth_app_widgets::form_gap(ui, 12);
        using vorlinth_app_widgets::ControlKind;
        const auto layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "new-host-proxy-form");
        vorlinth_app_widgets::form_row(ui, layout, ui_text("프록시 주소"), {},
                                       {.kind = ControlKind::Technical,
                                        .text = &form.proxy_address,
                                        .hint = std::string("proxy.example.com")});
        vorlinth_app_widgets::form_gap(ui, 12);
        vorlinth_app_widgets::form_row(ui, layout, ui_text("포트"), {},
                                       {.kind = ControlKind::Number, .text = &form.proxy_port, .hint = "8080"});
        vorlinth_app_widgets::form_gap(ui, 12);
        vorlinth_app_widgets::form_row(ui, layout, ui_text("프록시 사용자 이름 (선택)"), {},
                                       {.kind = ControlKind::Technical, .text = &form.proxy_username});
        if (!vorlinth_domain::trim_ws(form.proxy_username).empty()) {
            vorlinth_app_widgets::form_gap(ui, 12);
            vorlinth_app_widgets::RowMessage help;
            if (!editing) help = kestrune_ui_kit::FieldMessage::help(ui_text("이 기기에 안전하게 저장됩니다"));
            std::optional<std::string> hint;
            if (editing) hint = ui_text("비워 두면 지금 비밀번호를 유지합니다");
            vorlinth_app_widgets::form_row(ui, layout, ui_text("프록시 비밀번호"), help,
                                           {.kind = ControlKind::Secret,
                                            .text = &form.proxy_password,
                                            .hint = hint,
                                            .id = ui_toolkit::Id::from("vorlinth_host_proxy_password"),
                                            .show_text = ui_text("비밀번호 표시"),
                                            .hide_text = ui_text("비밀번호 숨기기")});
        }
    }
    ui.set_spacing(spacing);
}

}  // namespace vorlinth_desktop::forms
