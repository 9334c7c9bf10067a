// The title bar's right-hand group, laid out from the right edge inwards.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/quick_target.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/menus/app_commands.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/shell/caption_button.hpp"
#include "vorlinth_desktop/shell/notices_button.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Where the header search remembers its field's id, for the frames that
// ask whether it has the focus.
const ui_toolkit::Id kHeaderSearchFieldId = ui_toolkit::Id::from("header-search-field-id");

constexpr float kControlSize = 34;
constexpr float kControlGap = 6;

// Items placed from the right edge of the row towards the left, each
// centred vertically on the row.
struct TitleRowRtl {
    ui_toolkit::Rect row;
    float right;

    ui_toolkit::Rect take(float width, float height) {
        const float cy = row.center().y;
        const ui_toolkit::Rect r{{right - width, cy - height / 2}, {right, cy + height / 2}};
        right -= width;
        return r;
    }
    void space(float points) { right -= points; }
};

// The toolbar's divider: a short vertical hairline between groups.
void title_divider(ui_toolkit::Ui& ui, TitleRowRtl& rtl, ui_toolkit::Color color) {
    rtl.space(4);
    const ui_toolkit::Rect r = rtl.take(1, 20);
    const float ppp = std::max(ui.pixels_per_point(), 1e-3f);
    const float x = (std::round(r.min.x * ppp) + 0.5f) / ppp;
    ui.painter().line({x, r.min.y}, {x, r.max.y}, {.width = 1 / ppp, .color = color});
    rtl.space(4);
}

bool title_icon_button(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, TitleRowRtl& rtl,
                       kestrune_ui_kit::Icon icon, std::string_view key, bool selected) {
    const std::string tip = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), key));
    const ui_toolkit::Rect r = rtl.take(kControlSize, kControlSize);
    if (selected) ui.painter().rect(r, 6, theme.accent_soft);
    const ui_toolkit::Id id = ui.make_id("title-control").with(key);
    const auto response =
        kestrune_ui_kit::icon_button(ui, r, id, theme, kestrune_ui_kit::icon_callback(ui.ctx(), icon), tip, true);
    return response.clicked;
}

// A rectangle with square left corners and its right ones rounded by
// `radius`, as one closed outline.
std::vector<ui_toolkit::Vec2> right_rounded_outline(ui_toolkit::Rect r, float radius) {
    constexpr int kArcSteps = 6;
    constexpr float kQuarter = 1.5707964f;
    std::vector<ui_toolkit::Vec2> points{r.min};
    const ui_toolkit::Vec2 top{r.max.x - radius, r.min.y + radius};
    const ui_toolkit::Vec2 bottom{r.max.x - radius, r.max.y - radius};
    for (int i = 0; i <= kArcSteps; ++i) {
        const float a = -kQuarter + kQuarter * static_cast<float>(i) / kArcSteps;
        points.push_back({top.x + radius * std::cos(a), top.y + radius * std::sin(a)});
    }
    for (int i = 0; i <= kArcSteps; ++i) {
        const float a = kQuarter * static_cast<float>(i) / kArcSteps;
        points.push_back({bottom.x + radius * std::cos(a), bottom.y + radius * std::sin(a)});
    }
    points.push_back({r.min.x, r.max.y});
    return points;
}

// The connect button joined to the search field on its left: clickable
// only while the search reads as a connection target, which it then puts
// into a new host.
void title_connect_button(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::Palette& palette,
                          const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect rect, bool search_focused) {
    const auto language = vorlinth_i18n::current_language();
    const auto target = vorlinth_app_widgets::parse_quick_target(app.header_search);
    const ui_toolkit::Id id = ui.make_id("title-connect");
    const auto response =
        ui.interact(rect, id, target ? ui_toolkit::Sense::focusable() : ui_toolkit::Sense::hover_only());
    const bool activated = target && (response.clicked || kestrune_ui_kit::focus::take_activation(ui, response));
    auto painter = ui.painter();
    const float hairline = 1 / std::max(ui.pixels_per_point(), 1e-3f);
    if (search_focused) {
        const ui_toolkit::Rect halo{{rect.min.x, rect.min.y - 3}, {rect.max.x + 3, rect.max.y + 3}};
        painter.path(right_rounded_outline(halo, 9), true, palette.accent.faded(0.15f), {});
    }
    ui_toolkit::Color fill = palette.bg_inset, border = search_focused ? palette.accent : palette.border_strong,
                      ink = palette.text_muted;
    if (target) {
        fill = kestrune_ui_kit::button_colors(theme, kestrune_ui_kit::ButtonKind::Primary, true, response.hovered,
                                              response.pressed)
                   .fill;
        border = palette.accent_strong;
        ink = palette.on_accent;
    }
    painter.path(right_rounded_outline(rect, 6), true, fill, {.width = hairline, .color = border});
    auto label = ui.layout(ui_toolkit::TextJob::simple(std::string(vorlinth_i18n::translate(language, "연결")),
                                                       {.size = 13, .color = ink}));
    painter.text({rect.center().x - label->size.x / 2, rect.center().y - label->size.y / 2}, label);
    ui.describe(id, ui_toolkit::AccessRole::Button, std::string(vorlinth_i18n::translate(language, "연결")), rect);
    if (!target) ui.mark_access_disabled(id);
    kestrune_ui_kit::hover_tooltip(
        ui, response, theme,
        std::string(vorlinth_i18n::translate(language, "검색창의 user@host:port 로 새 호스트를 미리 채웁니다")));
    if (activated) open_new_host_from_target(app, *target);
}

// The header's host search with the connect button joined to its right.
void title_search(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::Palette& palette,
                  const kestrune_ui_kit::WidgetTheme& theme, TitleRowRtl& rtl, float left) {
    const auto language = vorlinth_i18n::current_language();
    const std::string connect = std::string(vorlinth_i18n::translate(language, "연결"));
    const float connect_w = ui.layout(ui_toolkit::TextJob::simple(connect, {.size = 13}))->size.x + 24;
    // A narrow bar keeps the field at its least width rather than losing it.
    const float free = rtl.right - left - 24 - connect_w - kControlGap;
    const float field_w = std::clamp(free, 160.0f, 360.0f);
    rtl.space(std::round(std::max((free - field_w) / 2 + kControlGap, 0.0f) * 32) / 32);

    const ui_toolkit::Id field_id = ui.make_id("header-search");
    const bool focused = header_search_focused(ui);
    title_connect_button(ui, app, palette, theme, rtl.take(connect_w, kControlSize), focused);

    const ui_toolkit::Rect field_rect = rtl.take(field_w, kControlSize);
    const std::string before = app.header_search;
    ui.scope(ui.make_id("header-search-scope"), field_rect, ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
        kestrune_ui_kit::TextField field{
            .text = app.header_search,
            .kind = kestrune_ui_kit::field_kind::Search{.clear_tooltip = std::string(
                                                            vorlinth_i18n::translate(language, "검색어 지우기"))},
            .id = field_id,
            .hint = std::string(vorlinth_i18n::translate(language, "호스트 검색")),
            .width_mode = kestrune_ui_kit::WidthMode::Exact,
            .width = field_w,
            .height = kControlSize,
            .joined_right = true,
        };
        kestrune_ui_kit::field::text_edit(inner, std::move(field), theme);
    });
    ui.memory().insert(kHeaderSearchFieldId, field_id.value());
    if (ui.has_focus(field_id) && ui.consume_key({}, ui_toolkit::Key::Escape)) app.header_search.clear();
    // Enter on a text that reads as a target is the connect button's click,
    // unless it is a bare name that still finds hosts: that is a search.
    if (ui.has_focus(field_id)) {
        const auto target = vorlinth_app_widgets::parse_quick_target(app.header_search);
        const bool connects = target && (target->user || target->port || app.vault_view.hosts.empty());
        if (connects && ui.consume_key({}, ui_toolkit::Key::Enter)) {
            ui.surrender_focus(field_id);
            // (It empties the search and reloads the list itself.)
            open_new_host_from_target(app, *target);
            return;
        }
    }
    // The field shows the key at once; the hosts list follows when the
    // key's narrowing has ended.
    if (app.header_search != before) app.vault_view.search = app.header_search;
    app.keep_vault_search(ui);
}

}  // namespace

void open_new_host_from_target(DesktopApp& app, const vorlinth_app_widgets::QuickTarget& target) {
    // The text was a target, not a search: left in the field it would
    // filter the new host out of the list it is saved to (and out of the
    // selection that "저장 후 접속" opens).
    app.header_search.clear();
    if (!app.vault_view.search.empty()) {
        app.vault_view.search.clear();
        app.refresh_vault_view();
    }
    open_quick_connect(app, target);
    app.current_tab = DesktopTab{DesktopTab::Vaults{}};
    app.vault_section = VaultSection::Hosts;
}

float caption_buttons(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::WidgetTheme& theme,
                      ui_toolkit::Rect row, float right) {
    const auto language = vorlinth_i18n::current_language();
    const bool maximized = ui.viewport().maximized;
    TitleRowRtl rtl{row, right};
    auto one = [&](kestrune_ui_kit::Icon icon, std::string_view key, bool danger) {
        const ui_toolkit::Rect slot = rtl.take(46, 34);
        bool clicked = false;
        // The buttons reach over the bar's margins: no clip of their own.
        ui.scope(ui.make_id("caption-slot").with(key), slot, ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
            clicked = caption_button(inner, theme, icon, std::string(vorlinth_i18n::translate(language, key)), danger)
                          .clicked;
        });
        return clicked;
    };
    // Closing the window ends the program: it asks first, as Ctrl+Q does.
    if (one(kestrune_ui_kit::Icon::WinClose, "닫기", true)) request_quit(app, ui);
    const bool toggle = maximized ? one(kestrune_ui_kit::Icon::WinRestore, "이전 크기로", false)
                                  : one(kestrune_ui_kit::Icon::WinMaximize, "최대화", false);
    if (toggle) ui.send(ui_toolkit::command::Maximized{.on = !maximized});
    if (one(kestrune_ui_kit::Icon::WinMinimize, "최소화", false)) ui.send(ui_toolkit::command::Minimized{});
    return rtl.right;
}

void title_bar_controls(ui_toolkit::Ui& ui, DesktopApp& app, TitleBarRequests& requests, ui_toolkit::Rect row,
                        float left) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    // The caption buttons reach the window's right edge, over the margin.
    TitleRowRtl rtl{row, caption_buttons(ui, app, theme, row, row.max.x + kTitleBarMarginX)};
    title_divider(ui, rtl, palette.separator);

    if (title_icon_button(ui, theme, rtl, kestrune_ui_kit::Icon::Settings, "설정 (Ctrl+,)", false))
        requests.open_settings = true;
    rtl.space(kControlGap);
    const bool dark = palette.is_dark();
    if (title_icon_button(ui, theme, rtl, dark ? kestrune_ui_kit::Icon::Sun : kestrune_ui_kit::Icon::Moon, "테마 전환",
                          false))
        app.theme = dark ? vorlinth_desktop_prefs::ThemeMode::Light : vorlinth_desktop_prefs::ThemeMode::Dark;
    if (requests.announcements_enabled) {
        rtl.space(kControlGap);
        const ui_toolkit::Rect bell = rtl.take(kControlSize, kControlSize);
        ui.scope(ui.make_id("title-notices"), bell, ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
            if (notices_button(inner, requests.unread_notices, requests.any_unread, palette.bg_panel).clicked)
                requests.open_notices = true;
        });
    }
    title_divider(ui, rtl, palette.separator);

    const WidthClass width = width_class(ui.screen_rect().width());
    const bool vaults = app.current_tab.is<DesktopTab::Vaults>();
    const bool overlay_drawer = width == WidthClass::Narrow || (width == WidthClass::Medium && vaults);
    if (title_icon_button(ui, theme, rtl, kestrune_ui_kit::Icon::PanelRight, "상세 드로어 (Ctrl+Alt+B)",
                          overlay_drawer ? app.aux_overlay_open : app.drawer_open))
        toggle_details_drawer(app, width);
    rtl.space(kControlGap);
    const bool wide = width == WidthClass::Wide;
    if (title_icon_button(ui, theme, rtl, kestrune_ui_kit::Icon::PanelLeft, "사이드바 (Ctrl+B)",
                          wide ? !app.sidebar_collapsed : app.sidebar_overlay_open))
        toggle_sidebar(app, width);
    title_search(ui, app, palette, theme, rtl, left);
}

bool header_search_focused(ui_toolkit::Ui& ui) {
    const std::uint64_t* field = ui.memory().get<std::uint64_t>(kHeaderSearchFieldId);
    return field && ui.focused() && ui.focused()->value() == *field;
}

}  // namespace vorlinth_desktop
