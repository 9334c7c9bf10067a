// The top menu as a person uses it: titles that open menus only while no
// dialog or palette is up, entries greyed by page and limits, and what a
// click hands to the frame.
#include "vorlinth_desktop/menus/top_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_themes.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "vorlinth_workspace/tool_panel_rows.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessNode;
using ui_toolkit::AccessRole;

// An app with a data file, its menu bar in a bar of its own across a
// 1280-point window.
struct TopMenuBench {
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-top-menu"};
    ui_toolkit::testing::Harness h;
    // Needs data, which is declared above it and so already exists. Members are destroyed in
    // reverse, so the app goes before the folders and the harness.
    std::unique_ptr<DesktopApp> app =
        testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"));
    // The last frame's output, which the lookups below read. Each frame() replaces it, so a
    // pointer from node() must not be used after the next frame.
    ui_toolkit::FrameOutput out{};
    std::vector<std::uint8_t> sounds;

    explicit TopMenuBench(float width = 1280) {
        h.viewport.inner_size = {width, 800};
        // The hook records sample numbers in place of playing them. It is set before the first
        // frame and holds this bench's address, so the bench must stay where it was built.
        set_menu_sound_hook(h.ctx, [this](std::uint8_t n) { sounds.push_back(n); });
        frame();
    }
    void frame() {
        // Only the menu bar is drawn, not the whole app. Nothing here carries out queued commands,
        // so they stay in the queue for queued() to read, and tests that need the workspace tab's
        // first frame call ensure_workspace themselves.
        out = h.frame([&](ui_toolkit::Ui& ui) { show_menu_bar(*app, ui, false); });
    }
    const AccessNode* node(AccessRole role, std::string_view label) const {
        for (const auto& n : out.access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    void click_at(ui_toolkit::Vec2 p) {
        // The bar is drawn once with the pointer already on the spot, so the click lands on an
        // item that has seen the hover.
        h.move(p);
        frame();
        h.click(p);
        frame();
    }
    // Opens the menu with this title; whether any entry showed.
    bool open(std::string_view title) {
        const AccessNode* t = node(AccessRole::Menu, title);
        if (!t) return false;
        // The centre is worked out before click_at draws, because the frame replaces the output
        // that t points into.
        click_at(t->rect.center());
        frame();  // a popup takes its width from the frame before
        return !entries().empty();
    }
    std::vector<AccessNode> entries() const {
        std::vector<AccessNode> found;
        // Takes the rows of the open menu and of an open submenu alike, as copies that stay usable
        // after later frames. An empty result is how the tests recognise a closed menu.
        for (const auto& n : out.access)
            if (n.role == AccessRole::MenuItem) found.push_back(n);
        return found;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> found;
        for (const auto& n : entries())
            found.push_back(n.label);
        return found;
    }
    bool enabled(std::string_view label) const {
        const AccessNode* n = node(AccessRole::MenuItem, label);
        // A label that is not listed records a failure here and then counts as disabled. Without
        // this, EXPECT_FALSE(enabled(...)) would pass for an entry that had vanished.
        EXPECT_NE(n, nullptr) << label;
        return n && n->enabled;
    }
    // Clicks an entry of the open menu (or of its open submenu).
    void choose(std::string_view label) {
        const AccessNode* n = node(AccessRole::MenuItem, label);
        ASSERT_NE(n, nullptr) << label;
        click_at(n->rect.center());
        // One more frame, so that the output shows the menu as the choice left it, closed for
        // example.
        frame();
    }
    // Hovers a submenu row so that its submenu opens.
    void hover(std::string_view label) {
        const AccessNode* n = node(AccessRole::MenuItem, label);
        ASSERT_NE(n, nullptr) << label;
        // Moves without clicking; the first frame sees the pointer on the row and the second gives
        // the submenu time to appear.
        h.move(n->rect.center());
        frame();
        frame();
    }
    std::vector<std::pair<AppCommand, std::uint8_t>> queued() const {
        std::vector<std::pair<AppCommand, std::uint8_t>> found;
        // Turns the queue into plain pairs that can be compared in one check. Reading does not
        // empty it, so choices made on one bench add up.
        for (const auto& q : app->queued_app_commands)
            found.emplace_back(q.command, q.value);
        return found;
    }
};

using TopMenuQueue = std::vector<std::pair<AppCommand, std::uint8_t>>;

TEST(TopMenu, NoMenuOpensWhileADialogOrThePaletteIsOpen) {
    TopMenuBench b;
    const std::vector<std::function<void(DesktopApp&, bool)>> blockers = {
        [](DesktopApp& a, bool on) { a.palette_open = on; },
        [](DesktopApp& a, bool on) { a.settings_open = on; },
        [](DesktopApp& a, bool on) { a.help_open = on; },
        [](DesktopApp& a, bool on) { a.new_host_form_open = on; },
    };
    // Each blocker is switched on alone and off again before the next, so a failure points to one
    // flag by its index.
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        blockers[i](*b.app, true);
        b.frame();
        EXPECT_FALSE(b.open("파일")) << i;
        // F10 is the keyboard's way into the menu bar and must be held back in the same way as a
        // click on a title.
        b.h.key(ui_toolkit::Key::F10);
        b.frame();
        b.frame();
        EXPECT_TRUE(b.entries().empty()) << "F10 opens nothing either: " << i;
        blockers[i](*b.app, false);
        b.frame();
    }
    // Also the counter-check for the loop: with the blockers off the same title does open, so the
    // failures to open above were due to them.
    ASSERT_TRUE(b.open("파일"));
    // A menu that was open closes when the palette comes up.
    b.app->palette_open = true;
    b.frame();
    b.frame();
    EXPECT_TRUE(b.entries().empty());
    b.app->palette_open = false;
    b.frame();
    b.frame();
    EXPECT_TRUE(b.entries().empty()) << "and stays closed once the palette is gone";
}

// The eight titles in the interface's language, under the bar's id.
TEST(TopMenu, TitlesInTheInterfaceLanguageUnderTheBarsId) {
    struct TopMenuLanguage {
        explicit TopMenuLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
        // The interface language is shared by the whole process, so the destructor puts Korean
        // back even when a check fails. The Korean titles expected just after the block, and in
        // the other tests, depend on it.
        ~TopMenuLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    };
    {
        const TopMenuLanguage english(vorlinth_i18n::UiLanguage::En);
        EXPECT_EQ(top_menu_titles(), (std::vector<std::string>{"File", "Edit", "View", "Workspace", "Monitoring",
                                                               "Tools", "Effects", "Help"}));
    }
    EXPECT_EQ(top_menu_titles(),
              (std::vector<std::string>{"파일", "편집", "보기", "작업 공간", "모니터링", "도구", "연출", "도움말"}));
    TopMenuBench b;
    ASSERT_TRUE(b.open("파일"));
    // Looks the bar up by its id and expects index 0, the place of "파일" in the list above.
    EXPECT_EQ(kestrune_ui_kit::menu::highlighted_title(b.h.ctx, ui_toolkit::Id::from("ssh-menu-bar")), 0u);
}

TEST(TopMenu, FileMenuRowsSeparatorsAndQuit) {
    TopMenuBench b;
    ASSERT_TRUE(b.open("파일"));
    EXPECT_EQ(b.labels(), (std::vector<std::string>{"새 호스트", "새 탭", "새 그룹…", "호스트 가져오기…",
                                                    "호스트 내보내기…", "known_hosts 가져오기…", "탭 닫기", "끝내기"}));
    // Rows are 26 points high; a separator adds a 7-point row between groups.
    const auto rows = b.entries();
    EXPECT_FLOAT_EQ(rows[0].rect.height(), 26);
    // Rows of one group touch. The gaps fall after rows 2, 5 and 6, which makes groups of 3, 3, 1
    // and 1: if row 2 ends at y = 100, row 3 starts at 107.
    EXPECT_FLOAT_EQ(rows[1].rect.min.y, rows[0].rect.max.y);
    EXPECT_FLOAT_EQ(rows[3].rect.min.y - rows[2].rect.max.y, 7);
    EXPECT_FLOAT_EQ(rows[6].rect.min.y - rows[5].rect.max.y, 7);
    EXPECT_FLOAT_EQ(rows[7].rect.min.y - rows[6].rect.max.y, 7);
    EXPECT_GE(rows[0].rect.width(), 280) << "the top menu's least width";
    // No host yet: export is greyed; the vault tab has no tab to close.
    EXPECT_FALSE(b.enabled("호스트 내보내기…"));
    EXPECT_FALSE(b.enabled("탭 닫기"));
    EXPECT_TRUE(b.enabled("호스트 가져오기…"));

    b.choose("끝내기");
    // The menu only queues the command; quitting itself is left to whoever empties the queue. The
    // 0 is the argument of a command that needs none.
    EXPECT_EQ(b.queued(), (TopMenuQueue{{AppCommand::Quit, 0}}));
    EXPECT_TRUE(b.entries().empty()) << "a chosen entry closes the menu";
}

TEST(TopMenu, DirectEntriesAndCommandsQueueTheirApplicationCommands) {
    struct Case {
        std::string_view title;
        std::string_view entry;
        TopMenuQueue queued;
    };
    // The second number is 0 except for GoToSection, which carries the section to show. The title
    // is needed as well as the entry, because each case opens that menu first.
    const Case cases[] = {
        {"파일", "새 호스트", {{AppCommand::NewHost, 0}}},
        {"파일", "새 탭", {{AppCommand::NewTab, 0}}},
        {"파일", "새 그룹…", {{AppCommand::NewGroup, 0}}},
        {"파일", "known_hosts 가져오기…", {{AppCommand::ImportKnownHosts, 0}}},
        {"보기", "사이드바", {{AppCommand::Sidebar, 0}}},
        {"보기", "상세 드로어", {{AppCommand::DetailsDrawer, 0}}},
        {"보기", "SFTP", {{AppCommand::Sftp, 0}}},
        {"보기", "화면 배율 키우기", {{AppCommand::ZoomIn, 0}}},
        {"보기", "화면 배율 줄이기", {{AppCommand::ZoomOut, 0}}},
        {"보기", "화면 배율 100%", {{AppCommand::ZoomReset, 0}}},
        {"도구", "이벤트 트리거…", {{AppCommand::GoToSection, static_cast<std::uint8_t>(VaultSection::Triggers)}}},
        {"도구", "업데이트 확인…", {{AppCommand::CheckForUpdates, 0}}},
        {"도구", "설정…", {{AppCommand::Settings, 0}}},
        {"연출", "화면 보호기 시작", {{AppCommand::ScreenSaver, 0}}},
        {"도움말", "단축키", {{AppCommand::ShortcutHelp, 0}}},
        {"도움말", "정보", {{AppCommand::About, 0}}},
    };
    for (const auto& c : cases) {
        // A new bench for each case, so the queue holds this one command and nothing from the case
        // before.
        TopMenuBench b;
        ASSERT_TRUE(b.open(c.title)) << c.title;
        b.choose(c.entry);
        EXPECT_EQ(b.queued(), c.queued) << c.entry;
    }
    TopMenuBench b;
    ASSERT_TRUE(b.open("도구"));
    // The palette entry sets its flag directly and does not pass through the queue, so it cannot
    // be a row of the table above.
    b.choose("명령 팔레트");
    EXPECT_TRUE(b.app->palette_open);
    EXPECT_TRUE(b.queued().empty());
}

TEST(TopMenu, SubmenuEntriesReachTheirTargets) {
    TopMenuBench b;
    ASSERT_TRUE(b.open("보기"));
    b.hover("볼트");
    const AccessNode* keychain = b.node(AccessRole::MenuItem, "키체인");
    ASSERT_NE(keychain, nullptr) << "the vault submenu opened";
    EXPECT_GE(keychain->rect.width(), 220);
    const AccessNode* hosts = b.node(AccessRole::MenuItem, "호스트");
    ASSERT_NE(hosts, nullptr);
    // selected is optional: a tickable entry holds true or false. Comparing with a full optional
    // makes an entry without any tick state fail too.
    EXPECT_EQ(hosts->selected, std::optional<bool>(true)) << "the vault tab shows the hosts";
    b.choose("키체인");
    EXPECT_EQ(b.queued(), (TopMenuQueue{{AppCommand::GoToSection, static_cast<std::uint8_t>(VaultSection::Keychain)}}));

    // The sort submenu names the two name orders its own way and sets the
    // order itself.
    TopMenuBench s;
    ASSERT_TRUE(s.open("보기"));
    s.hover("정렬");
    EXPECT_NE(s.node(AccessRole::MenuItem, "이름 오름차순"), nullptr);
    EXPECT_NE(s.node(AccessRole::MenuItem, "이름 내림차순"), nullptr);
    // Sorting is written to the hosts page during the choice, so the queue must stay empty, unlike
    // for the section chosen above.
    s.choose("주소 내림차순");
    EXPECT_EQ(s.app->vault_view.hosts_page.sort, vorlinth_desktop_prefs::HostSort::AddressZa);
    EXPECT_TRUE(s.queued().empty());
}

TEST(TopMenu, EnablingFollowsThePageTheZoomLimitsAndTheLock) {
    TopMenuBench b;
    const MenuView view{};
    // Asks the enabling rule directly, without drawing. It reads the app as it is at the call, so
    // each change below counts at once.
    auto on = [&](MenuTag tag) { return menu_command_enabled(*b.app, view, {.tag = tag}); };
    struct TabCase {
        DesktopTab tab;
        bool close;
    };
    const TabCase tabs[] = {
        {DesktopTab{DesktopTab::Vaults{}}, false},      {DesktopTab{DesktopTab::Workspace{}}, false},
        {DesktopTab{DesktopTab::HostMonitor{}}, false}, {DesktopTab{DesktopTab::Sftp{}}, true},
        {DesktopTab{DesktopTab::Serial{}}, true},       {DesktopTab{DesktopTab::Session{0}}, true},
        {DesktopTab{DesktopTab::NewTab{}}, true},
    };
    for (const auto& t : tabs) {
        // Close is refused on the vault, workspace and host monitor tabs, the same three for which
        // the command palette disables its entry.
        b.app->current_tab = t.tab;
        EXPECT_EQ(on(MenuTag::CloseTab), t.close) << t.tab.value.index();
    }
    // The host view group only on the vault tab's hosts page.
    b.app->current_tab = DesktopTab{};
    // The tab alone is not enough: on the vault tab with another section the view entries are off,
    // and they come back only with the hosts section.
    b.app->vault_section = VaultSection::Keychain;
    EXPECT_FALSE(on(MenuTag::CardView));
    EXPECT_FALSE(on(MenuTag::Sort));
    b.app->vault_section = VaultSection::Hosts;
    EXPECT_TRUE(on(MenuTag::ListView));

    struct ZoomCase {
        float zoom;
        bool in, out;
    };
    // The limits are 2.0 and 0.7, and reaching one already switches its direction off, while 1.99
    // and 0.71 still allow a step both ways. Reset stays available at each of the four values.
    for (const ZoomCase z :
         {ZoomCase{2.0f, false, true}, {1.99f, true, true}, {0.7f, true, false}, {0.71f, true, true}}) {
        b.app->panels.zoom = z.zoom;
        EXPECT_EQ(on(MenuTag::ZoomIn), z.in) << z.zoom;
        EXPECT_EQ(on(MenuTag::ZoomOut), z.out) << z.zoom;
        EXPECT_TRUE(on(MenuTag::ZoomReset));
    }
    b.app->locked = true;
    EXPECT_FALSE(on(MenuTag::OperationMode));
    EXPECT_FALSE(on(MenuTag::StartScreenSaver));
    b.app->locked = false;
    EXPECT_TRUE(on(MenuTag::StartScreenSaver));

    // Export needs a host; without a data file nothing of the file's works.
    EXPECT_FALSE(on(MenuTag::ExportHosts));
    b.app->vault_view.hosts.emplace_back();
    EXPECT_TRUE(on(MenuTag::ExportHosts));
    // The host added above is still in the list, so export can only be refused here because the
    // store is gone.
    b.app->store.reset();
    EXPECT_FALSE(on(MenuTag::ExportHosts));
    EXPECT_FALSE(on(MenuTag::NewGroup));
}

TEST(TopMenu, GreyedEntriesDoNothingAndAStaleChoiceIsDropped) {
    TopMenuBench b;
    b.app->panels.zoom = 2.0f;
    ASSERT_TRUE(b.open("보기"));
    EXPECT_FALSE(b.enabled("화면 배율 키우기"));
    // The click does land on the greyed row; what is checked is that nothing gets queued from it.
    b.choose("화면 배율 키우기");
    EXPECT_TRUE(b.queued().empty());
    // Chosen while it was available, applied after the limit was reached.
    MenuRequests requests;
    // Built by hand to skip the menu's own greying. apply_menu_requests has to ask again whether
    // the command is allowed, because the state may have changed since the entry was chosen.
    requests.command = MenuCommand{.tag = MenuTag::ZoomIn};
    b.h.frame([&](ui_toolkit::Ui& ui) { apply_menu_requests(*b.app, ui, MenuView{}, requests); });
    EXPECT_TRUE(b.queued().empty());

    // Outside the hosts page the view group is drawn greyed, and exactly one
    // of the two views is ticked on it.
    TopMenuBench w;
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    ASSERT_TRUE(w.open("보기"));
    EXPECT_FALSE(w.enabled("카드 보기"));
    EXPECT_FALSE(w.enabled("목록 보기"));
    EXPECT_FALSE(w.enabled("정렬"));
    w.app->current_tab = DesktopTab{};
    // The menu stays open while the tab changes; one frame is enough for its rows to be worked out
    // again for the hosts page.
    w.frame();
    EXPECT_TRUE(w.enabled("카드 보기"));
    EXPECT_EQ(w.node(AccessRole::MenuItem, "카드 보기")->selected, std::optional<bool>(true));
    EXPECT_EQ(w.node(AccessRole::MenuItem, "목록 보기")->selected, std::optional<bool>(false));
    // Notices stay greyed while the announcements are off.
    TopMenuBench help;
    help.app->update_settings.announcements = false;
    ASSERT_TRUE(help.open("도움말"));
    EXPECT_FALSE(help.enabled("공지사항"));
    help.choose("공지사항");
    EXPECT_TRUE(help.queued().empty());
}

TEST(TopMenu, SplitTitlesAreCutAfter32Characters) {
    const std::string k32(32, 'k');
    EXPECT_EQ(split_entry_title(k32), k32);
    // The mark counts towards the limit: 33 characters become 31 and "…", which is 32 again.
    // Exactly 32 are left alone, so a cut title is never longer than an uncut one.
    EXPECT_EQ(split_entry_title(k32 + "k"), std::string(31, 'k') + "…");
    EXPECT_EQ(split_entry_title(std::string(40, 'x')), std::string(31, 'x') + "…");
    // Characters, not bytes: 33 Hangul syllables keep 31 of them whole.
    std::string hangul;
    for (int i = 0; i < 33; ++i)
        hangul += "가";
    // A Hangul syllable takes 3 bytes in UTF-8, so the 31 that stay are the first 93 bytes.
    // Counting bytes would cut far too early and could split a syllable.
    EXPECT_EQ(split_entry_title(hangul), hangul.substr(0, 31 * 3) + "…");
    // 32 syllables are 96 bytes and still stay whole, which shows that the limit of 32 is not
    // applied to bytes.
    EXPECT_EQ(split_entry_title(hangul.substr(0, 32 * 3)), hangul.substr(0, 32 * 3));
}

TEST(TopMenu, SplitSubmenuListsTheOtherSessionsAndSplitsWithOne) {
    TopMenuBench b;
    auto titled = [](std::string title) {
        auto s = testing::open_session(std::nullopt);
        s.title = std::move(title);
        return s;
    };
    // The order gives the session indexes used below: "current" is 0, the 40-letter title is 1 and
    // "db" is 2.
    testing::set_sessions(*b.app, titled("current"), titled(std::string(40, 'x')), titled("db"));
    b.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    ASSERT_TRUE(b.open("보기"));
    b.hover("화면 분할");
    EXPECT_EQ(b.node(AccessRole::MenuItem, "current"), nullptr) << "not the current session";
    EXPECT_NE(b.node(AccessRole::MenuItem, std::string(31, 'x') + "…"), nullptr);
    EXPECT_NE(b.node(AccessRole::MenuItem, "새 로컬 터미널과 화면 분할"), nullptr);
    EXPECT_EQ(b.node(AccessRole::MenuItem, "화면 분할 해제"), nullptr) << "only while split";
    b.choose("db");
    EXPECT_TRUE(b.app->terminal_split.active);
    // The current session takes the left side and the chosen one the right. 2 is the index in the
    // session list, not the row's place in the submenu, which leaves out the current session.
    EXPECT_EQ(b.app->terminal_split.left, 0u);
    EXPECT_EQ(b.app->terminal_split.right, 2u);

    ASSERT_TRUE(b.open("보기"));
    b.hover("화면 분할");
    // During a split the partner stays listed and is ticked, and the entry that ends the split
    // appears; it was absent before.
    EXPECT_EQ(b.node(AccessRole::MenuItem, "db")->selected, std::optional<bool>(true));
    b.choose("화면 분할 해제");
    EXPECT_FALSE(b.app->terminal_split.active);

    // Off the session tabs the group is greyed.
    b.app->current_tab = DesktopTab{};
    ASSERT_TRUE(b.open("보기"));
    EXPECT_FALSE(b.enabled("화면 분할"));
}

TEST(TopMenu, SoundEffectsPlayTheirSampleOnceWhenTurnedOn) {
    TopMenuBench b;
    // The test counts on starting with the sound off, so that the first choice is the one that
    // turns it on.
    ASSERT_FALSE(b.app->session_registry.terminal.effect_sound);
    ASSERT_TRUE(b.open("연출"));
    b.choose("효과음");
    EXPECT_TRUE(b.app->session_registry.terminal.effect_sound);
    // The sample is recorded exactly once, although several frames are drawn around the choice.
    EXPECT_EQ(b.sounds, (std::vector<std::uint8_t>{2}));
    EXPECT_TRUE(std::filesystem::exists(b.prefs.path() / "ui.json")) << "saved at once";
    ASSERT_TRUE(b.open("연출"));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "효과음")->selected, std::optional<bool>(true));
    b.choose("효과음");
    EXPECT_FALSE(b.app->session_registry.terminal.effect_sound);
    EXPECT_EQ(b.sounds.size(), 1u) << "turning them off plays nothing";

    // Behind the lock no sample plays (the lock's own frame never draws the
    // menu; the command is applied directly).
    b.app->locked = true;
    // The setting was off after the second choice, so this turns it on again. That would play a
    // sample if the app were not locked; the count staying at 1 shows that the lock silences the
    // sound but not the setting.
    b.h.frame([&](ui_toolkit::Ui& ui) { execute_menu_command(*b.app, ui, {.tag = MenuTag::SoundEffects}); });
    EXPECT_TRUE(b.app->session_registry.terminal.effect_sound);
    EXPECT_EQ(b.sounds.size(), 1u);
}

// "색 묶음" lists the five built-in scene themes (translated) and then the
// installed packs under their own names; the one in force is checked, a
// chosen one is kept by its id in "ui.json".
TEST(TopMenu, SceneColourBundlesListTheBuiltInThemesThenThePacksAndKeepTheChoice) {
    TopMenuBench b;
    // A copy of the first built-in theme with its own id and label. As the rest is equal, the list
    // and the choice can tell the two apart only by these fields.
    kestrune_ui_kit::SceneTheme pack = kestrune_ui_kit::builtin_terminal_scene_themes().front();
    pack.id = "market:dusk";
    pack.label = "Dusk 노을";
    b.app->installed_scene_themes = {pack};
    ASSERT_TRUE(b.open("연출"));
    b.hover("색 묶음");
    const std::vector<std::string> bundles = {"녹색 단말", "호박색 브라운관", "얼음", "적색 경보", "네온", "Dusk 노을"};
    std::vector<std::string> labels = b.labels();
    // labels() also holds the rows of the parent menu, so the check starts from the first bundle's
    // name. The six names must follow one another from there, with the market entry right behind.
    const auto first = std::ranges::find(labels, bundles.front());
    ASSERT_NE(first, labels.end()) << "the submenu opened";
    EXPECT_EQ(std::vector<std::string>(first, first + std::ssize(bundles)), bundles);
    EXPECT_EQ(*(first + std::ssize(bundles)), "마켓에서 색 묶음 받기…") << "the market after the bundles";
    EXPECT_EQ(b.node(AccessRole::MenuItem, "녹색 단말")->selected, std::optional<bool>(true)) << "the default";
    EXPECT_EQ(b.node(AccessRole::MenuItem, "네온")->selected, std::optional<bool>(false));
    // The submenu, opened again unless it still is.
    const auto bundles_menu = [&] {
        if (b.node(AccessRole::MenuItem, "녹색 단말")) return true;
        // open() clicks the title, so it is called only when no entry is showing. With the parent
        // menu still open, a hover on the row is enough.
        if (b.entries().empty() && !b.open("연출")) return false;
        b.hover("색 묶음");
        return b.node(AccessRole::MenuItem, "녹색 단말") != nullptr;
    };

    struct Case {
        std::string_view label, id;
    };
    for (const auto& [label, id] : {Case{"네온", "builtin:synth"}, Case{"Dusk 노을", "market:dusk"}}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(bundles_menu());
        b.choose(label);
        EXPECT_EQ(b.app->session_registry.terminal.scene_palette, id);
        // The setting keeps just the id; current_scene_theme looks that id up among the themes,
        // which is why this is checked apart from the stored value.
        EXPECT_EQ(current_scene_theme(*b.app).id, id) << "the scenes take it";
        const std::string saved = test_support::read_file(b.prefs.path() / "ui.json");
        // Searches the saved text as it stands, including the one space after the colon, so a
        // change in how the file is laid out fails here even if the value is right.
        EXPECT_NE(saved.find("\"scene_palette\": \"" + std::string(id) + "\""), std::string::npos) << saved;
        ASSERT_TRUE(bundles_menu());
        EXPECT_EQ(b.node(AccessRole::MenuItem, label)->selected, std::optional<bool>(true));
        EXPECT_EQ(b.node(AccessRole::MenuItem, "녹색 단말")->selected, std::optional<bool>(false));
    }

    // The pack's file is gone: the scenes fall back to green, which shows
    // checked, and the kept choice stays.
    b.app->installed_scene_themes.clear();
    b.frame();
    ASSERT_TRUE(bundles_menu());
    EXPECT_EQ(b.node(AccessRole::MenuItem, "녹색 단말")->selected, std::optional<bool>(true));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "Dusk 노을"), nullptr);
    EXPECT_EQ(b.app->session_registry.terminal.scene_palette, "market:dusk");

    // Built-in names follow the language; a pack's name is its own.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(scene_bundle_label(kestrune_ui_kit::builtin_terminal_scene_themes()[1]), "Amber CRT");
    EXPECT_EQ(scene_bundle_label(pack), "Dusk 노을");
    // Put back by hand, because the language is shared by the process and the other tests look
    // entries up by their Korean names.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

TEST(TopMenu, TerminalEffectAndMonitoringEntries) {
    TopMenuBench b;
    ASSERT_TRUE(b.open("연출"));
    b.hover("터미널 효과");
    EXPECT_EQ(b.node(AccessRole::MenuItem, "꺼짐")->selected, std::optional<bool>(true));
    b.choose("브라운관");
    EXPECT_EQ(b.app->session_registry.terminal.effect, vorlinth_desktop_prefs::TermEffectPref::Crt);

    ASSERT_TRUE(b.open("모니터링"));
    EXPECT_EQ(b.labels(), (std::vector<std::string>{"전체 현황"})) << "no monitor tab open: no submenu";
    b.choose("전체 현황");
    // Taken at once, without a command in the queue: the tab and the section have already changed
    // when choose() returns.
    EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(b.app->vault_section, VaultSection::Monitoring);

    ASSERT_TRUE(b.open("작업 공간"));
    const auto labels = b.labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "새 구성으로 저장") << "no saved configuration: the menu ends there";
    // Four entries come before the layouts, so the first layout is at index 4 and the fourth at
    // index 7.
    EXPECT_EQ(labels[4], "1");
    EXPECT_EQ(labels[7], "1 + 2") << "the main-and-side arrangement comes before the grid";
    // An area is marked as zoomed beforehand, so that the check below sees it cleared by the
    // change of layout.
    b.app->workspace.zoomed_area = 0;
    // Makes sure no space exists yet; otherwise the choice would only alter one and the creation
    // would go untested.
    ASSERT_TRUE(b.app->desktop.spaces.empty());
    b.choose("2 × 2");
    EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Workspace>());
    // The first space is made for it: the workspace tab's first frame,
    // which would make one with a fresh layout, keeps this one.
    ASSERT_EQ(b.app->desktop.spaces.size(), 1u);
    // Stands in for the workspace tab's first frame, which this bench does not draw. Were the new
    // space not registered, this call could put a fresh layout over the chosen one.
    ensure_workspace(*b.app);
    EXPECT_EQ(b.app->workspace.settings.current.arrangement, workspace_records::Arrangement::Grid);
    EXPECT_FALSE(b.app->workspace.zoomed_area) << "no zoomed area carried into another arrangement";
    ASSERT_TRUE(b.open("작업 공간"));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "2 × 2")->selected, std::optional<bool>(true));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "1")->selected, std::optional<bool>(false));
}

TEST(TopMenu, WorkspaceEntriesShowCreateConfigureAndNameTheWorkspace) {
    struct Case {
        std::string_view entry;
        std::optional<std::uint8_t> page_before;  // the settings window's page, none while closed
        std::optional<std::uint8_t> page_after;
        std::size_t spaces_added;
        bool naming;
    };
    // Opening the workspace closes its settings window, so page 2 becomes none. The settings entry
    // opens page 0 when the window was closed but keeps page 2 when it was open. Saving only opens
    // the naming form and stores nothing yet.
    const Case cases[] = {
        {"작업 공간 열기", 2, std::nullopt, 0, false},
        {"작업 공간 열기", std::nullopt, std::nullopt, 0, false},
        {"작업 공간 만들기", std::nullopt, std::nullopt, 1, false},
        {"작업 공간 설정", std::nullopt, 0, 0, false},
        {"작업 공간 설정", 2, 2, 0, false},  // already open: stays on its page
        {"새 구성으로 저장", std::nullopt, std::nullopt, 0, true},
    };
    for (const auto& c : cases) {
        TopMenuBench b;
        // An open settings window belongs to a workspace that exists.
        if (c.page_before) ensure_workspace(*b.app);
        b.app->workspace.settings_page = c.page_before;
        // Left over from renaming: the save-as form starts afresh.
        b.app->workspace.rename_mode = true;
        b.app->workspace.name_buffer = "old name";
        b.app->workspace.naming_error = "taken";
        // Counted after the preparation above and before the choice, so a space made by
        // ensure_workspace for an open settings window is not taken for one the entry added.
        const std::size_t spaces = b.app->desktop.spaces.size();
        ASSERT_TRUE(b.open("작업 공간")) << c.entry;
        b.choose(c.entry);
        // The workspace tab's first frame makes the first space when there
        // is none: what the entry set must still be there after it.
        if (b.app->workspace.id.is_nil()) ensure_workspace(*b.app);
        const TerminalWorkspace& w = b.app->workspace;
        EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Workspace>()) << c.entry;
        EXPECT_EQ(w.settings_page, c.page_after) << c.entry;
        // The lower bound of 1 covers entries that add no space themselves: 0 + 0 would be 0, but
        // ensure_workspace has made the first one by then. Creating from nothing gives 0 + 1 = 1,
        // so a second space made by mistake fails.
        EXPECT_EQ(b.app->desktop.spaces.size(), std::max<std::size_t>(spaces + c.spaces_added, 1)) << c.entry;
        EXPECT_EQ(w.naming_dialog_open, c.naming) << c.entry;
        if (c.naming) {
            // Renaming and saving share one form, so the mode, the old text and the old error set
            // above must be cleared when it opens for a new name.
            EXPECT_FALSE(w.rename_mode);
            EXPECT_EQ(w.name_buffer, "");
            EXPECT_FALSE(w.naming_error);
        }
    }

    // At 32 spaces no further one can be made, from the menu or by a
    // choice that went stale.
    TopMenuBench full;
    while (full.app->desktop.spaces.size() < 32)
        add_workspace(*full.app);
    // Back to the vault tab after the spaces are made, so that the last check can notice a refused
    // choice that still switches tabs.
    full.app->current_tab = DesktopTab{};
    ASSERT_TRUE(full.open("작업 공간"));
    EXPECT_FALSE(full.enabled("작업 공간 만들기"));
    full.choose("작업 공간 만들기");
    MenuRequests requests;
    requests.command = MenuCommand{.tag = MenuTag::CreateWorkspace};
    // The same request as a click would make, but past the greyed row: the limit has to hold when
    // the request is applied as well.
    full.h.frame([&](ui_toolkit::Ui& ui) { apply_menu_requests(*full.app, ui, MenuView{}, requests); });
    EXPECT_EQ(full.app->desktop.spaces.size(), 32u);
    EXPECT_TRUE(full.app->current_tab.is<DesktopTab::Vaults>());
}

TEST(TopMenu, SavedConfigurationsAreListedInStoredOrderAndApplied) {
    TopMenuBench b;
    auto& settings = b.app->workspace.settings;
    workspace_records::WorkspaceLayout night;
    // Given a layout of its own, so that applying this configuration can be told from applying the
    // other, whose layout is the default.
    night.arrangement = workspace_records::Arrangement::Columns3;
    const Uuid work_id = Uuid::new_v4();
    const Uuid night_id = Uuid::new_v4();
    // Stored out of name order: the list keeps the stored one.
    settings.saved.push_back({.id = work_id, .name = "업무", .layout = {}, .desktop = {}});
    settings.saved.push_back({.id = night_id, .name = "Night 야간", .layout = night, .desktop = {}});
    ASSERT_TRUE(b.open("작업 공간"));
    auto labels = b.labels();
    ASSERT_GE(labels.size(), 2u);
    // With something saved, the menu gains one row after the save entry, which was the last row in
    // the test without saved configurations.
    EXPECT_EQ(labels[labels.size() - 2], "새 구성으로 저장");
    EXPECT_EQ(labels.back(), "저장된 보기");
    b.hover("저장된 보기");
    labels = b.labels();
    // Gives the row's index, or the number of labels when the name is not there, so the ASSERT
    // below is a check that the row exists. It reads labels afresh on each call.
    const auto at = [&](std::string_view name) { return std::ranges::find(labels, name) - labels.begin(); };
    ASSERT_LT(at("Night 야간"), std::ssize(labels)) << "the submenu opened";
    EXPECT_LT(at("업무"), at("Night 야간"));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "업무")->selected, std::optional<bool>(false));

    ASSERT_TRUE(b.app->desktop.spaces.empty());
    b.choose("Night 야간");
    ASSERT_EQ(b.app->desktop.spaces.size(), 1u) << "applied to the first space, made for it";
    ensure_workspace(*b.app);
    // settings refers into the app's own workspace, so it shows what the choice and
    // ensure_workspace have left there.
    EXPECT_EQ(settings.active, night_id);
    EXPECT_EQ(settings.current.arrangement, workspace_records::Arrangement::Columns3);
    EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Workspace>());
    EXPECT_TRUE(std::filesystem::exists(b.prefs.path() / "ui.json")) << "saved at once";
    ASSERT_TRUE(b.open("작업 공간"));
    b.hover("저장된 보기");
    EXPECT_EQ(b.node(AccessRole::MenuItem, "Night 야간")->selected, std::optional<bool>(true));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "업무")->selected, std::optional<bool>(false));

    // A configuration deleted since: no name, not available, not ticked.
    const MenuCommand gone{.tag = MenuTag::ApplyConfiguration, .id = Uuid::new_v4()};
    // Made active on purpose: the id matches, so the tick can be refused only because no saved
    // configuration carries that id.
    settings.active = gone.id;
    EXPECT_EQ(menu_command_label(*b.app, gone), "");
    EXPECT_FALSE(menu_command_enabled(*b.app, MenuView{}, gone));
    EXPECT_EQ(menu_command_checked(*b.app, MenuView{}, gone), false);
}

// The menu's layouts read as the tool panel's cells do, in the panel's
// order; a value past the last layout names none.
TEST(TopMenu, ArrangementEntriesSayWhatTheToolPanelsCellsSay) {
    TopMenuBench b;
    ASSERT_TRUE(b.open("작업 공간"));
    const auto labels = b.labels();
    auto at = std::ranges::find(labels, "전체 일시 중지");
    ASSERT_NE(at, labels.end());
    for (const auto arrangement : vorlinth_workspace::tool_panel_arrangements()) {
        // The search stopped at the pause entry, and the step comes before the comparison, so the
        // first layout is expected right after it. The rows must then follow the tool panel's
        // order without a gap.
        ++at;
        ASSERT_NE(at, labels.end());
        EXPECT_EQ(*at, vorlinth_workspace::arrangement_label(arrangement)) << static_cast<int>(arrangement);
        EXPECT_EQ(menu_command_label(*b.app, {.tag = MenuTag::Arrangement, .value = static_cast<std::uint8_t>(arrangement)}),
                  *at);
    }
    // 12 stands for a number past the last layout. If a layout with that number is added, this
    // value has to move up with it.
    EXPECT_EQ(menu_command_label(*b.app, {.tag = MenuTag::Arrangement, .value = 12}), "");
}

TEST(TopMenu, EditMenuActsOnTheCurrentSessionsDrawnTerminal) {
    TopMenuBench b;
    testing::set_sessions(*b.app, testing::open_session(std::nullopt));
    b.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    ASSERT_TRUE(b.open("편집"));
    EXPECT_EQ(b.labels(), (std::vector<std::string>{"복사", "붙여넣기", "모두 선택", "검색…", "선택 내용 검색",
                                                    "스니펫으로 등록", "맨 아래로"}));
    // The session exists and is current, yet its terminal has left no state in the GUI memory, and
    // the menu takes that as never drawn.
    EXPECT_FALSE(b.enabled("모두 선택")) << "a terminal never drawn takes no action";

    // Once drawn (its selection state is in the GUI memory), with a
    // selection.
    const auto terminal = session_terminal_id(b.app->session_registry.sessions[0].session_id);
    vorlinth_terminal::TerminalSelection selection;
    selection.range = vorlinth_terminal::SelectionRange{{0, 0}, {0, 4}};
    // Puts the state where a drawn terminal keeps it, under the terminal's id and the selection
    // key. The menu finds it there, so no terminal has to be drawn; the range from {0, 0} to {0,
    // 4} counts as a selection.
    b.h.ctx.memory().insert(terminal.with(vorlinth_terminal_view::kSelectionKey), selection);
    b.frame();
    EXPECT_TRUE(b.enabled("모두 선택"));
    EXPECT_TRUE(b.enabled("복사"));
    EXPECT_TRUE(b.enabled("스니펫으로 등록"));
    EXPECT_TRUE(b.enabled("붙여넣기"));
    EXPECT_FALSE(b.enabled("맨 아래로")) << "at the bottom already";
    // The menu is still open, so one frame is enough to grey the paste row. Searching for the
    // selection needs no connection and stays available.
    b.app->session_registry.sessions[0].connection.reset();
    b.frame();
    EXPECT_FALSE(b.enabled("붙여넣기")) << "disconnected: nothing takes a paste";
    b.choose("선택 내용 검색");
    // The menu does not act on the terminal itself; it leaves a command under the terminal's id,
    // and the take call picks it up.
    EXPECT_EQ(vorlinth_terminal_view::take_terminal_command(b.h.ctx, terminal),
              vorlinth_terminal_view::TerminalCommand::FindSelection);
}

TEST(TopMenu, VaultSectionsPopupShowsThePageAndOpensSettings) {
    TopMenuBench b;
    b.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    b.app->sidebar_overlay_open = true;
    // Draws the sections popup alone in place of the menu bar and stores the output in b.out, so
    // that node() works on it. b.frame() must not be used here, as it would draw the bar.
    auto draw = [&] { b.out = b.h.frame([&](ui_toolkit::Ui& ui) { vault_sections_menu(*b.app, ui); }); };
    draw();
    const AccessNode* logs = b.node(AccessRole::MenuItem, "로그");
    ASSERT_NE(logs, nullptr);
    EXPECT_GE(logs->rect.width(), 232);
    EXPECT_EQ(logs->selected, std::optional<bool>(false)) << "not on the vault tab";
    // Kept as a value, since the next draw replaces the output that logs points into.
    const auto at = logs->rect.center();
    b.h.move(at);
    draw();
    b.h.click(at);
    draw();
    EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(b.app->vault_section, VaultSection::Logs);
    EXPECT_FALSE(b.app->sidebar_overlay_open);
    // The output of the click's frame may still show the old ticks, so they are read from one more
    // frame.
    draw();
    EXPECT_EQ(b.node(AccessRole::MenuItem, "로그")->selected, std::optional<bool>(true));
    EXPECT_EQ(b.node(AccessRole::MenuItem, "호스트")->selected, std::optional<bool>(false));

    const auto settings = b.node(AccessRole::MenuItem, "설정")->rect.center();
    b.h.move(settings);
    draw();
    b.h.click(settings);
    draw();
    EXPECT_TRUE(b.app->settings_open);
    EXPECT_EQ(b.app->settings_page, 0);
}

TEST(TopMenu, DrawerAndSidebarFollowTheWidthClasses) {
    TopMenuBench b;
    struct Case {
        float width;
        bool vaults;
        bool overlay;
    };
    // Below 860 the drawer is an overlay on either tab. From 860 up to 1099 it is one only on the
    // vault tab, and from 1100 on neither case needs it. Each limit is tried on both sides: 859
    // and 860, 1099 and 1100.
    for (const Case c : {Case{859, false, true},
                         {860, false, false},
                         {860, true, true},
                         {1099, true, true},
                         {1099, false, false},
                         {1100, true, false}}) {
        b.app->current_tab = c.vaults ? DesktopTab{} : DesktopTab{DesktopTab::Workspace{}};
        EXPECT_EQ(drawer_uses_overlay(*b.app, c.width), c.overlay) << c.width << " " << c.vaults;
    }
    EXPECT_FALSE(sidebar_is_docked(1099));
    EXPECT_TRUE(sidebar_is_docked(1100));
    b.app->sidebar_collapsed = false;
    b.app->sidebar_overlay_open = false;
    EXPECT_EQ(menu_command_checked(*b.app, {.window_width = 1100}, {.tag = MenuTag::Sidebar}), true);
    // The sidebar is not collapsed in either check; at 1099 it is no longer docked and its overlay
    // is closed, so nothing of it shows and the tick goes. The width comes from the MenuView, not
    // from the bench's window.
    EXPECT_EQ(menu_command_checked(*b.app, {.window_width = 1099}, {.tag = MenuTag::Sidebar}), false);
}

}  // namespace
}  // namespace vorlinth_desktop
