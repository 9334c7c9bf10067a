#include "vorlinth_desktop/forms/host_fields.hpp"

#include <algorithm>
#include <cmath>

#include "form_text.hpp"
#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/choice.hpp"
#include "kestrune_ui_kit/focus.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widgets.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_domain/text.hpp"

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

constexpr std::array<LoginMethod, 5> login_methods = {LoginMethod::Password, LoginMethod::AskPassword,
                                                      LoginMethod::Agent, LoginMethod::KeyFile, LoginMethod::Identity};

}  // namespace

std::string_view login_method_label(LoginMethod method) {
    switch (method) {
        case LoginMethod::Password:
            return "비밀번호";
        case LoginMethod::AskPassword:
            return "비밀번호 묻기";
        case LoginMethod::Agent:
            return "SSH 에이전트";
        case LoginMethod::KeyFile:
            return "SSH 키";
        case LoginMethod::Identity:
            return "자격 증명";
    }
    return "비밀번호";
}

void endpoint_fields(Ui& ui, NewHostForm& form, bool host_editor) {
    const bool port_wrong = !(host_editor && form.port.empty()) && !valid_port(form.port);
    const FormLayout layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "endpoint");
    const std::string address_label = ui_text("IP 또는 호스트 이름");
    const std::string port_label = ui_text("포트");
    const FormControl address{.kind = ControlKind::Technical,
                              .text = &form.address,
                              .hint = address_label,
                              .id = ui_toolkit::Id::from("endpoint-address")};
    const FormControl port{.kind = ControlKind::Technical,
                           .text = &form.port,
                           .hint = port_label,
                           .id = ui_toolkit::Id::from("endpoint-port"),
                           .error = port_wrong};
    const float width = ui.available().width();
    if (width >= 440) {
        // One line: the address, and the port in a 96-point column.
        const Rect avail = ui.available();
        const float port_w = 96;
        const float gap = 12;
        const float address_w = width - port_w - gap;
        const Rect a = ui.child({avail.min, {avail.min.x + address_w, avail.max.y}}, ui.make_id("endpoint-a"),
                                [&](Ui& c) { vorlinth_app_widgets::form_row(c, layout, address_label, {}, address); });
        const Rect p = ui.child({{avail.min.x + address_w + gap, avail.min.y}, avail.max}, ui.make_id("endpoint-p"),
                                [&](Ui& c) { vorlinth_app_widgets::form_row(c, layout, port_label, {}, port); });
        ui.allocate({width, std::max(a.max.y, p.max.y) - avail.min.y});
    } else {
        vorlinth_app_widgets::form_row(ui, layout, address_label, {}, address);
        vorlinth_app_widgets::form_gap(ui, 12);
        vorlinth_app_widgets::form_row(ui, layout, port_label, {}, port);
    }
    if (host_editor) {
        const auto theme = fields_theme(ui);
        kestrune_ui_kit::field::message(
            ui, theme,
            kestrune_ui_kit::FieldMessage::help(ui_text("주소 · 사용자 이름 · 포트를 입력하면 저장할 수 있습니다.")));
        if (port_wrong)
            kestrune_ui_kit::field::message(
                ui, theme, kestrune_ui_kit::FieldMessage::error(ui_text("포트는 1부터 65535 사이여야 합니다")));
    }
}

bool login_credential_fields(Ui& ui, const FormLayout& layout, NewHostForm& form) {
    std::vector<std::string> labels;
    for (const auto m : login_methods)
        labels.push_back(ui_text(login_method_label(m)));
    vorlinth_app_widgets::form_row_with(ui, layout, ui_text("로그인 방식"), {}, [&](Ui& c) {
        const auto chosen = vorlinth_app_widgets::form_dropdown(c, layout.id.with("login-method"),
                                                                labels[static_cast<std::size_t>(form.login_method)],
                                                                labels, c.available().width());
        if (chosen) form.login_method = login_methods[*chosen];
    });
    const std::string show = ui_text("비밀번호 표시");
    const std::string hide = ui_text("비밀번호 숨기기");
    bool browse = false;
    switch (form.login_method) {
        case LoginMethod::Password:
        case LoginMethod::AskPassword:
            vorlinth_app_widgets::form_gap(ui, 12);
            vorlinth_app_widgets::form_row(
                ui, layout, ui_text(form.login_method == LoginMethod::Password ? "비밀번호" : "비밀번호 (저장 안 함)"),
                {},
                {.kind = ControlKind::Secret,
                 .text = &form.password,
                 .id = ui_toolkit::Id::from("vorlinth_host_password"),
                 .show_text = show,
                 .hide_text = hide});
            break;
        case LoginMethod::KeyFile:
        case LoginMethod::Identity:
            vorlinth_app_widgets::form_gap(ui, 12);
            browse = vorlinth_app_widgets::form_row(
                         ui, layout, ui_text("SSH 개인 키 경로"), {},
                         {.kind = ControlKind::Path,
                          .text = &form.key_path,
                          .hint = ui_text("기존 개인 키를 선택하거나 다른 키 경로를 직접 입력하세요.")})
                         .browse;
            vorlinth_app_widgets::form_gap(ui, 12);
            vorlinth_app_widgets::form_row(ui, layout, ui_text("키 암호문 (저장 안 함)"), {},
                                           {.kind = ControlKind::Secret,
                                            .text = &form.key_passphrase,
                                            .id = ui_toolkit::Id::from("vorlinth_host_key_passphrase"),
                                            .show_text = show,
                                            .hide_text = hide});
            if (form.key_passphrase.empty()) form.keep_passphrase = false;
            break;
        case LoginMethod::Agent:
            break;
    }
    return browse;
}

std::optional<std::uint8_t> host_editor_tabs(Ui& ui, std::uint8_t current, std::optional<std::uint8_t> problem_tab) {
    static constexpr std::array<std::string_view, 4> names = {"일반", "인증 정보", "터미널", "고급"};
    const auto theme = fields_theme(ui);
    const Rect avail = ui.available();
    const ui_toolkit::Id id = ui_toolkit::Id::from("host-editor-tabs");
    float x = avail.min.x;
    const float height = 34;
    std::optional<std::uint8_t> chosen;
    auto p = ui.painter();
    for (std::uint8_t i = 0; i < names.size(); ++i) {
        const std::string text = ui_text(names[i]);
        const bool on = i == current;
        auto galley = ui.layout(ui_toolkit::TextJob::simple(
            text, {.size = 13,
                   .weight = on ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular,
                   .color = on ? theme.text : theme.text_muted}));
        const Rect tab = Rect::from_min_size({x, avail.min.y}, {galley->size.x + 24, height});
        const auto r = ui.interact(tab, id.with(i), ui_toolkit::Sense::focusable());
        if (r.hovered && !on) p.rect(tab.expand(-2), 6, theme.hover);
        p.text({tab.min.x + 12, tab.center().y - galley->size.y / 2}, galley);
        if (on) p.rect({{tab.min.x + 8, tab.max.y - 2}, {tab.max.x - 8, tab.max.y}}, 1, theme.accent_strong);
        if (problem_tab && *problem_tab == i) p.circle({tab.max.x - 5, tab.min.y + 7}, 3, theme.danger);
        ui.describe_selectable(r.id, ui_toolkit::AccessRole::ListItem, text, on, tab);
        if (r.clicked || kestrune_ui_kit::focus::take_activation(ui, r)) chosen = i;
        x = tab.max.x + 4;
    }
    const float p1 = 1 / std::max(ui.pixels_per_point(), 1e-6f);
    const float y = vorlinth_app_widgets::pixel_aligned_line_y(avail.min.y + height + 0.5f, p1, ui.pixels_per_point());
    p.line({avail.min.x, y}, {avail.max.x, y}, {.width = p1, .color = theme.border});
    ui.allocate({avail.width(), height + 1});
    return chosen;
}

ui_toolkit::Color badge_colour(std::uint8_t index) {
    const std::uint32_t c = badge_colours[std::min<std::size_t>(index, badge_colours.size() - 1)];
    return ui_toolkit::Color::rgb(static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                  static_cast<std::uint8_t>(c));
}

void badge_row(Ui& ui, std::uint8_t& colour, std::uint8_t& glyph) {
    const auto theme = fields_theme(ui);
    const Rect avail = ui.available();
    const float height = 28;
    // The ring of the chosen swatch reaches 2 points past it.
    float x = avail.min.x + 2;
    auto p = ui.painter();
    const std::string colour_hint = ui_text("배지 색");
    for (std::uint8_t i = 0; i < badge_colours.size(); ++i) {
        const Rect swatch = Rect::from_min_size({x, avail.min.y + (height - 20) / 2}, {20, 20});
        const auto r = ui.interact(swatch, ui.make_id("badge-colour").with(i), ui_toolkit::Sense::clickable());
        if (r.clicked || r.press_started) colour = i;
        const bool selected = i == colour;
        p.rect(swatch, 10, badge_colour(i));
        if (selected)
            p.circle(swatch.center(), 12, ui_toolkit::Color::transparent(), {.width = 2, .color = theme.text});
        kestrune_ui_kit::hover_tooltip(ui, r, theme, colour_hint);
        ui.describe_selectable(r.id, ui_toolkit::AccessRole::RadioButton, colour_hint, selected, swatch);
        x = swatch.max.x + 8;
    }
    x += 2;
    const float px = 1 / std::max(ui.pixels_per_point(), 1e-6f);
    const float sx = (std::round(x * ui.pixels_per_point()) + 0.5f) / ui.pixels_per_point();
    p.line({sx, avail.min.y + 4}, {sx, avail.min.y + height - 4}, {.width = px, .color = theme.border_strong});
    x += 10;
    const std::string glyph_hint = ui_text("배지 글리프");
    for (std::uint8_t i = 0; i < badge_glyphs.size(); ++i) {
        const Rect button = Rect::from_min_size({x, avail.min.y}, {28, 28});
        ui_toolkit::Response r;
        ui.scope(ui.make_id("badge-glyph").with(i), button, ui.clip_rect(), [&](Ui& slot) {
            r = vorlinth_app_widgets::app_icon_button(slot, badge_glyphs[i], glyph_hint, true, 28, i == glyph);
        });
        if (r.clicked || r.press_started) glyph = i;
        x = button.max.x + 2;
    }
    ui.allocate({avail.width(), height});
}

void host_form_advanced_section(Ui& ui, std::string_view id, std::string_view title, std::string_view summary,
                                bool marked, const std::function<void(Ui&)>& content) {
    const auto theme = fields_theme(ui);
    const ui_toolkit::Id sid = ui_toolkit::Id::from("host-adv").with(id);
    bool& open = ui.memory().get_or<bool>(sid.with("open"), false);
    const Rect head = ui.allocate({ui.available().width(), 40});
    const auto r = ui.interact(head, sid, ui_toolkit::Sense::focusable());
    if (r.clicked || kestrune_ui_kit::focus::take_activation(ui, r)) open = !open;
    auto p = ui.painter();
    p.rect(head.expand(-0.5f), 8, r.hovered ? theme.hover : theme.inset, {.width = 1, .color = theme.border});
    kestrune_ui_kit::paint_icon(ui.ctx(), p, Rect::from_min_size({head.min.x + 10, head.center().y - 7}, {14, 14}),
                                open ? kestrune_ui_kit::Icon::ChevronDown : kestrune_ui_kit::Icon::ChevronRight,
                                theme.text_muted);
    auto t = ui.layout(ui_toolkit::TextJob::simple(
        std::string(title), {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = theme.text}));
    p.text({head.min.x + 32, head.center().y - t->size.y / 2}, t);
    ui_toolkit::TextJob sj = ui_toolkit::TextJob::simple(std::string(summary), {.size = 12, .color = theme.text_muted});
    sj.wrap = false;
    sj.max_rows = 1;
    sj.wrap_width = std::max(head.width() - t->size.x - 64, 1.0f);
    auto s = ui.layout(sj);
    p.text({head.max.x - 12 - s->size.x, head.center().y - s->size.y / 2}, s);
    if (marked) p.circle({head.min.x + 40 + t->size.x, head.center().y}, 3, theme.accent_strong);
    ui.describe(r.id, ui_toolkit::AccessRole::Button, std::string(title), head);
    ui.describe(sid.with("summary"), ui_toolkit::AccessRole::Label, std::string(summary),
                Rect::from_min_size({head.max.x - 12 - s->size.x, head.center().y - s->size.y / 2}, s->size));
    if (open) {
        vorlinth_app_widgets::form_gap(ui, 8);
        const Rect avail = ui.available();
        const Rect used =
            ui.child({{avail.min.x + 12, avail.min.y}, {avail.max.x - 12, avail.max.y}}, sid.with("content"), content);
        ui.allocate({avail.width(), std::max(0.0f, used.max.y - avail.min.y)});
    }
}

std::string proxy_summary(const NewHostForm& form) {
    if (!form.proxy_enabled) return ui_text("사용 안 함");
    const std::string kind = form.proxy_kind == ProxyKind::Http ? "HTTP" : "SOCKS5";
    const std::string_view address = vorlinth_domain::trim_ws(form.proxy_address);
    if (address.empty()) return kind;
    std::string line = kind + " · " + std::string(address);
    if (!form.proxy_port.empty()) line += ":" + form.proxy_port;
    return line;
}

void jump_chain_editor(Ui& ui, NewHostForm& form, std::span<const NamedId> hosts) {
    const auto theme = fields_theme(ui);
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < form.jump_host_ids.size(); ++i) {
        const auto it =
            std::find_if(hosts.begin(), hosts.end(), [&](const NamedId& h) { return h.id == form.jump_host_ids[i]; });
        const std::string name = it == hosts.end() ? ui_text("(삭제된 호스트)") : it->name;
        const Rect avail = ui.available();
        const Rect row = ui.allocate({avail.width(), 30});
        auto g = ui.layout(
            ui_toolkit::TextJob::simple(std::to_string(i + 1) + ". " + name, {.size = 13, .color = theme.text}));
        ui.painter().text({row.min.x, row.center().y - g->size.y / 2}, g);
        const auto r = kestrune_ui_kit::icon_button(
            ui, Rect::from_min_size({row.max.x - 28, row.min.y + 1}, {28, 28}), ui.make_id("hop-remove").with(i), theme,
            kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Close), ui_text("체인에서 제거"), true);
        if (r.clicked) remove = i;
    }
    if (remove) form.jump_host_ids.erase(form.jump_host_ids.begin() + static_cast<std::ptrdiff_t>(*remove));
    std::vector<std::string> names;
    for (const auto& h : hosts)
        names.push_back(h.name);
    const std::string closed =
        ui_text(form.jump_host_ids.empty() ? "직접 연결 — 경유 호스트 추가…" : "경유 호스트 더 추가…");
    if (const auto chosen =
            vorlinth_app_widgets::form_dropdown(ui, ui.make_id("hop-add"), closed, names, ui.available().width()))
        form.jump_host_ids.push_back(hosts[*chosen].id);
}

void proxy_fields(Ui& ui, NewHostForm& form) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto colors = kestrune_ui_kit::to_kit_colors(palette);
    std::uint8_t code = form.proxy_enabled ? static_cast<std::uint8_t>(form.proxy_kind) + 1 : 0;
    const std::array<kestrune_ui_kit::choice::Option, 3> options = {{
        {0, ui_text("사용 안 함")},
        {1, "SOCKS5"},
        {2, "HTTP"},
    }};
    if (kestrune_ui_kit::choice::segmented_select(ui, colors, code, options)) {
        form.proxy_enabled = code != 0;
        if (code != 0) form.proxy_kind = static_cast<ProxyKind>(code - 1);
    }
    if (!form.proxy_enabled) return;
    const FormLayout layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "host-proxy");
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_row(ui, layout, ui_text("프록시 주소"), {},
                                   {.kind = ControlKind::Technical, .text = &form.proxy_address});
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_row(ui, layout, ui_text("포트"), {},
                                   {.kind = ControlKind::Technical, .text = &form.proxy_port});
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_row(ui, layout, ui_text("사용자 이름"), {},
                                   {.kind = ControlKind::Technical, .text = &form.proxy_username});
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_row(ui, layout, ui_text("비밀번호"), {},
                                   {.kind = ControlKind::Secret,
                                    .text = &form.proxy_password,
                                    .id = ui_toolkit::Id::from("vorlinth_host_proxy_password"),
                                    .show_text = ui_text("비밀번호 표시"),
                                    .hide_text = ui_text("비밀번호 숨기기")});
}

}  // namespace vorlinth_desktop::forms
