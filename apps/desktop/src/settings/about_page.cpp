// The about page, drawn by the settings window and the standalone dialog.
#include "vorlinth_desktop/settings/about_page.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_brand.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "vorlinth_desktop/app/assets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace kit_about = kestrune_ui_kit::settings;

namespace {

// Draws the about page from top to bottom each frame: wordmark, version, build, settings folder,
// home page, notices and privacy policy. Each row reports its own click, which is acted on at
// once, and a folder or page that fails to open is reported through the app's status. What must
// last between frames is kept outside the drawing code: the notices' open flag in SettingsUiState,
// and the logo texture, the copied mark and the measured height of the notices in the UI memory.
constexpr float kAboutNoticesMaxHeight = 260;
constexpr std::string_view kAboutRightsNotice = "© 2026 Kestrune. All rights reserved.";
// What the program carries inside itself: the icon set and the terminal
// font (the interface fonts are the system's, named in the notices).
constexpr std::string_view kAboutCredits = "Lucide icons (ISC) · JetBrains Mono (Apache-2.0)";

std::string about_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

bool about_date_is_valid(std::string_view date) {
    // The length is checked first, so the fixed positions read here and below all exist.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (std::isdigit(static_cast<unsigned char>(date[i])) == 0) return false;
    const int month = (date[5] - '0') * 10 + (date[6] - '0');
    const int day = (date[8] - '0') * 10 + (date[9] - '0');
    // The digit checks above guarantee four digits, so std::stoi cannot throw here.
    const int year = std::stoi(std::string(date.substr(0, 4)));
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // The calendar check refuses what the pattern lets through, such as month 13 or 30 February,
    // and accepts 29 February only in leap years.
    return ymd.ok();
}

void about_paragraph(ui_toolkit::Ui& ui, std::string text, ui_toolkit::Color color) {
    auto job = ui_toolkit::TextJob::simple(std::move(text), {.size = 12, .color = color});
    // The floor of 20 keeps the wrap width positive when the area is very narrow.
    job.wrap_width = std::max(20.0F, ui.available().width());
    auto galley = ui.layout(job);
    const ui_toolkit::Rect at = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(at.min, galley);
    // The text was moved into the job above, so it has to be read back from there.
    ui.describe(ui.make_id(job.sections.front().text), ui_toolkit::AccessRole::Label, job.sections.front().text, at);
}

// The notice document in its scroll area under the notices row.
void about_notices_area(ui_toolkit::Ui& ui, const kit_about::SettingsColors& colors) {
    const ui_toolkit::Id id = ui_toolkit::Id::from("vorlinth_settings_oss");
    // The scroll area needs the content's height before the content is laid out, so last frame's
    // measurement is used, or 260 the first time. Content 900 high then scrolls within an area of
    // 260, while content 120 high shrinks the area to 120 on the next frame.
    const float wanted = ui.memory().get_or<float>(id.with("content-height"), kAboutNoticesMaxHeight);
    const float width = ui.available().width();
    const ui_toolkit::Rect area = ui.allocate({width, std::min(wanted, kAboutNoticesMaxHeight)});
    float content_height = wanted;
    ui.scroll_area(id, area, {width, wanted}, 18, [&](ui_toolkit::Ui& content) {
        const float top = content.available().min.y;
        about_markdown_view(content, colors, about_notices_document());
        // The height is how far the top of the free space moved down while the document was drawn.
        content_height = content.available().min.y - top;
    });
    ui.memory().insert(id.with("content-height"), std::max(content_height, 20.0F));
}

// Opens an address of the maker's site; the opener's own error becomes the
// status.
void about_open_page(DesktopApp& app, std::string_view address) {
    if (const auto opened = app.periphery.services.system_ops->open(address); !opened)
        app.set_status(opened.error().message(), true);
}

}  // namespace

// Gives the first seven characters of the commit, a middle dot and the date, so a1b2c3d4e5 is
// shown as a1b2c3d. A commit that is too short or consists only of zeros, or a date that is not
// valid, gives an empty string, and show_about_page then leaves the build row out.
std::string about_build_text(std::string_view commit, std::string_view date) {
    if (commit.size() < 7 || commit.find_first_not_of('0') == std::string_view::npos) return {};
    if (!about_date_is_valid(date)) return {};
    return std::string(commit.substr(0, 7)) + " · " + std::string(date);
}

ui_toolkit::TextureId about_icon_texture(ui_toolkit::Context& ctx) {
    const ui_toolkit::Id id = ui_toolkit::Id::from("vorlinth-settings-about-icon");
    // The texture is kept in the context's memory, so the logo is loaded once and not again on
    // every frame.
    if (const auto* cached = ctx.memory().get<ui_toolkit::TextureId>(id)) return *cached;
    const ui_toolkit::TextureId texture = load_logo_texture(ctx, assets::app_logo);
    ctx.memory().insert(id, texture);
    return texture;
}

void about_markdown_view(ui_toolkit::Ui& ui, const kit_about::SettingsColors& colors, std::string_view markdown) {
    bool fenced = false;
    std::size_t start = 0;
    while (start <= markdown.size()) {
        // A last line without a newline makes find return npos, which the minimum turns into the
        // end of the text.
        const std::size_t end = std::min(markdown.find('\n', start), markdown.size());
        const std::string_view line = markdown.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("```")) {
            fenced = !fenced;
            continue;
        }
        // This comes before the other line tests, so inside a fence blank lines are kept and a
        // line starting with "- " is drawn as it stands.
        if (fenced) {
            about_paragraph(ui, std::string(line), colors.text_muted);
            continue;
        }
        // Only the document title is dropped here; "## " does not match "# ", because its second
        // character is another hash.
        if (line.empty() || line.starts_with("# ")) continue;
        if (line.starts_with("## ")) {
            ui.add_space(4);
            about_paragraph(ui, std::string(line.substr(3)), colors.text);
        } else if (line.starts_with("- ")) {
            about_paragraph(ui, std::string(line.substr(2)), colors.text_muted);
        } else {
            about_paragraph(ui, std::string(line), colors.text);
        }
        if (end == markdown.size()) break;
    }
}

void show_about_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state) {
    const kit_about::SettingsColors colors = settings_window_colors(ui.ctx());
    const auto open_hover = [](std::string_view korean) {
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 열기", about_page_text(korean));
    };

    const std::string_view product = kScreenSaverTitle;
    // The wordmark gets what is left of the product name after the length of its fixed start. The
    // minimum matters because substr throws when the position lies beyond the end.
    kestrune_ui_kit::paint_brand_wordmark(
        ui, colors, about_icon_texture(ui.ctx()), product.substr(std::min(product.size(), kestrune_ui_kit::brand_wordmark_start.size())),
        about_page_text("안전한 원격 작업을 위한 네이티브 SSH 클라이언트. SSH · SFTP · 포트 포워딩 · 시리얼을 한 창에서 다룹니다."));

    settings_item_version(ui, colors, about_page_text("버전"), kVersion, colors.text_muted);

    std::string commit;
    if (const auto build = vorlinth_diagnostics::desktop_build_info()) commit = build->build_commit;
    if (const std::string build_text = about_build_text(commit, kAboutBuildDate); !build_text.empty()) {
        // This refers to the value held in UI memory, so setting it below is still seen on later
        // frames.
        bool& copied = ui.memory().get_or<bool>(ui_toolkit::Id::from("settings-about-build-copied"), false);
        if (settings_item_about_build(ui, colors, about_page_text("빌드"), "", copied, build_text)) {
            ui.copy_text(build_text);
            copied = true;
        }
    }

    if (const auto folder = vorlinth_desktop_prefs::config_dir()) {
        const std::string shown = folder->string();
        if (settings_item_about_text(ui, colors, about_page_text("설정 폴더"), shown, kestrune_ui_kit::Icon::FolderOpen,
                                     open_hover("설정 폴더"))) {
            std::error_code ignored;
            // The folder may not exist yet, so it is created before it is opened. An error here is
            // ignored because a failed open sets the status anyway.
            std::filesystem::create_directories(*folder, ignored);
            if (!app.periphery.services.system_ops->open(folder->string()))
                app.set_status(about_page_text("설정 폴더를 열지 못했습니다."), true);
        }
    }

    if (settings_item_about_text(ui, colors, about_page_text("홈페이지"), site_base(), kestrune_ui_kit::Icon::ArrowUpRight,
                                 open_hover("홈페이지")))
        about_open_page(app, site_base());

    kit_about::section_title(ui, colors, about_page_text("법적 고지"));
    const std::string notices = about_page_text("오픈소스 고지");
    // The hover text and the arrow are chosen before the click is handled, so they change one
    // frame after the notices below open or close.
    const std::string notices_hover = vorlinth_i18n::translate_fmt(
        vorlinth_i18n::current_language(), state.about_notices_open ? "{0} 접기" : "{0} 보기", notices);
    if (settings_item_about_text(ui, colors, notices, kAboutCredits,
                                 state.about_notices_open ? kestrune_ui_kit::Icon::ChevronUp
                                                          : kestrune_ui_kit::Icon::ChevronDown,
                                 notices_hover))
        state.about_notices_open = !state.about_notices_open;
    if (state.about_notices_open) about_notices_area(ui, colors);

    if (settings_item_about_text(ui, colors, about_page_text("개인정보 처리방침"), "",
                                 kestrune_ui_kit::Icon::ArrowUpRight, open_hover("개인정보 처리방침")))
        about_open_page(app, site_base() + std::string(kAboutPrivacyPath));

    kit_about::note_line(ui, kAboutRightsNotice, colors.text_faint);
}

}  // namespace vorlinth_desktop
