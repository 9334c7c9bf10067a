// The SFTP page's parts: saved column widths, the host picker's sections
// and empty texts, the actions bar and filter, the row menu, the header's
// controls and the small widgets, drawn headless.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_host_picker.hpp"
#include "vorlinth_desktop/sftp/sftp_list_view.hpp"
#include "vorlinth_desktop/sftp/sftp_page_header.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_desktop_prefs::SftpColumnPref;

// Widths are kept in slot order modified, size, kind, name, while the table shows name, size,
// kind, modified. Slots 0 and 3 therefore trade places and slots 1 and 2 stay. For example, saved
// 150, 100, 90 (hidden), 400 comes back as 400, 100, 90 (hidden), 150. A missing slot takes its
// column's default: 300, 72, 86 or 118.
TEST(SftpColumns, SavedSlotsMapToTheDisplayColumnsAndAreClamped) {
    // The quiet NaN feeds the case where a saved width is not a finite number. There the whole
    // record is dropped, its hidden flag too: false with NaN in slot 0 still gives a visible
    // modified column of 118.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<SftpColumnPref> saved;
        std::array<kestrune_ui_kit::ColumnWidth, 4> shown;  // name, size, kind, modified
    };
    // The size column is held between 60 and 250, so a saved 1000 becomes 250 and a saved 10
    // becomes 60. The two records case shows that a short list is no error: 200 in slot 0 goes to
    // modified, and name and kind fall back to 300 and 86.
    const Case cases[] = {
        {"empty: defaults", {}, {{{300, true}, {72, true}, {86, true}, {118, true}}}},
        {"slots 3, 1, 2, 0",
         {{true, 150}, {true, 100}, {false, 90}, {true, 400}},
         {{{400, true}, {100, true}, {90, false}, {150, true}}}},
        {"two records: name and kind default",
         {{true, 200}, {true, 70}},
         {{{300, true}, {70, true}, {86, true}, {200, true}}}},
        {"size clamped up and down", {{true, 118}, {true, 1000}}, {{{300, true}, {250, true}, {86, true}, {118, true}}}},
        {"size too small", {{true, 118}, {true, 10}}, {{{300, true}, {60, true}, {86, true}, {118, true}}}},
        {"not finite: ignored",
         {{false, nan}, {false, std::numeric_limits<float>::infinity()}},
         {{{300, true}, {72, true}, {86, true}, {118, true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto widths = default_sftp_columns(c.saved);
        ASSERT_EQ(widths.size(), 4u);
        // The fixed four indexes rely on the ASSERT above; with a shorter result widths[i] would
        // read past its end.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(widths[i], c.shown[i]) << i;
    }
    // What is saved reads back the same.
    const std::vector<kestrune_ui_kit::ColumnWidth> widths{{320, true}, {80, false}, {90, true}, {130, true}};
    // The way back: display order 320, 80, 90, 130 is saved as 130, 80, 90, 320. The widths lie
    // inside the limits, so clamping can't change them and the round trip must give the very same
    // list, with the hidden size column still hidden.
    const auto saved = sftp_column_prefs(widths);
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3], (SftpColumnPref{true, 320}));
    EXPECT_EQ(saved[0], (SftpColumnPref{true, 130}));
    EXPECT_EQ(default_sftp_columns(saved), widths);
}

// Storing picks display positions 3, 1, 2, 0 and skips those the list doesn't have, so a short
// list closes up and later records move to other slots. With three columns a, b, c the result is
// b, c, a: position 0 ends in slot 2, not slot 3.
TEST(SftpColumns, TheStoredOrderTakesPositionsThreeOneTwoZeroOfThosePresent) {
    // Four different widths, one of them hidden, so that a swapped or repeated record shows up in
    // the comparison.
    const SftpColumnPref a{true, 10}, b{false, 20}, c{true, 30}, d{true, 40};
    struct Case {
        std::vector<SftpColumnPref> given;
        std::vector<SftpColumnPref> stored;
        const char* what;
    };
    for (const Case& k : std::vector<Case>{
             {{a, b, c, d}, {d, b, c, a}, "four"},
             {{a, b, c}, {b, c, a}, "no position 3"},
             {{a, b}, {b, a}, "two"},
             {{a}, {a}, "one"},
             {{}, {}, "none"},
             {{a, b, c, d, {false, 50}}, {d, b, c, a}, "a fifth is not stored"},
         })
        EXPECT_EQ(persisted_sftp_columns(k.given), k.stored) << k.what;
}

// Puts the UI language back to Korean, whatever the test did.
struct SftpPartsLanguageGuard {
    // A destructor does this because a failed ASSERT returns from the test at once, and the
    // language would otherwise stay changed for the tests that run after it in the same process.
    ~SftpPartsLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(SftpColumns, TheTitlesFollowTheWindowsLanguage) {
    SftpPartsLanguageGuard guard;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const auto columns = sftp_table_columns();
    ASSERT_EQ(columns.size(), 4u);
    // The Korean texts are also the keys given to translate_current, so the array serves both as
    // lookup and as the text that must be gone.
    const std::string korean[] = {"이름", "크기", "종류", "수정한 날짜"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].title, vorlinth_i18n::translate_current(korean[i]));
        // Equality with the translation alone would also hold if the lookup handed the Korean key
        // back, so the title must differ from the key as well.
        EXPECT_NE(columns[i].title, korean[i]) << "still Korean: " << i;
    }
}

// Two groups, one a sub-group of the other, and hosts in each and in none.
struct SftpPickerData {
    std::vector<vorlinth_domain::Group> groups;
    std::vector<vorlinth_domain::Host> hosts;
    // The order of creation matters, as the tests name items by index: groups web 0, edge 1
    // (inside web), empty 2, and hosts front 0, cdn 1 (in edge), loose 2 (in no group).
    SftpPickerData() {
        const auto vault = vorlinth_domain::Uuid::new_v4();
        // Returns the new group's id, so that a later group can name it as its parent and the
        // hosts can be put into it.
        const auto group = [&](const char* name, std::optional<vorlinth_domain::Uuid> parent) {
            vorlinth_domain::Group made{};
            made.id = vorlinth_domain::Uuid::new_v4();
            made.vault_id = vault;
            made.name = name;
            made.parent_id = parent;
            groups.push_back(made);
            return made.id;
        };
        const auto web = group("web", std::nullopt);
        const auto edge = group("edge", web);
        group("empty", std::nullopt);
        // The hosts share address, port and user and differ in name, group and tags. A query on
        // the address part therefore matches the three of them, and a query on a name or tag picks
        // out one.
        const auto host = [&](const char* name, std::optional<vorlinth_domain::Uuid> group,
                              std::vector<std::string> tags) {
            auto made = vorlinth_domain::Host::create(vault, name, "10.0.0.1", 22, "deploy");
            EXPECT_TRUE(made);
            made->group_id = group;
            made->tags = std::move(tags);
            hosts.push_back(*made);
        };
        host("front", web, {});
        host("cdn", edge, {"blue"});
        host("loose", std::nullopt, {"staging"});
    }
};

// The result holds indexes into the lists passed in, not copies of the hosts. Groups are listed
// when there is neither a query nor a group filter; either one alone empties that section, as the
// two later blocks show.
TEST(SftpHostPicker, GroupsOnlyWithoutQueryOrFilterAndCountingTheirOwnHosts) {
    const SftpPickerData d;
    const auto all = sftp_picker_view(d.groups, d.hosts, std::nullopt, "");
    ASSERT_EQ(all.groups.size(), 3u);
    EXPECT_EQ(all.groups[0].hosts, 1u) << "the sub-group's host is not the parent's";
    EXPECT_EQ(all.groups[1].hosts, 1u);
    EXPECT_EQ(all.groups[2].hosts, 0u);
    EXPECT_EQ(all.hosts, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(all.empty_text);

    // Of the names, tags and summary lines, "oo" occurs in "loose" alone, so index 2 is the one
    // hit. The next query, "c", occurs in "cdn" alone, a host that sits in the sub-group.
    const auto queried = sftp_picker_view(d.groups, d.hosts, std::nullopt, "oo");
    EXPECT_TRUE(queried.groups.empty());
    EXPECT_EQ(queried.hosts, (std::vector<std::size_t>{2}));
    EXPECT_EQ(sftp_picker_view(d.groups, d.hosts, std::nullopt, "c").hosts, (std::vector<std::size_t>{1}))
        << "hosts of every group are searched";

    // Filtering by web leaves front alone. The host in edge, the sub-group of web, isn't pulled
    // in, in line with the counts above.
    const auto filtered = sftp_picker_view(d.groups, d.hosts, d.groups[0].id, "");
    EXPECT_TRUE(filtered.groups.empty());
    EXPECT_EQ(filtered.hosts, (std::vector<std::size_t>{0}));
}

// A query is matched against tags and against the user@address:port text as well as the name:
// "staging" stands in the tag of one host, and the full address text is shared by the three hosts.
TEST(SftpHostPicker, ATagOnlyQueryFindsItsHostAndTheEmptyTextsDiffer) {
    const SftpPickerData d;
    EXPECT_EQ(sftp_picker_view(d.groups, d.hosts, std::nullopt, "staging").hosts, (std::vector<std::size_t>{2}));
    EXPECT_EQ(sftp_picker_view(d.groups, d.hosts, std::nullopt, "deploy@10.0.0.1:22").hosts.size(), 3u);
    EXPECT_EQ(sftp_host_summary_line(d.hosts[1]), "deploy@10.0.0.1:22 · blue");

    // The two empty texts depend on why the list is empty. A filter on a group without hosts says
    // that nothing matches; an empty host list, tried next, says that no host is saved and how to
    // add one.
    const auto none = sftp_picker_view(d.groups, d.hosts, d.groups[2].id, "");
    EXPECT_TRUE(none.hosts.empty());
    EXPECT_EQ(none.empty_text, "일치하는 호스트가 없습니다.");
    const auto no_hosts = sftp_picker_view(d.groups, {}, std::nullopt, "");
    EXPECT_EQ(no_hosts.groups.size(), 3u) << "the groups are still listed";
    EXPECT_EQ(no_hosts.empty_text, "저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요.");
}

// A data file with a group holding one host, a host outside it, and a
// local folder with two files and a folder.
struct SftpPartsData {
    // Declared before local, which is built from its path: members are initialised in the order
    // they are declared.
    test_support::TempDir dir{"vorlinth-sftp-parts"};
    std::filesystem::path local = dir.path() / "local";
    // Opens the vault file anew on each call. A test can thus change the data through a service of
    // its own, after which the app needs refresh_vault_view to see the change.
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    // Leaves four entries in the local folder, three files and one folder, which is the count
    // local_listed() waits for. The hosts go to the vault file before a window opens it. The
    // checks here are EXPECT, as ASSERT can't be used in a constructor.
    SftpPartsData() {
        std::filesystem::create_directories(local / "photos");
        std::ofstream(local / "a.txt") << "a";
        std::ofstream(local / "b.txt") << "bb";
        std::ofstream(local / "c.txt") << "ccc";
        auto s = service();
        EXPECT_TRUE(s.create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt));
        EXPECT_TRUE(s.create_host_in_default_vault("db", "10.0.0.9", 22, "admin", std::nullopt));
    }
};

// The data is the first base, so the folder and the vault file exist when FrameWindow is built
// from service(). Bases are destroyed in reverse, so the window is gone before its temporary
// folder is removed.
struct SftpPartsWindow : SftpPartsData, testing::FrameWindow {
    // The width chooses the layout: the default 1280 shows the two panes side by side, and 800,
    // used by the switch mode test, shows them behind tabs. The local folder and the current tab
    // are set before the first frame drawn here.
    explicit SftpPartsWindow(float width = 1280) : FrameWindow(SftpPartsData::service(), width, {}, nullptr, 800) {
        app->sftp.local_folder = local;
        app->sftp_tab_visible = true;
        app->current_tab = DesktopTab{DesktopTab::Sftp{}};
        app->refresh_vault_view();
        frame();
    }
    // Draws frames until the model holds the four entries, and returns false if they don't arrive
    // in time. It looks at items, the whole listing, not at order, which holds the rows left after
    // filtering.
    bool local_listed() {
        return testing::wait_until([&] {
            frame();
            return app->sftp.local_list().model.items.size() == 4;
        });
    }
    // A row's key is the full path of its item, which is also what the selection set holds and
    // what the copy path entry puts on the clipboard.
    std::string key(const char* name) const { return (local / name).string(); }
    // Writes the selection straight into the list's model instead of clicking rows. The names
    // mustn't be empty, since the first one gives the cursor row, and the listing must be there
    // already for row_of_key to find it.
    void select(std::initializer_list<const char*> names) {
        auto& model = app->sftp.local_list().model;
        model.selected.clear();
        for (const char* name : names) model.selected.insert(key(name));
        model.cursor = model.row_of_key(key(*names.begin()));
        frame();
    }
    // A null node gives false, so a test can pass the result of a lookup directly and a missing
    // row fails its ASSERT instead of crashing.
    bool right_click(const ui_toolkit::AccessNode* n) {
        if (!n) return false;
        const auto at = n->rect.center();
        auto* input = platform().input(window());
        // The move gets a frame of its own, so the pointer already rests on the row when the press
        // and release arrive together. The two frames after them handle the click and then draw
        // the page with the menu open.
        input->push(ui_toolkit::PointerMoved{at});
        frame();
        input->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary});
        input->push(ui_toolkit::PointerButtonEvent{
            .pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
        frame();
        frame();
        return true;
    }
};

// The label counts files and leaves folders out, and the number appears from two files on: one
// file gives the bare word, three files with a folder give 3, and a folder alone gives the bare
// word again.
TEST(SftpActionsBar, TheTransferLabelCountsFilesAndFoldersAloneDisableIt) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    struct Case {
        std::initializer_list<const char*> selected;
        const char* label;
    };
    for (const Case& c : {Case{{"a.txt"}, "업로드"}, Case{{"a.txt", "b.txt", "c.txt", "photos"}, "업로드 3개"},
                          Case{{"photos"}, "업로드"}}) {
        window.select(c.selected);
        const auto* button = window.button(c.label);
        ASSERT_NE(button, nullptr) << c.label;
        EXPECT_FALSE(button->enabled) << "no session: nothing to send to";
    }
    // With false as the first argument the label is the download one, under the same rule: no
    // number for one file, a number for two.
    EXPECT_EQ(sftp_transfer_label(false, 1), "다운로드");
    EXPECT_EQ(sftp_transfer_label(false, 2), "다운로드 2개");
}

// Where the pointer rests on the transfer button it says what the button
// does, or while disabled why: no session, nothing chosen, or folders alone
// (transfers move files only).
TEST(SftpActionsBar, ADisabledTransferButtonSaysWhyOnHover) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    const std::string sends = "선택(표시)한 파일을 반대쪽 현재 폴더로 보냅니다";
    struct Case {
        const char* name;
        bool connected;
        std::vector<const char*> selected;
        const char* label;
        bool enabled;
        const char* hover;
    };
    // The cases without a session must come first, because the session made for the first
    // connected case stays for the rest. The second case fixes which reason wins: without a
    // session the tip asks for a connection even when a folder alone is chosen.
    const std::vector<Case> cases = {
        {"no session", false, {"a.txt"}, "업로드", false, "파일을 보내기 전에 SFTP 를 연결하세요"},
        {"no session, folders alone", false, {"photos"}, "업로드", false, "파일을 보내기 전에 SFTP 를 연결하세요"},
        {"folders alone", true, {"photos"}, "업로드", false, "폴더는 옮기지 않습니다(파일만 옮깁니다)"},
        {"nothing chosen", true, {}, "업로드", false, "보낼 파일을 고르세요"},
        {"a file", true, {"a.txt"}, "업로드", true, "선택(표시)한 파일을 반대쪽 현재 폴더로 보냅니다"},
        {"files and a folder",
         true,
         {"a.txt", "b.txt", "photos"},
         "업로드 2개",
         true,
         "선택(표시)한 파일을 반대쪽 현재 폴더로 보냅니다"},
    };
    // Holds the worker's end of the session outside the loop, so that it outlives the case that
    // made it. No worker runs on it; the page just needs a session to exist.
    std::optional<vorlinth_sessions::SftpWorkerEnds> worker;
    // Looks for the tip among the texts drawn in the last frame. The whole text must be equal, so
    // a tip holding a longer sentence wouldn't count.
    const auto painted = [&](std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(window.last_output()))
            if (label.text == text) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once, at the first connected case; after that has_session() is true and the same
        // session is kept.
        if (c.connected && !window.app->sftp.has_session()) {
            auto [handle, ends] = vorlinth_sessions::make_sftp_session();
            window.app->sftp.link.handle.emplace(std::move(handle));
            worker.emplace(std::move(ends));
        }
        // The model is set by hand because select() reads its first name and so can't express the
        // case with nothing chosen. The cursor is reset too, or the row of the case before would
        // stay current.
        auto& model = window.app->sftp.local_list().model;
        model.selected.clear();
        model.cursor.reset();
        for (const char* name : c.selected)
            model.selected.insert(window.key(name));
        if (!c.selected.empty()) model.cursor = model.row_of_key(window.key(c.selected.front()));
        // The pointer away first, so that the tip of the case before goes.
        window.platform().input(window.window())->push(ui_toolkit::PointerMoved{{4, 4}});
        window.frame(0.5);
        window.frame(0.5);
        // The button is looked up anew after the frames, since its label and its state depend on
        // the selection just set.
        const auto* button = window.button(c.label);
        ASSERT_NE(button, nullptr) << c.label;
        EXPECT_EQ(button->enabled, c.enabled);
        EXPECT_FALSE(painted(c.hover)) << "only on hovering";
        window.platform().input(window.window())->push(ui_toolkit::PointerMoved{button->rect.center()});
        // A tip appears after the pointer has rested for a while, so one frame isn't enough; four
        // frames with a 0.5 step give it that time.
        for (int i = 0; i < 4; ++i)
            window.frame(0.5);
        EXPECT_TRUE(painted(c.hover)) << c.hover;
        // sends is a std::string, so this compares the texts and not the pointers. For the
        // disabled cases the usual description must be absent, which shows that the reason
        // replaces it instead of being added to it.
        if (c.hover != sends) {
            EXPECT_FALSE(painted(sends)) << "the reason, in place of what it would do";
        }
        // One case is kept as pictures at three scales; the file name carries the scale times ten,
        // so 1.5 ends in 15.
        if (std::string_view(c.name) == "folders alone")
            for (const float scale : {1.0F, 1.5F, 2.0F})
                testing::keep_screenshot(
                    window.platform().screenshot(window.window(), scale).value_or(ui_toolkit::Image{}),
                    "sftp-upload-folders-alone-" + std::to_string(static_cast<int>(scale * 10)));
    }
}

TEST(SftpActionsBar, TheFilterToggleOpensTheRowAndOffEmptiesTheText) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    EXPECT_EQ(window.field("이름으로 거르기"), nullptr);
    ASSERT_TRUE(window.click(window.button("거르기")));
    ASSERT_NE(window.field("이름으로 거르기"), nullptr);
    // The text goes straight into the pane's state, past the field. Of the four names "a.txt" is
    // the one with an "a" in it, so one row must be left in order.
    window.app->sftp.pane(SftpPane::Local).filter_text = "a";
    window.frame();
    window.frame();
    EXPECT_EQ(window.app->sftp.local_list().model.order.size(), 1u);
    window.shoot("sftp-parts-filter-row");
    // The second click on the toggle does two things: it hides the row and it empties the text.
    // Were the text kept, the list would stay narrowed with nothing on the page to show why.
    ASSERT_TRUE(window.click(window.button("거르기")));
    EXPECT_EQ(window.app->sftp.pane(SftpPane::Local).filter_text, "");
    window.frame();
    EXPECT_EQ(window.field("이름으로 거르기"), nullptr);
    EXPECT_EQ(window.app->sftp.local_list().model.order.size(), 4u);
    // A text set while the toggle is off keeps the row.
    window.app->sftp.pane(SftpPane::Local).filter_text = "b";
    // The row is shown when the toggle is on or when there is a text, so a filter in force can be
    // seen and cleared even if something other than the toggle set it.
    window.frame();
    window.frame();
    EXPECT_NE(window.field("이름으로 거르기"), nullptr);
}

// Checks the menu of a file and then that of a folder. Menu entries exist in the access nodes
// while the menu is open, so a lookup that gives null means either a closed menu or an entry not
// offered.
TEST(SftpRowMenu, AFolderOffersNoTransferAndCopyPathFillsTheClipboard) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    ASSERT_TRUE(window.right_click(window.node(AccessRole::ListItem, "a.txt")));
    const auto* upload = window.node(AccessRole::MenuItem, "업로드");
    const auto* folder = window.node(AccessRole::MenuItem, "새 폴더…");
    ASSERT_NE(upload, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_LT(upload->rect.min.y, folder->rect.min.y) << "the transfer comes first";
    window.shoot("sftp-parts-row-menu");
    const auto* copy = window.node(AccessRole::MenuItem, "경로 복사");
    ASSERT_NE(copy, nullptr);
    // The centre is taken before further frames run, and the move, the press and the release all
    // use this one point.
    const auto at = copy->rect.center();
    auto* input = window.platform().input(window.window());
    input->push(ui_toolkit::PointerMoved{at});
    window.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
    window.frame();
    // Read right after the frame that handled the click, because copied_text belongs to that
    // frame's output. The text is the full path, not the bare file name.
    EXPECT_EQ(window.last_output().copied_text, window.key("a.txt"));
    window.frame();
    EXPECT_EQ(window.node(AccessRole::MenuItem, "경로 복사"), nullptr) << "the menu closed";

    ASSERT_TRUE(window.right_click(window.node(AccessRole::ListItem, "photos")));
    // Finding the rename entry first proves that the folder's menu is open; without it, the
    // missing transfer entry below would prove nothing.
    EXPECT_NE(window.node(AccessRole::MenuItem, "이름 바꾸기…"), nullptr);
    EXPECT_EQ(window.node(AccessRole::MenuItem, "업로드"), nullptr);
}

TEST(SftpRowMenu, TheActionsMenuNeedsASelectionForItsEntries) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    // Without a selection the rename entry is still listed but disabled, while making a new folder
    // needs no item and stays enabled.
    window.app->sftp.local_list().clear_selection();
    ASSERT_TRUE(window.click(window.button("작업")));
    const auto* rename = window.node(AccessRole::MenuItem, "이름 바꾸기…");
    ASSERT_NE(rename, nullptr);
    EXPECT_FALSE(rename->enabled);
    EXPECT_TRUE(window.node(AccessRole::MenuItem, "새 폴더…")->enabled);
    // The menu has to be closed before the button is clicked again further down, so that the click
    // opens it afresh with the new selection.
    window.press(ui_toolkit::Key::Escape);
    window.select({"b.txt"});
    ASSERT_TRUE(window.click(window.button("작업")));
    window.shoot("sftp-parts-actions-menu");
    ASSERT_TRUE(window.click(window.node(AccessRole::MenuItem, "이름 바꾸기…")));
    // Choosing the entry doesn't rename anything yet: it fills the request that the rename dialog
    // works from, with the path of the selected row and the side it belongs to.
    ASSERT_TRUE(window.app->sftp.rename);
    EXPECT_EQ(window.app->sftp.rename->path, window.key("b.txt"));
    EXPECT_FALSE(window.app->sftp.rename->remote);
}

TEST(SftpHostChooser, GroupsNarrowTheListAndTheAllHostsChipClearsTheFilter) {
    SftpPartsWindow window;
    // A second service on the same vault file makes the group and moves the host, so the window's
    // own view stays as it was until refresh_vault_view below.
    auto s = window.service();
    const auto group = s.create_group("prod", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(group);
    // web is an iterator into the view's host list, so its last use, in move_host, comes before
    // that list is refreshed.
    const auto web = std::ranges::find(window.app->vault_view.hosts, std::string("web"), &vorlinth_domain::Host::name);
    ASSERT_NE(web, window.app->vault_view.hosts.end());
    ASSERT_TRUE(s.move_host(web->id.hyphenated(), group->id, {}, {}));
    window.app->refresh_vault_view();
    window.frame();
    window.frame();
    EXPECT_NE(window.node(AccessRole::Label, "그룹"), nullptr);
    EXPECT_EQ(window.button("모든 호스트"), nullptr);
    window.shoot("sftp-parts-chooser-groups");
    ASSERT_TRUE(window.click(window.button("prod")));
    // The click stores the group's id as the filter. From then on the group section is gone, "web"
    // is the host left, and the chip for clearing the filter takes the section's place.
    EXPECT_EQ(window.app->sftp.group_filter, group->id);
    EXPECT_EQ(window.node(AccessRole::Label, "그룹"), nullptr);
    EXPECT_NE(window.button("web"), nullptr);
    EXPECT_EQ(window.button("db"), nullptr);
    window.shoot("sftp-parts-chooser-filtered");
    ASSERT_TRUE(window.click(window.button("모든 호스트")));
    EXPECT_FALSE(window.app->sftp.group_filter);
    EXPECT_NE(window.button("db"), nullptr);
}

// At width 800 the remote side sits behind a tab, so the tab is clicked before the chooser is
// looked for. The guard is declared before the window and is therefore destroyed after it.
TEST(SftpHostChooser, TheSwitchModeShowsTheChooserBehindItsTab) {
    SftpPartsLanguageGuard guard;
    SftpPartsWindow window(800);
    ASSERT_TRUE(window.click(window.button("원격")));
    EXPECT_NE(window.node(AccessRole::Label, "호스트"), nullptr);
    window.shoot("sftp-parts-switch-remote");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    window.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    window.frame();
    window.frame();
    EXPECT_NE(window.node(AccessRole::Label, vorlinth_i18n::translate_current("호스트")), nullptr);
    window.shoot("sftp-parts-switch-remote-en-dark");
}

TEST(SftpHeader, ThePolicyMenuStartsAtOverwriteAndReconnectNeedsASession) {
    SftpPartsWindow window;
    EXPECT_EQ(window.app->sftp.conflict, vorlinth_sftp::ConflictPolicy::Overwrite);
    EXPECT_EQ(window.button("다시 연결"), nullptr);
    EXPECT_NE(window.node("덮어쓰기"), nullptr);
    // Indexes the menu order array and compares the labels one by one, so a reordered menu fails
    // here even if each label is still right.
    const std::string labels[] = {conflict_policy_label(kConflictPolicyMenuOrder[0]),
                                  conflict_policy_label(kConflictPolicyMenuOrder[1]),
                                  conflict_policy_label(kConflictPolicyMenuOrder[2])};
    EXPECT_EQ(labels[0], "덮어쓰기");
    EXPECT_EQ(labels[1], "둘 다 두기");
    EXPECT_EQ(labels[2], "있으면 실패");
    // Setting the policy in the state is enough to change the header's label; two frames later the
    // new choice must be on the page.
    window.app->sftp.conflict = vorlinth_sftp::ConflictPolicy::KeepBoth;
    window.frame();
    window.frame();
    EXPECT_NE(window.node("둘 다 두기"), nullptr);
}

// The border lies between 33 and 34: a height of 34 gives the full form, one pixel less the
// compact one.
TEST(SftpWidgets, ToolbarMetricsByHeightAndTheChipsCutName) {
    EXPECT_FALSE(toolbar_metrics(34).compact);
    EXPECT_EQ(toolbar_metrics(34).icon, 18);
    EXPECT_TRUE(toolbar_metrics(33).compact);
    EXPECT_EQ(toolbar_metrics(33).padding, 8);
    const ToolbarButtonSpec with_icon{.leading = kestrune_ui_kit::Icon::Reconnect, .height = 34};
    // The text width is passed in, so no fonts are needed. The same text of 50 takes 34 + 50 + 14
    // = 98 in the full form and 30 + 50 + 10 = 90 in the compact one.
    EXPECT_EQ(toolbar_button_width(with_icon, 50), 34 + 50 + 14);
    const ToolbarButtonSpec compact{.leading = kestrune_ui_kit::Icon::Reconnect, .height = 33};
    EXPECT_EQ(toolbar_button_width(compact, 50), 30 + 50 + 10);
    // Here the icon follows the text and has a size of its own, 14, which enters the sum directly:
    // 10 + 40 + 6 + 14 + 8 = 78.
    const ToolbarButtonSpec trailing{
        .custom_icon_size = true, .icon_size = 14, .trailing = kestrune_ui_kit::Icon::Monitor, .height = 28};
    EXPECT_EQ(toolbar_button_width(trailing, 40), 10 + 40 + 6 + 14 + 8);
}

}  // namespace
}  // namespace vorlinth_desktop

#include "dialog_harness.hpp"

namespace vorlinth_desktop {
namespace {

TEST(SftpWidgets, ADisabledToolbarButtonIgnoresClicks) {
    // The enabled pass is the control: it shows that the simulated click reaches the button, so a
    // count of 0 in the disabled pass is due to the button and not to a click that missed.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        testing::DialogWindow window({400, 200});
        int clicks = 0;
        // Runs once per frame, so a button that reported one click in two frames would raise the
        // count to 2 and fail the check below.
        window.draw = [&](ui_toolkit::Ui& ui) {
            const ToolbarButtonSpec spec{.leading = kestrune_ui_kit::Icon::Reconnect, .height = 34};
            if (toolbar_button(ui, spec, "보내기", enabled).clicked) ++clicks;
        };
        window.frames();
        // True here means that the button was found and clicked at; it holds for the disabled
        // button as well.
        ASSERT_TRUE(window.click("보내기"));
        EXPECT_EQ(clicks, enabled ? 1 : 0);
        EXPECT_EQ(window.node("보내기")->enabled, enabled);
    }
}

TEST(SftpWidgets, ALongHostNameGivesAChipOfTheMostWidthWithTheWholeName) {
    testing::DialogWindow window({600, 200});
    const std::string name = "a-rather-long-host-name-that-will-not-fit.example.internal";
    float name_width = 0;
    ui_toolkit::Rect chip{};
    ui_toolkit::TextFormat caption{};
    window.draw = [&](ui_toolkit::Ui& ui) {
        // The name is measured unshortened, at size 12, with the fonts of the same frame that
        // draws the chip.
        name_width = ui.layout(ui_toolkit::TextJob::simple(name, {.size = 12}))->size.x;
        chip = host_chip(ui, name).rect;
        caption = sftp_strong_font(ui.ctx(), 12.5f);
        drop_overlay(ui, {{20, 60}, {580, 190}}, kestrune_ui_kit::current_palette(ui.ctx()));
    };
    window.frames();
    // The premise of the test: a name that fits would leave the chip narrower, and the fixed width
    // below would say nothing about cutting.
    ASSERT_GT(name_width, kHostChipNameWidth);
    EXPECT_EQ(chip.width(), 212);
    EXPECT_EQ(chip.height(), 22);
    ASSERT_NE(window.node(name), nullptr) << "the whole name is told";
    EXPECT_NE(window.node("놓으면 이 폴더로 업로드"), nullptr);
    // The headless fonts have no "bold" family: the caption keeps its size.
    EXPECT_EQ(caption.family, ui_toolkit::proportional_family);
    EXPECT_EQ(caption.size, 12.5f);
    window.shoot("sftp-widgets-chip-and-drop-overlay");
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

TEST(SftpColumns, AResizeIsSavedOnceThePointerIsReleased) {
    SftpPartsWindow window;
    ASSERT_TRUE(window.local_listed());
    // Reads the preferences from disk, not from memory. The file may not exist before the first
    // save, and then an empty text stands for it, in which "111" can't be found.
    const auto saved = [&] {
        const auto path = window.prefs.path() / "ui.json";
        return std::filesystem::exists(path) ? test_support::read_file(path) : std::string();
    };
    // A press somewhere in the empty list area stands for the held drag.
    const ui_toolkit::Vec2 at{300, 600};
    auto* input = window.platform().input(window.window());
    input->push(ui_toolkit::PointerMoved{at});
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
    window.frame();
    // The width and the flag are set by hand, in place of dragging a column's edge. Index 1 is the
    // size column both on the page and in the saved slots, and 111 isn't one of the default
    // widths, so finding it in the file means this change was written.
    window.app->sftp.local_list().model.column_widths[1].width = 111;
    window.app->sftp.columns_changed = true;
    window.frame();
    EXPECT_EQ(saved().find("111"), std::string::npos) << "nothing saved while the pointer is held";
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
    window.frame();
    // The release frame clears the flag, copies the widths in slot order to kept and writes them
    // to the file; the three checks below follow that path.
    EXPECT_FALSE(window.app->sftp.columns_changed);
    ASSERT_EQ(window.app->kept.sftp_local_columns.size(), 4u);
    EXPECT_EQ(window.app->kept.sftp_local_columns[1].width, 111) << "the size column's slot";
    EXPECT_NE(saved().find("111"), std::string::npos) << saved();
}

}  // namespace
}  // namespace vorlinth_desktop
