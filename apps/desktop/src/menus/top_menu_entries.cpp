// What each entry of the top menu shows and allows, read from the state of
// the frame.
#include <algorithm>
#include <array>
#include <string>

#include "vorlinth_desktop/menus/app_shortcuts.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/shell_layout.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

namespace vorlinth_desktop {
namespace {

// Indexed by the number of the terminal action, like the icons and shortcuts of the edit menu. Its
// size is also the bound that menu_command_label tests.
constexpr std::array<std::string_view, 7> kTerminalActionLabels = {
    "복사", "붙여넣기", "모두 선택", "검색…", "선택 내용 검색", "스니펫으로 등록", "맨 아래로"};

// Indexed by the stored terminal effect, 0 to 2, the same range that execute_menu_command accepts.
constexpr std::array<std::string_view, 3> kTerminalEffectLabels = {"꺼짐", "글로우", "브라운관"};

// Decides by what each action works on. Pasting needs a terminal that takes input, selecting all
// and searching only a terminal, and going to the bottom a view that is scrolled back. The default
// covers 0, 4 and 5, which need a selection.
bool terminal_action_enabled(const MenuView& view, std::uint64_t action) {
    if (!view.terminal) return false;
    switch (action) {
        case 1:
            return view.terminal_takes_input;
        case 2:
        case 3:
            return true;
        case 6:
            return view.terminal_scrolled_back;
        default:
            return view.terminal_has_selection;
    }
}

// Searches the list of hosts by id. A host that is no longer there gets a readable text, so the
// entry of its open tab does not turn blank.
std::string host_name(const DesktopApp& app, const Uuid& id) {
    for (const auto& host : app.vault_view.hosts)
        if (host.id == id) return host.name;
    return vorlinth_i18n::translate_current("호스트를 찾을 수 없습니다");
}

}  // namespace

std::vector<std::string> top_menu_titles() {
    std::vector<std::string> titles;
    // The order fixes which body opens under which title, since top_menu_contents switches on the
    // position. A title put in the middle shifts all bodies after it.
    for (std::string_view t : {"파일", "편집", "보기", "작업 공간", "모니터링", "도구", "연출", "도움말"})
        titles.push_back(vorlinth_i18n::translate_current(t));
    return titles;
}

std::string_view arrangement_label(std::size_t arrangement) {
    using vorlinth_desktop_prefs::workspace::Arrangement;
    // The table of names gives the number of arrangements, so the bound grows with it. A number
    // beyond gives an empty label and is never cast.
    if (arrangement >= vorlinth_domain::WireNames<Arrangement>::names.size()) return {};
    return vorlinth_workspace::arrangement_label(static_cast<Arrangement>(arrangement));
}

std::string_view scene_name(std::size_t scene) {
    const auto& names = vorlinth_desktop_prefs::workspace::scene_names;
    // Tested before the access: a scene number without a name gives an empty text.
    return scene < names.size() ? names[scene] : std::string_view{};
}

// Returns the text before translation; menu_command_label passes it on to the translator. The
// switch has no default, and a number that is no sort order, which a cast can produce, reaches the
// empty return at the end.
std::string_view host_sort_menu_label(vorlinth_desktop_prefs::HostSort sort) {
    using vorlinth_desktop_prefs::HostSort;
    switch (sort) {
        case HostSort::Newest:
            return "최신순";
        case HostSort::Oldest:
            return "오래된순";
        case HostSort::Az:
            return "이름 오름차순";
        case HostSort::Za:
            return "이름 내림차순";
        case HostSort::AddressAz:
            return "주소 오름차순";
        case HostSort::AddressZa:
            return "주소 내림차순";
        case HostSort::Manual:
            return "사용자 지정 순서";
    }
    return {};
}

// Keeps titles of up to 32 characters whole and cuts longer ones to 31 plus the dots, so the
// result never has more than 32. Forty ASCII letters give cut 31; thirty-three Hangul syllables of
// three bytes each give cut 93. Characters here are code points, so a sign built from several
// counts as several.
std::string split_entry_title(std::string_view title) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    std::size_t count = 0, cut = title.size();
    for (std::size_t i = 0; i < title.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are skipped, so only its first byte
        // is counted: the three bytes EA B0 80 count once.
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        // With 31 characters behind it, i is the first byte of the 32nd, which is where the dots
        // would go.
        if (count == 31) cut = i;
        ++count;
    }
    // A title of exactly 32 characters has set the cut too, but leaves here uncut.
    if (count <= 32) return std::string(title);
    return std::string(title.substr(0, cut)) + "…";
}

// Tells which form the details drawer takes. A narrow window always gets the overlay, a medium one
// only on the vaults tab: the same width can give true there and false on a session tab.
bool drawer_uses_overlay(const DesktopApp& app, float window_width) {
    const WidthClass width = width_class(window_width);
    return width == WidthClass::Narrow || (width == WidthClass::Medium && app.current_tab.is<DesktopTab::Vaults>());
}

// Only a wide window has the docked sidebar. The answer selects which of the two sidebar flags the
// check mark reads.
bool sidebar_is_docked(float window_width) {
    return width_class(window_width) == WidthClass::Wide;
}

// False while the palette or a modal dialog is open. show_menu_bar then disables the whole bar,
// whatever the single entries allow.
bool menu_bar_enabled(const DesktopApp& app) {
    return !app.palette_open && !app.any_modal_open();
}

// Makes the text from the current state. An index or id that no longer matches gives an empty text
// rather than a failed access. Names that come from data, such as session titles, hosts and saved
// configurations, are returned without translation.
std::string menu_command_label(const DesktopApp& app, const MenuCommand& c) {
    switch (c.tag) {
        case MenuTag::Separator:
            return {};
        case MenuTag::NewGroup:
            return vorlinth_i18n::translate_current("새 그룹…");
        case MenuTag::ImportHosts:
            return vorlinth_i18n::translate_current("호스트 가져오기…");
        case MenuTag::ExportHosts:
            return vorlinth_i18n::translate_current("호스트 내보내기…");
        case MenuTag::ImportKnownHosts:
            return vorlinth_i18n::translate_current("known_hosts 가져오기…");
        case MenuTag::CloseTab:
            return vorlinth_i18n::translate_current("탭 닫기");
        case MenuTag::Sidebar:
            return vorlinth_i18n::translate_current("사이드바");
        case MenuTag::Sftp:
            return "SFTP";
        case MenuTag::CardView:
            return vorlinth_i18n::translate_current("카드 보기");
        case MenuTag::ListView:
            return vorlinth_i18n::translate_current("목록 보기");
        case MenuTag::Sort:
            return vorlinth_i18n::translate_current(
                host_sort_menu_label(static_cast<vorlinth_desktop_prefs::HostSort>(c.value)));
        case MenuTag::LocalTerminal:
            return vorlinth_i18n::translate_current("로컬 터미널");
        case MenuTag::AdminTerminal:
            return vorlinth_i18n::translate_current("관리자 터미널");
        case MenuTag::Serial:
            return vorlinth_i18n::translate_current("시리얼");
        case MenuTag::ZoomIn:
            return vorlinth_i18n::translate_current("화면 배율 키우기");
        case MenuTag::ZoomOut:
            return vorlinth_i18n::translate_current("화면 배율 줄이기");
        case MenuTag::ZoomReset:
            return vorlinth_i18n::translate_current("화면 배율 100%");
        case MenuTag::SplitWithNewLocal:
            return vorlinth_i18n::translate_current("새 로컬 터미널과 화면 분할");
        case MenuTag::SplitWith:
            // The index was taken when the menu was built, so it is compared with the present
            // number of sessions before use.
            return c.value < app.session_registry.sessions.size()
                       ? split_entry_title(app.session_registry.sessions[c.value].title)
                       : std::string{};
        case MenuTag::Unsplit:
            return vorlinth_i18n::translate_current("화면 분할 해제");
        case MenuTag::OpenWorkspace:
            return vorlinth_i18n::translate_current("작업 공간 열기");
        case MenuTag::CreateWorkspace:
            return vorlinth_i18n::translate_current("작업 공간 만들기");
        case MenuTag::WorkspaceSettings:
            return vorlinth_i18n::translate_current("작업 공간 설정");
        case MenuTag::PauseAll:
            return vorlinth_i18n::translate_current("전체 일시 중지");
        case MenuTag::Arrangement:
            return std::string(arrangement_label(c.value));
        case MenuTag::SaveAsConfiguration:
            return vorlinth_i18n::translate_current("새 구성으로 저장");
        case MenuTag::ApplyConfiguration: {
            const auto& saved = app.workspace.settings.saved;
            // Looked up by id on each call, so a renamed configuration shows its new name at once.
            const auto found = std::ranges::find(saved, c.id, &workspace_records::SavedLayout::id);
            return found == saved.end() ? std::string{} : found->name;
        }
        case MenuTag::FleetOverview:
            return vorlinth_i18n::translate_current("전체 현황");
        case MenuTag::HostMonitor:
            return host_name(app, c.id);
        case MenuTag::TerminalAction:
            return c.value < kTerminalActionLabels.size()
                       ? vorlinth_i18n::translate_current(kTerminalActionLabels[c.value])
                       : std::string{};
        case MenuTag::Scene:
            return vorlinth_i18n::translate_current(scene_name(c.value));
        case MenuTag::OperationMode:
            return vorlinth_i18n::translate_current("작전 모드(전체 창)");
        case MenuTag::StartScreenSaver:
            return vorlinth_i18n::translate_current("화면 보호기 시작");
        case MenuTag::SceneColorBundle: {
            // The same list, in the same order, that choose_scene_color_bundle indexes: label and
            // effect agree because both ask scene_color_bundles.
            const auto bundles = scene_color_bundles(app.installed_scene_themes);
            return c.value < bundles.size() ? scene_bundle_label(bundles[c.value]) : std::string{};
        }
        case MenuTag::TerminalEffect:
            return c.value < kTerminalEffectLabels.size()
                       ? vorlinth_i18n::translate_current(kTerminalEffectLabels[c.value])
                       : std::string{};
        case MenuTag::GetColorBundles:
            return vorlinth_i18n::translate_current("마켓에서 색 묶음 받기…");
        case MenuTag::SoundEffects:
            return vorlinth_i18n::translate_current("효과음");
        case MenuTag::EventTriggers:
            return vorlinth_i18n::translate_current("이벤트 트리거…");
    }
    return {};
}

// Both rules must agree: the general one is asked for every command, and a terminal action then
// has to pass its own as well. Used twice for one click, when the entry is drawn and again before
// it runs.
bool menu_command_enabled(const DesktopApp& app, const MenuView& view, const MenuCommand& c) {
    if (!workspace_menu_action_enabled(app, c)) return false;
    // A terminal command also needs what it works on: a selection to copy,
    // input to paste into, history to leave.
    if (c.tag == MenuTag::TerminalAction) return terminal_action_enabled(view, c.value);
    return true;
}

// Three answers: true and false for entries with a state, no value for those that merely do
// something. It only reads, so it can be asked in every frame.
std::optional<bool> menu_command_checked(const DesktopApp& app, const MenuView& view, const MenuCommand& c) {
    switch (c.tag) {
        case MenuTag::Sidebar:
            // The two flags run in opposite directions: the docked sidebar stores that it is
            // collapsed, the overlay that it is open. Hence the negation on one side only.
            return sidebar_is_docked(view.window_width) ? !app.sidebar_collapsed : app.sidebar_overlay_open;
        case MenuTag::Sftp:
            return app.current_tab.is<DesktopTab::Sftp>();
        case MenuTag::CardView:
            return !app.vault_view.hosts_page.list_view;
        case MenuTag::ListView:
            return app.vault_view.hosts_page.list_view;
        case MenuTag::Sort:
            // Compared as numbers, so an unknown value simply matches nothing and needs no cast to
            // the enum.
            return static_cast<std::uint64_t>(app.vault_view.hosts_page.sort) == c.value;
        case MenuTag::SplitWith: {
            const auto* s = std::get_if<DesktopTab::Session>(&app.current_tab.value);
            const auto& split = app.terminal_split;
            if (!s || !split.active) return false;
            // The current session may be either half. With left 1, right 3 and the tab on 3, entry
            // 1 is checked; with the tab on 2, which is in neither half, no entry is.
            return (split.left == s->index && split.right == c.value) ||
                   (split.right == s->index && split.left == c.value);
        }
        case MenuTag::OpenWorkspace:
            return app.current_tab.is<DesktopTab::Workspace>();
        case MenuTag::PauseAll:
            return app.workspace.paused();
        case MenuTag::Arrangement:
            return static_cast<std::uint64_t>(app.workspace.settings.current.arrangement) == c.value;
        case MenuTag::ApplyConfiguration:
            // The active id alone is not enough: a saved configuration with that id must still
            // exist.
            return app.workspace.settings.active == c.id &&
                   std::ranges::any_of(app.workspace.settings.saved,
                                       [&](const auto& s) { return s.id == c.id; });
        case MenuTag::FleetOverview:
            return app.current_tab.is<DesktopTab::Vaults>() && app.vault_section == VaultSection::Monitoring;
        case MenuTag::HostMonitor:
            // The host has to match as well, as a monitor tab for another host may be in front.
            if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&app.current_tab.value)) return m->host == c.id;
            return false;
        case MenuTag::TerminalEffect:
            return static_cast<std::uint64_t>(app.session_registry.terminal.effect) == c.value;
        case MenuTag::SoundEffects:
            return app.session_registry.terminal.effect_sound;
        // The theme in force: a palette that names none shows the first.
        case MenuTag::SceneColorBundle: {
            const auto bundles = scene_color_bundles(app.installed_scene_themes);
            // Compared by id, not by position, so the mark stays on the right bundle when the list
            // changes.
            return c.value < bundles.size() && bundles[c.value].id == current_scene_theme(app).id;
        }
        // Commands without a state end here, and so does a new tag until it gets a case of its
        // own.
        default:
            return std::nullopt;
    }
}

}  // namespace vorlinth_desktop
