#include "vorlinth_desktop/settings/settings_window.hpp"

#include <string>
#include <vector>

#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/settings_open.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/periphery_dialogs.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

namespace settings = kestrune_ui_kit::settings;
using kestrune_ui_kit::Icon;

constexpr std::array<Icon, kSettingsPages.size()> kSettingsIcons{
    Icon::Eye, Icon::AppWindow, Icon::Lock, Icon::Terminal, Icon::Keyboard,
    Icon::Sync, Icon::Refresh, Icon::Bug, Icon::Info};

std::string settings_text(std::string_view key) {
    return std::string(vorlinth_i18n::translate_current(key));
}

// The window's colours from the palette's roles; the emphasis face is the
// "bold" family when the program has one.
settings::SettingsColors settings_colors(ui_toolkit::Context& ctx) {
    const kestrune_ui_kit::Palette p = kestrune_ui_kit::current_palette(ctx);
    const bool bold = ctx.text().fonts().families.contains("bold");
    return {.strong_font =
                [bold](float size) {
                    ui_toolkit::TextFormat format{.size = size, .weight = ui_toolkit::FontWeight::Bold};
                    if (bold) format.family = "bold";
                    return format;
                },
            .surface = p.bg_surface,
            .base = p.bg_inset,
            .hover = p.bg_hover,
            .surface_alt = p.border,
            .border = p.border_strong,
            .divider = p.separator,
            .text = p.text,
            .text_muted = p.text_muted,
            .text_faint = p.text_faint,
            .accent = p.accent,
            .accent_strong = p.accent_strong,
            .accent_tint = p.accent_soft,
            .on_accent = p.on_accent,
            .danger = p.danger,
            .success = p.success,
            .warning = p.warning,
            .dark = p.is_dark()};
}

// A page whose rows are not built yet: its id, faint, in the page column.
void settings_page_placeholder(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::size_t page) {
    const std::string_view id = page < kSettingsPages.size() ? kSettingsPages[page].id : "";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(
        std::string(id), {.family = ui_toolkit::monospace_family, .size = 12, .color = colors.text_faint}));
    ui.painter().text(ui.allocate({ui.available().width(), galley->size.y}).min, galley);
}

}  // namespace

void show_settings_window(DesktopApp& app, ui_toolkit::Ui& ui) {
    if (!app.settings_open) return;
    if (run_settings_page_dialogs(app, ui)) return;

    settings::WindowDescription d;
    d.id = ui_toolkit::Id::from("settings-window");
    const std::string title = settings_text("설정");
    const std::string subtitle = settings_text("고치면 바로 적용되고 다음에 켤 때도 유지됩니다");
    const std::string close = settings_text("닫기 (Esc)");
    d.texts = {title, subtitle, close};
    d.close_icon = kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Close);
    for (std::size_t i = 0; i < kSettingsPages.size(); ++i)
        d.pages.push_back({settings_text(kSettingsPages[i].label), kestrune_ui_kit::icon_callback(ui.ctx(), kSettingsIcons[i])});
    d.selected = app.settings_page;
    d.page_memory_id = ui_toolkit::Id::from("settings-content");
    d.grip_label = settings_text("창 크기 조절");

    settings::SettingsSearchTexts search{settings_text("설정 검색"), settings_text("검색어 지우기"),
                                         settings_text("검색 결과"),
                                         settings_text("\"{}\"와 일치하는 설정이 없습니다."), {}};
    for (const auto& page : d.pages)
        search.page_keywords.push_back(page.title);
    settings::BodyState body;
    body.colors = settings_colors(ui.ctx());
    body.search = &search;
    body.separator = kSettingsUpdatePage;
    body.page_top_margin = true;
    body.footer.done_label = settings_text("닫기");
    body.page_content = [&](ui_toolkit::Ui& page, std::size_t index) {
        settings_page_placeholder(page, body.colors, index);
    };
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const settings::OpenOutcome outcome = settings::open(ui, d, body, theme);
    if (outcome.page_request && *outcome.page_request < kSettingsPages.size())
        app.settings_page = static_cast<std::uint8_t>(*outcome.page_request);
    if (outcome.closed) {
        app.settings_open = false;
        app.save_prefs();
    }
}

}  // namespace vorlinth_desktop
