// The command palette's entries: the application commands as the palette
// lists them.
#include "vorlinth_desktop/menus/command_palette_entries.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::CheckMark;
using vorlinth_app_widgets::AppIcon;

// One entry that is not a toggle, enabled; `label` is a catalogue key.
struct PaletteRow {
    std::string_view label;
    std::string_view keywords;
    std::string_view shortcut;
    AppCommand command;
    std::uint8_t argument;
    AppIcon icon;
};

class PaletteListBuilder {
public:
    explicit PaletteListBuilder(vorlinth_i18n::UiLanguage language) : language_(language) {}

    AppPaletteItem& add(const PaletteRow& row) {
        AppPaletteItem item;
        item.title = std::string(vorlinth_i18n::translate(language_, row.label));
        item.keywords = std::string(row.keywords);
        item.shortcut = std::string(row.shortcut);
        item.icon = std::to_underlying(row.icon);  // the kit keeps the byte; `None` is its 255
        item.command = {row.command, row.argument};
        return items_.emplace_back(std::move(item));
    }

    std::vector<AppPaletteItem> take() { return std::move(items_); }

private:
    vorlinth_i18n::UiLanguage language_;
    std::vector<AppPaletteItem> items_;
};

CheckMark check_mark(bool on) {
    return on ? CheckMark::Marked : CheckMark::Clear;
}

bool close_tab_enabled(const DesktopTab& tab) {
    return tab.is<DesktopTab::Sftp>() || tab.is<DesktopTab::Serial>() || tab.is<DesktopTab::Session>() ||
           tab.is<DesktopTab::NewTab>();
}

void add_tab_rows(PaletteListBuilder& list, const DesktopApp& app) {
    list.add({"새 호스트", "new host", "Ctrl+N", AppCommand::NewHost, 0, AppIcon::Plus});
    list.add({"새 탭(검색 · 최근 연결)", "new tab", "Ctrl+T", AppCommand::NewTab, 0, AppIcon::Terminal});
    list.add({"탭 닫기", "close tab", "Ctrl+W", AppCommand::CloseTab, 0, AppIcon::Close}).enabled =
        close_tab_enabled(app.current_tab);
    list.add({"다음 탭", "next tab", "Ctrl+Tab", AppCommand::NextTab, 0, AppIcon::ChevronRight});
    list.add({"이전 탭", "previous tab", "Ctrl+Shift+Tab", AppCommand::PreviousTab, 0, AppIcon::ChevronLeft});
    for (const auto& [section, icon, label] : kVaultSectionRows)
        list.add({label, "vault section", "", AppCommand::GoToSection, static_cast<std::uint8_t>(section), icon});
}

void add_library_rows(PaletteListBuilder& list, const DesktopApp& app) {
    // The product name, the same in every language.
    list.add({"SFTP", "sftp files", "", AppCommand::Sftp, 0, AppIcon::Convert}).title = "SFTP";
    list.add({"새 그룹", "new group", "", AppCommand::NewGroup, 0, AppIcon::FolderPlus});
    const auto add_to = [&](VaultSection section) { return static_cast<std::uint8_t>(section); };
    list.add({"새 자격 증명", "new identity key", "", AppCommand::GoToSectionImportKnownHosts,
              add_to(VaultSection::Keychain), AppIcon::Key});
    // A rule belongs to a host: none to pick without one.
    list.add({"새 규칙", "new port forwarding rule", "", AppCommand::GoToSectionImportKnownHosts,
              add_to(VaultSection::PortForwarding), AppIcon::Send})
        .enabled = !app.vault_view.hosts.empty();
    list.add({"새 스니펫", "new snippet", "", AppCommand::GoToSectionImportKnownHosts, add_to(VaultSection::Snippets),
              AppIcon::Snippet});
    list.add({"알려진 호스트 가져오기", "import known hosts", "", AppCommand::GoToSectionImportKnownHosts,
              add_to(VaultSection::KnownHosts), AppIcon::Download});
}

void add_window_rows(PaletteListBuilder& list, const DesktopApp& app) {
    list.add({"상세 드로어", "drawer", "Ctrl+Alt+B", AppCommand::DetailsDrawer, 0, AppIcon::PanelRight}).check =
        check_mark(app.drawer_open);
    list.add({"사이드바", "sidebar", "Ctrl+B", AppCommand::Sidebar, 0, AppIcon::PanelLeft}).check =
        check_mark(!app.sidebar_collapsed || app.sidebar_overlay_open);
    list.add({"설정", "settings", "Ctrl+,", AppCommand::Settings, 0, AppIcon::Settings});
    list.add({"단축키 도움말", "help shortcuts", "F1", AppCommand::ShortcutHelp, 0, AppIcon::Keyboard});
    list.add({"업데이트 확인", "update", "", AppCommand::CheckForUpdates, 0, AppIcon::SyncAlt});
    list.add({"자동 업데이트 확인 켜기/끄기 (하루 한 번)", "auto update", "", AppCommand::AutoUpdateCheck, 0,
              AppIcon::None})
        .check = check_mark(app.update_settings.auto_check);
    list.add({"VORLINTH 정보", "about version", "", AppCommand::About, 0, AppIcon::Info});
    // The chord as the user typed it in the settings.
    list.add({"지금 잠금", "lock", "", AppCommand::LockNow, 0, AppIcon::Lock}).shortcut =
        app.session_registry.terminal.lock_shortcut;
    list.add({"해커 관제", "hacker deck matrix", "", AppCommand::SceneInWorkspace, 0, AppIcon::GridView});
    list.add({"글자 비 화면 보호기", "hacker matrix screensaver rain", "Ctrl+Shift+M", AppCommand::ScreenSaver, 0,
              AppIcon::Terminal});
    // Without announcements there is nothing to show: no entry at all.
    if (app.update_settings.announcements)
        list.add({"공지사항 보기", "announcements notices", "", AppCommand::Notices, 0, AppIcon::Bell});
    list.add({"테마 전환", "theme dark light", "", AppCommand::SwitchTheme, 0, AppIcon::Moon});
    list.add({"화면 배율 키우기", "zoom in", "Ctrl+=", AppCommand::ZoomIn, 0, AppIcon::None});
    list.add({"화면 배율 줄이기", "zoom out", "Ctrl+-", AppCommand::ZoomOut, 0, AppIcon::None});
    list.add({"화면 배율 100%", "zoom reset", "Ctrl+0", AppCommand::ZoomReset, 0, AppIcon::None});
    list.add({"끝내기", "quit exit", "Ctrl+Q", AppCommand::Quit, 0, AppIcon::LogOut});
}

}  // namespace

std::vector<AppPaletteItem> command_palette_entries(const DesktopApp& app) {
    PaletteListBuilder list(vorlinth_i18n::current_language());
    add_tab_rows(list, app);
    add_library_rows(list, app);
    add_window_rows(list, app);
    return list.take();
}

kestrune_ui_kit::PaletteTexts command_palette_texts() {
    const auto language = vorlinth_i18n::current_language();
    const auto t = [&](std::string_view key) { return std::string(vorlinth_i18n::translate(language, key)); };
    return {.title = t("명령 팔레트"),
            .placeholder = t("명령 검색…"),
            .empty = t("결과 없음"),
            .hint_move = t("목록 이동"),
            .hint_run = t("실행"),
            .hint_close = t("닫기"),
            .initials_search = language == vorlinth_i18n::UiLanguage::Ko};
}

void show_command_palette(DesktopApp& app, ui_toolkit::Ui& ui) {
    auto& state = app.palette_state;
    if (app.palette_open && !state.open) {
        state.open_palette();
    } else if (!app.palette_open && state.open) {
        state.close();
    }
    if (!state.open) return;
    const std::vector<AppPaletteItem> items = command_palette_entries(app);
    ui_toolkit::Context& ctx = ui.ctx();
    const kestrune_ui_kit::IconPainter icons = [&ctx](ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                                                      std::uint8_t icon, ui_toolkit::Color color) {
        vorlinth_app_widgets::paint_app_icon(ctx, painter, rect, static_cast<AppIcon>(icon), color);
    };
    const auto colors = kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::current_palette(ctx));
    const auto chosen = kestrune_ui_kit::palette::show(state, ui, std::span<const AppPaletteItem>(items), colors,
                                                       command_palette_texts(), icons);
    app.palette_open = state.open;
    if (chosen) app.run_app_command(ui, chosen->command, chosen->value);
}

}  // namespace vorlinth_desktop
