// Host lists out to and in from CSV files in the app's frame: the actions
// through a scripted file dialog, the jobs on the session runtime over a
// real data file, and the dialog that takes their answers.
#include "vorlinth_desktop/hosts/host_exchange.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_exchange/host_csv.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;
using vorlinth_exchange::ExchangeError;
using vorlinth_vault_service::VaultService;

// Reads in binary so the bytes compare exactly as stored. The stream is not checked, so a file
// that cannot be opened comes back as an empty string.
std::string exchange_file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts newline characters, not CSV records: the header counts as one, and a last row without a
// newline would not count. An export of three hosts therefore gives 4.
std::size_t exchange_line_count(const std::filesystem::path& file) {
    const std::string text = exchange_file_text(file);
    return static_cast<std::size_t>(std::ranges::count(text, '\n'));
}

// The app over a data file of its own, its file dialogs answered by a
// scripted zenity; `then` runs once inside the next frame, as a menu row
// would.
struct ExchangeScene {
    // Members are destroyed in reverse order, so the window goes first, then the app, and only
    // after them the scripted dialog program, the data folder and the preferences folder that the
    // app works on.
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-exchange"};
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    std::unique_ptr<DesktopApp> app;
    testing::DialogWindow window;
    std::function<void(ui_toolkit::Ui&)> then;
    // The focused widget as seen at the end of the last frame, kept here because it can only be
    // asked for while a frame is being drawn.
    std::optional<ui_toolkit::Id> focused;

    // Each seeded host is named after its list entry and gets the address name.lan, port 2222 and
    // user ops; "web" becomes ops at web.lan:2222. Tests that look for twins by SSH target build
    // on these values.
    explicit ExchangeScene(std::initializer_list<const char*> hosts = {}, std::string data_file = "vault.json") {
        for (const char* name : hosts)
            (void)service(data_file).create_host_in_default_vault(name, std::string(name) + ".lan", 2222, "ops",
                                                                  std::nullopt);
        (void)service(data_file).ensure_personal_vault();
        // The app is made after the seeding, so the hosts and the personal vault are already in
        // the file when it opens it.
        app = testing::make_desktop_app(service(data_file));
        // The bus address names a path inside the fake's own folder, so the app does not reach the
        // desktop's real file dialog and the scripted program is the one that answers.
        app->host_exchange.file.options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        window.draw = [this](ui_toolkit::Ui& ui) {
            // The action is taken out of `then` before it runs, so it runs in one frame only, and
            // an action could set a new one for the next frame. It runs ahead of update(), which
            // then sees what it started in the same frame.
            if (auto run = std::exchange(then, nullptr)) run(ui);
            (void)app->update(ui);
            focused = ui.focused();
        };
        window.frames();
    }
    // The app is shut down while the window, the data folder and the dialog program still exist;
    // the destructor body runs before any member is destroyed.
    ~ExchangeScene() { app->shutdown(); }
    // Opens the data file anew on each call. Checks made through it read what was stored rather
    // than the app's lists, and changes made through it reach those lists only after
    // refresh_vault_view().
    VaultService service(const std::string& file = "vault.json") const { return VaultService::open(dir / file); }
    HostExchangeState& state() { return app->host_exchange; }
    std::pair<std::string, bool> last_toast() const { return testing::last_toast(*app); }

    // Runs the action in a frame with the dialog answering `answer`, and
    // frames until the dialog and the job it started have answered.
    bool through_dialog(std::function<void(ui_toolkit::Ui&)> action, const std::string& answer, int exit_code = 0) {
        // The answer has to be scripted before the frame runs, because the action starts the
        // dialog program inside that frame.
        zenity.script(answer, exit_code);
        then = std::move(action);
        window.frames(1);
        return settle();
    }
    // Every poll draws a frame, since the app takes the answers of the dialog and the job while it
    // updates. False means the wait ran out. True says only that the work has ended: a refused
    // file also settles, with its text in state().error.
    bool settle() {
        return testing::wait_until([&] {
            window.frames(1);
            return !host_exchange_busy(state());
        });
    }
    bool export_to(const std::filesystem::path& file, std::optional<Uuid> host = std::nullopt) {
        // The host is captured by value because the action runs later, inside the frame. The
        // newline after the path stands in for the line the dialog program prints.
        return through_dialog([this, host](ui_toolkit::Ui& ui) { export_hosts_action(*app, ui, host); },
                              file.string() + "\n");
    }
    bool import_from(const std::filesystem::path& file) {
        return through_dialog([this](ui_toolkit::Ui& ui) { import_hosts_action(*app, ui); }, file.string() + "\n");
    }
    // Looks the button up in the accessibility tree of the last drawn frame. With several buttons
    // of one label the last one wins, and null means none was drawn. The pointer refers into that
    // frame's output, so it is used before the next frame.
    const ui_toolkit::AccessNode* button(std::string_view label) const {
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == label) found = &n;
        return found;
    }
    std::filesystem::path write(const std::string& name, std::string_view text) const {
        test_support::write_file(dir / name, std::string(text));
        return dir / name;
    }
};

// None of these names or SSH targets is in a freshly made vault, so all three rows start ticked.
constexpr std::string_view kThreeNewHosts = "name,address,port,username\nweb,a.lan,22,u\ndb,b.lan,2200,u\ncache,c.lan,22,u\n";

// Takes the error by value so that a bare ExchangeError::Kind can be passed and converts on the
// way in.
std::string exchange_error_text(ExchangeError error) {
    return vorlinth_i18n::user_error_text(error);
}

TEST(HostExchangeSelection, OnlyUniqueIdsOfThePreviewFromOneToTenThousand) {
    auto parsed = vorlinth_exchange::parse_hosts_csv(
        "name,address,port,username\na,a.lan,22,u\nb,b.lan,22,u\nc,c.lan,22,u\n", Uuid::new_v4());
    ASSERT_TRUE(parsed);
    vorlinth_exchange::ImportPreview preview = std::move(*parsed);
    // A plain file gives no notes to compare, so one is added by hand; otherwise a selection that
    // dropped the notes would still pass.
    preview.notes.push_back({2, "note"});
    const Uuid a = preview.hosts[0].id, b = preview.hosts[1].id, c = preview.hosts[2].id;
    // One id more than the ten thousand a selection may hold.
    std::vector<Uuid> too_many(10'001, a);
    struct Case {
        std::vector<Uuid> ids;
        std::vector<std::string> kept;  // empty: refused
    };
    const Case cases[] = {
        {{c, a}, {"a", "c"}},  // preview order, not the ids' order
        {{b}, {"b"}},
        {{a, b, c}, {"a", "b", "c"}},
        {{}, {}},
        {{a, a}, {}},
        {{a, Uuid::new_v4()}, {}},
        {too_many, {}},
    };
    // Each refusal must give the same error kind, whether the list is empty, repeats an id, names
    // an id the preview does not have or is too long. A valid list keeps the preview's order: {c,
    // a} gives the names a, c.
    for (const Case& test : cases) {
        auto selected = select_import_hosts(preview, test.ids);
        if (test.kept.empty()) {
            ASSERT_FALSE(selected) << test.ids.size();
            EXPECT_EQ(selected.error().kind(), ExchangeError::Kind::InvalidSelection);
            continue;
        }
        ASSERT_TRUE(selected);
        std::vector<std::string> names;
        for (const auto& host : selected->hosts)
            names.push_back(host.name);
        EXPECT_EQ(names, test.kept);
        EXPECT_EQ(selected->notes, preview.notes) << "the notes and groups stay whole";
    }
}

TEST(HostExchangeExport, EveryHostOrTheOneOfTheMenuThroughTheFileDialog) {
    ExchangeScene s({"alpha", "bravo", "charlie"});
    const auto all = s.dir / "all.csv";
    ASSERT_TRUE(s.export_to(all));
    EXPECT_EQ(exchange_line_count(all), 4u) << "the header and three hosts";
    EXPECT_FALSE(s.state().open);
    EXPECT_EQ(s.last_toast(), std::make_pair("저장했습니다: " + all.string(), false));
    const auto args = s.zenity.arguments();
    // The fake records the arguments it was started with, so the title, filter, save mode and
    // proposed name are checked as the dialog program received them.
    EXPECT_NE(std::ranges::find(args, "--title=호스트 내보내기"), args.end());
    EXPECT_NE(std::ranges::find(args, "--file-filter=CSV | *.csv"), args.end());
    EXPECT_NE(std::ranges::find(args, "--save"), args.end());
    // Only the two ends are compared, because the folder between them depends on the machine that
    // runs the test.
    EXPECT_TRUE(std::ranges::any_of(args, [](const std::string& a) {
        return a.starts_with("--filename=") && a.ends_with("Vorlinth-hosts.csv");
    })) << "the proposed name";

    const auto one = s.dir / "one.csv";
    // Takes the second host of the app's list to be bravo; the search for the name in the written
    // file at the end confirms it.
    const Uuid bravo = s.app->vault_view.hosts[1].id;
    ASSERT_TRUE(s.export_to(one, bravo));
    EXPECT_EQ(exchange_line_count(one), 2u) << "exactly one row besides the header";
    EXPECT_NE(exchange_file_text(one).find("bravo"), std::string::npos);
}

TEST(HostExchangeExport, AnExistingFileOrAHostGoneMeanwhileFailsInTheDialog) {
    ExchangeScene s({"alpha", "bravo"});
    const auto kept = s.write("kept.csv", "keep me\n");
    // The helper returns true although the export fails, because it only waits for the end. The
    // failure itself shows in the open dialog and its error.
    ASSERT_TRUE(s.export_to(kept));
    ASSERT_TRUE(s.state().open);
    EXPECT_EQ(s.state().error, exchange_error_text(ExchangeError::Kind::DestinationExists));
    EXPECT_TRUE(s.window.has(*s.state().error));
    EXPECT_EQ(exchange_file_text(kept), "keep me\n") << "never replaced";

    // The host deleted after the menu was drawn: the app still lists it.
    const Uuid alpha = s.app->vault_view.hosts[0].id;
    // Deleted through a second service on the same file and without a refresh, so the id is still
    // in the app's list but no longer in the data file when the export job looks for it.
    ASSERT_TRUE(s.service().delete_host(alpha.hyphenated()));
    const auto none = s.dir / "none.csv";
    ASSERT_TRUE(s.export_to(none, alpha));
    // The dialog is still open from the first failure, so this also shows that a new export
    // replaces the old error text.
    EXPECT_EQ(s.state().error, "연결할 호스트를 고르세요");
    // A failed export leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST(HostExchangeExport, ACancelledFileDialogLeavesAnOpenDialogAsItWas) {
    ExchangeScene s({"alpha"});
    // Nothing open: a cancel opens nothing.
    ASSERT_TRUE(s.through_dialog([&](ui_toolkit::Ui& ui) { export_hosts_action(*s.app, ui, std::nullopt); }, "", 1));
    EXPECT_FALSE(s.state().open);

    // The password column makes the reader refuse the file, which leaves an open import dialog
    // with an error and a path for the cancel to preserve.
    const auto bad = s.write("bad.csv", "name,address,password\nweb,a,secret\n");
    ASSERT_TRUE(s.import_from(bad));
    ASSERT_TRUE(s.state().error);
    // A copy, since the state it comes from is what the next steps could change.
    const auto error = s.state().error;
    // "찾아보기…" asks again; cancelled, the dialog keeps its error and path.
    s.zenity.script("", 1);
    // The button starts the file dialog by itself, so no action is queued; settle() alone drives
    // the frames until it has answered.
    ASSERT_TRUE(s.window.click("찾아보기…"));
    ASSERT_TRUE(s.settle());
    EXPECT_TRUE(s.state().open);
    EXPECT_EQ(s.state().error, error);
    EXPECT_EQ(s.state().path, bad);
    EXPECT_TRUE(std::holds_alternative<HostExchangeImport>(s.state().kind));

    // Chosen this time: the whole state is the new file's.
    const auto good = s.write("good.csv", kThreeNewHosts);
    s.zenity.script(good.string() + "\n", 0);
    ASSERT_TRUE(s.window.click("찾아보기…"));
    ASSERT_TRUE(s.settle());
    // The earlier refusal must not linger beside the new preview: error, path and hosts are all
    // checked to belong to the second file.
    EXPECT_FALSE(s.state().error);
    EXPECT_EQ(s.state().path, good);
    ASSERT_TRUE(s.state().preview);
    EXPECT_EQ(s.state().preview->hosts.size(), 3u);
}

TEST(HostExchangeExport, AnOpenFileDialogCountsAsRunning) {
    ExchangeScene s({"alpha"});
    // The last argument keeps the scripted dialog open instead of letting it answer at once, so
    // the state while it waits can be looked at.
    s.zenity.script("", 1, true);
    s.then = [&](ui_toolkit::Ui& ui) { export_hosts_action(*s.app, ui, std::nullopt); };
    s.window.frames(1);
    // Only the file dialog exists at this point and no job has started, yet the exchange has to
    // count as busy so that a second action cannot start beside it.
    ASSERT_TRUE(s.state().file.dialog);
    EXPECT_TRUE(host_exchange_busy(s.state()));
    s.then = [&](ui_toolkit::Ui& ui) { import_hosts_action(*s.app, ui); };
    s.window.frames(1);
    // Import was asked for second, so a kind that still reads export proves that the first dialog
    // was not replaced.
    EXPECT_TRUE(std::holds_alternative<HostExchangeExport>(s.state().file.kind)) << "the second press opened nothing";
    s.state().file.dialog.reset();  // closes the held dialog
    EXPECT_FALSE(host_exchange_busy(s.state()));
}

TEST(HostExchangeExport, TheAppMenuRowsRunTheActionsForEveryHost) {
    ExchangeScene s({"alpha", "bravo"});
    const auto file = s.dir / "menu.csv";
    // Goes through the menu command instead of the action. The command carries no host, so both
    // hosts are written: 3 lines with the header.
    ASSERT_TRUE(s.through_dialog(
        [&](ui_toolkit::Ui& ui) { execute_menu_command(*s.app, ui, MenuCommand{.tag = MenuTag::ExportHosts}); },
        file.string() + "\n"));
    EXPECT_EQ(exchange_line_count(file), 3u);
    const auto in = s.write("in.csv", kThreeNewHosts);
    ASSERT_TRUE(s.through_dialog(
        [&](ui_toolkit::Ui& ui) { execute_menu_command(*s.app, ui, MenuCommand{.tag = MenuTag::ImportHosts}); },
        in.string() + "\n"));
    ASSERT_TRUE(s.state().preview);
    EXPECT_EQ(s.state().path, in);
}

TEST(HostExchangeExport, WithoutADataFileOrAVaultNothingIsAsked) {
    testing::PrefsFolder prefs;
    // Made from an error text instead of a service, so the app runs with no data file open.
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
    window.draw = [&](ui_toolkit::Ui& ui) {
        // Both actions are called in each of the two frames, so neither a first nor a repeated
        // press may open a file dialog or the exchange dialog.
        export_hosts_action(*app, ui, std::nullopt);
        import_hosts_action(*app, ui);
        (void)app->update(ui);
    };
    window.frames(2);
    EXPECT_FALSE(app->host_exchange.file.dialog);
    EXPECT_FALSE(app->host_exchange.open);
    // This test does not use the scene, whose destructor would otherwise shut the app down.
    app->shutdown();
}

TEST(HostExchangeImport, ThreeNewHostsGoIntoTheVaultChosenInTheDropDown) {
    ExchangeScene s;
    const auto team = *s.service().create_vault("팀");
    // The vault was created through a separate service, so the app has to reload its lists before
    // the drop-down can offer it.
    s.app->refresh_vault_view();
    const auto file = s.write("three.csv", kThreeNewHosts);
    ASSERT_TRUE(s.import_from(file));
    const auto args = s.zenity.arguments();
    EXPECT_NE(std::ranges::find(args, "--title=호스트 가져오기"), args.end());
    // An import has to ask for an existing file; with the save option the dialog would offer to
    // name a new one.
    EXPECT_EQ(std::ranges::find(args, "--save"), args.end());
    ASSERT_TRUE(s.state().preview);
    EXPECT_EQ(s.state().selected, std::vector<bool>(3, true));
    EXPECT_TRUE(s.window.has("호스트 3개 · 3/3"));
    EXPECT_TRUE(s.window.has("cache — c.lan:22"));
    // The first click opens the drop-down by the vault it shows now, and the second picks the
    // other vault. Without this choice the hosts would not be expected in the team vault checked
    // at the end.
    ASSERT_TRUE(s.window.click("Personal")) << "the vault the data file made itself, by its stored name";
    ASSERT_TRUE(s.window.click("팀"));
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.settle());
    EXPECT_FALSE(s.state().open);
    // Told once the hosts are in the file, which the writer thread does.
    EXPECT_TRUE(s.window.frames_until([&] { return s.last_toast() == std::make_pair(std::string("완료 · 호스트 3개"), false); }));
    ASSERT_EQ(s.app->vault_view.hosts.size(), 3u) << "the app's lists were reloaded";
    for (const auto& host : s.app->vault_view.hosts)
        EXPECT_EQ(host.vault_id, team.id) << host.name;
}

// The preview names a vault by its stored name in every UI language, as
// the data file and the console program do (the vault the data file made
// itself included), and writes an IPv6 address in brackets, so its port is
// not read as a part of it.
TEST(HostExchangeImport, ThePreviewNamesTheVaultByItsStoredNameAndBracketsAnIpv6Address) {
    ExchangeScene s;
    // Guards the premise: the stored name is the one that the loop below expects in both
    // languages.
    ASSERT_EQ(s.app->vault_view.vaults.front().name, "Personal");
    ASSERT_TRUE(s.import_from(s.write("six.csv", "name,address,port,username\nlocal6,::1,43101,u\n")));
    ASSERT_TRUE(s.state().preview);
    s.window.frames();
    EXPECT_TRUE(s.window.has("local6 — [::1]:43101"));
    struct Case {
        vorlinth_i18n::UiLanguage language;
        const char* shown;
        const char* not_shown;
    };
    // The names that must not appear are translated forms of the personal vault's name, one for
    // each language.
    for (const Case& c : {Case{vorlinth_i18n::UiLanguage::Ko, "Personal", "개인 볼트"},
                          Case{vorlinth_i18n::UiLanguage::En, "Personal", "Personal Vault"}}) {
        vorlinth_i18n::set_ui_language(c.language);
        // The texts are rebuilt only when a frame is drawn, so frames have to pass between the
        // switch of language and the checks.
        s.window.frames();
        EXPECT_TRUE(s.window.has(c.shown)) << c.shown;
        EXPECT_FALSE(s.window.has(c.not_shown)) << c.not_shown;
        if (c.language == vorlinth_i18n::UiLanguage::En) s.window.shoot("host-import-preview-ipv6-en");
    }
    // The language is not part of the scene and would stay switched for later tests, which look
    // for Korean labels. The loop uses only EXPECT, so a failed check does not return before this
    // line.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

TEST(HostExchangeImport, NamesThatExistInAnyLetterCaseAreSkipped) {
    ExchangeScene s({"web", "Db"});
    // The addresses, port and user differ from those of the seeded hosts, so only the names,
    // compared without regard to case, can cause the skipping: WEB matches web and db matches Db.
    const auto file = s.write("same.csv", "name,address,port,username\nWEB,x.lan,22,u\ndb,y.lan,22,u\n");
    ASSERT_TRUE(s.import_from(file));
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("가져올 새 항목이 없습니다."), false));
    // Still the two seeded hosts, read back from the file.
    EXPECT_EQ(s.service().search_hosts(std::nullopt)->size(), 2u);
}

// A row the vault holds already under another name (the same address, port
// and user) is not added again unasked; another user on the same server is
// a host of its own.
TEST(HostExchangeImport, AHostStoredUnderItsSshTargetStartsUntickedWithANote) {
    ExchangeScene s({"web"});
    // The first row matches the seeded web in address (apart from case), port 2222 and user ops.
    // The second differs in the user, the third in everything. That leaves two of three ticked.
    const auto file = s.write("twins.csv",
                              "name,address,port,username\nweb copy,WEB.lan,2222,ops\nweb admin,web.lan,2222,admin\n"
                              "new,n.lan,22,u\n");
    ASSERT_TRUE(s.import_from(file));
    ASSERT_TRUE(s.state().preview);
    EXPECT_EQ(s.state().selected, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(s.window.has("호스트 3개 · 2/3"));
    EXPECT_TRUE(s.window.has("같은 SSH 대상이 이미 있어 선택하지 않았습니다: web copy (web)"));
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("완료 · 호스트 2개"), false));
    auto names = *s.service().search_hosts(std::nullopt);
    // One seeded host and the two ticked rows make 3; the copy stayed out.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(std::ranges::none_of(names, [](const auto& h) { return h.name == "web copy"; }));

    // Ticked by the user, it is imported all the same.
    ASSERT_TRUE(s.import_from(file));
    // Sets the ticks directly in place of clicks. The names of the other two rows are stored by
    // now, so only the twin is added and the count goes from 3 to 4.
    s.state().selected = {true, false, false};
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.service().search_hosts(std::nullopt)->size(), 4u);
}

TEST(HostExchangeImport, FilesTheReaderRefusesKeepTheDialogOpenWithTheirText) {
    ExchangeScene s;
    const auto big = s.dir / "big.csv";
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // 64 << 20 is 67,108,864 bytes, so the file is exactly one byte over 64 MiB and tests the
        // edge of the limit.
        ASSERT_EQ(::ftruncate(fd, (64 << 20) + 1), 0) << "sparse: nothing is written";
        ::close(fd);
    }
    struct Case {
        std::filesystem::path file;
        ExchangeError::Kind kind;
    };
    // One file for each kind of refusal. In latin1.csv the byte E9 is followed by a comma, which
    // cannot continue a UTF-8 sequence, so the text is invalid.
    const Case cases[] = {
        {big, ExchangeError::Kind::TooLarge},
        {s.write("latin1.csv", "name,address\ncaf\xe9,a\n"), ExchangeError::Kind::InvalidUtf8},
        {s.write("secret.csv", "name,address,password\nweb,a,hunter2\n"), ExchangeError::Kind::SecretCsvColumn},
        {s.write("notes.txt", "Meeting notes\nnothing here is a host\n"), ExchangeError::Kind::MissingCsvColumn},
    };
    const Uuid vault = s.app->vault_view.vaults.front().id;
    for (const Case& c : cases) {
        // The reader is called directly first, and its error gives the text expected in the
        // dialog. The dialog thus has to show the reader's own reason and not a general failure.
        const auto refused = vorlinth_exchange::import_csv_file(c.file, vault);
        ASSERT_FALSE(refused) << c.file;
        EXPECT_EQ(refused.error().kind(), c.kind) << c.file;
        ASSERT_TRUE(s.import_from(c.file));
        EXPECT_TRUE(s.state().open) << c.file;
        EXPECT_EQ(s.state().error, vorlinth_i18n::user_error_text(refused.error())) << c.file;
        EXPECT_TRUE(s.window.has(*s.state().error)) << c.file;
        // No preview may remain, or the import button would have hosts to work on after a refusal.
        EXPECT_FALSE(s.state().preview);
    }
    // A file that is no CSV at all is told as such, in Korean.
    EXPECT_EQ(s.state().error, "호스트 목록 CSV 가 아닙니다: 꼭 있어야 할 열 \"name\"이(가) 없습니다");
}

TEST(HostExchangeImport, TheImportButtonFollowsTheTicksAndCancelHasTheFocus) {
    ExchangeScene s;
    ASSERT_TRUE(s.import_from(s.write("three.csv", kThreeNewHosts)));
    // Extra frames give the dialog an idle frame after the reading job, as focus is set only then.
    s.window.frames(2);
    EXPECT_EQ(s.focused, ui_toolkit::Id::from("host-exchange-cancel"))
        << "the first idle frame puts the focus on 취소";
    // All rows start ticked, so this click clears them all.
    ASSERT_TRUE(s.window.click("모두 선택"));
    EXPECT_EQ(s.state().selected, std::vector<bool>(3, false));
    ASSERT_NE(s.button("가져오기"), nullptr);
    EXPECT_FALSE(s.button("가져오기")->enabled);
    // The click still finds the disabled button and reports success; what counts is that no job
    // starts from it.
    ASSERT_TRUE(s.window.click("가져오기"));
    EXPECT_FALSE(s.state().job) << "nothing ticked, nothing started";
    ASSERT_TRUE(s.window.click("db"));
    EXPECT_TRUE(s.button("가져오기")->enabled);
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("완료 · 호스트 1개"), false));
    // Only the row ticked again reached the file. The vault was empty before, so the first host
    // found is the imported one.
    EXPECT_EQ(s.service().search_hosts(std::nullopt)->front().name, "db");
}

TEST(HostExchangeImport, APreviewWithoutHostsCannotImport) {
    ExchangeScene s;
    // A header without rows is a valid file: it gives a preview with no hosts, not an error, and
    // the button alone has to prevent the import.
    ASSERT_TRUE(s.import_from(s.write("empty.csv", "name,address,port,username\n")));
    ASSERT_TRUE(s.state().preview);
    EXPECT_TRUE(s.window.has("호스트 0개 · 0/0"));
    ASSERT_NE(s.button("가져오기"), nullptr);
    EXPECT_FALSE(s.button("가져오기")->enabled);
}

// A job whose answer the test sends, as the actions' jobs would.
struct HeldJob {
    // The sending end stays with the test, which decides when the job answers. Destroying it
    // unsent makes the job end without an answer.
    vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender;
    static HeldJob open(ExchangeScene& s, HostExchangeKind kind) {
        auto [tx, rx] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
        // The reset comes first, because it would clear the fields set after it. They put the
        // dialog in the state it has while a job runs, with the receiving end as that job.
        reset_host_exchange(s.state());
        s.state().kind = std::move(kind);
        s.state().path = s.dir / "hosts.csv";
        s.state().job.emplace(std::move(rx));
        s.state().open = true;
        s.state().focus_pending = true;
        // Draws the dialog before returning, so the caller can look for its texts and click at
        // once.
        s.window.frames();
        return HeldJob{std::move(tx)};
    }
};

TEST(HostExchangeDialog, EscAndCancelWaitForTheRunningJob) {
    ExchangeScene s;
    auto job = HeldJob::open(s, HostExchangeExport{});
    EXPECT_TRUE(s.window.has("호스트 내보내기…"));
    EXPECT_FALSE(s.window.has("가져오기")) << "export offers no import";
    s.window.key(ui_toolkit::Key::Escape);
    ASSERT_TRUE(s.window.click("취소"));
    EXPECT_TRUE(s.state().open) << "a running job cannot be cancelled";
    // The answer is taken in the next frame, which closes the dialog. It carries no path; the
    // toast names the one set in the state, hosts.csv.
    ASSERT_TRUE(job.sender.send(ExchangeExported{}));
    s.window.frames();
    EXPECT_FALSE(s.state().open);
    EXPECT_EQ(s.last_toast(), std::make_pair("저장했습니다: " + (s.dir / "hosts.csv").string(), false));

    // A job gone without an answer fails; the dialog stays, Esc closes it.
    {
        // Leaving the block destroys the sender without a send, which the dialog has to treat as a
        // failure and not wait on forever.
        auto lost = HeldJob::open(s, HostExchangeImport{});
    }
    s.window.frames();
    EXPECT_EQ(s.state().error, "실패");
    EXPECT_TRUE(s.window.has("실패"));
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.state().open);
    EXPECT_FALSE(s.state().path) << "back to idle";
    EXPECT_TRUE(std::holds_alternative<HostExchangeImport>(s.state().kind));
}

TEST(HostExchangeRoundTrip, ExportedHostsComeBackWithTheirGroupAndNoSecret) {
    ExchangeScene source({"alpha"});
    const auto prod = *source.service().create_group("prod", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(source.service().create_host_in_default_vault("db", "10.1.1.5", 2200, "deploy", prod.id));
    // Group and second host were added through separate services; the app reloads them before it
    // exports.
    source.app->refresh_vault_view();
    const auto file = source.dir / "round.csv";
    ASSERT_TRUE(source.export_to(file));
    const std::string csv = exchange_file_text(file);
    // Only the header is searched, as the columns decide what an export can carry; a host's own
    // name may well contain one of these words.
    const std::string header = csv.substr(0, csv.find('\n'));
    for (const char* secret : {"password", "passphrase", "private", "secret"})
        EXPECT_EQ(header.find(secret), std::string::npos) << header;

    // A second scene with its own folder and a data file of another name, holding only the
    // personal vault, so whatever is found there came from the CSV file.
    ExchangeScene target({}, "empty.json");
    ASSERT_TRUE(target.import_from(file));
    ASSERT_TRUE(target.window.click("가져오기"));
    ASSERT_TRUE(target.settle());
    auto got = *target.service("empty.json").search_hosts(std::nullopt);
    auto want = *source.service().search_hosts(std::nullopt);
    ASSERT_EQ(got.size(), want.size());
    // Groups are compared by name, since an id has meaning only within its own data file. No group
    // gives an empty string, and an id missing from the list gives "?", so the two cannot be
    // mistaken for each other.
    const auto group_name = [](const VaultService& service, const std::optional<Uuid>& id) -> std::string {
        if (!id) return "";
        // Kept in a variable so that the list outlives the loop over value(); looping over a
        // member of a temporary could leave the range dangling.
        const auto groups = service.list_groups();
        for (const auto& g : groups.value())
            if (g.id == *id) return g.name;
        return "?";
    };
    // Both lists are sorted by name so that the comparison by index pairs the same hosts, whatever
    // order the two files return them in.
    std::ranges::sort(got, {}, &vorlinth_domain::Host::name);
    std::ranges::sort(want, {}, &vorlinth_domain::Host::name);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].address, want[i].address);
        EXPECT_EQ(got[i].port, want[i].port);
        EXPECT_EQ(got[i].username, want[i].username);
        EXPECT_EQ(group_name(target.service("empty.json"), got[i].group_id), group_name(source.service(), want[i].group_id));
    }
}

TEST(HostExchangeDialog, ThePreviewWithNotesLightAndDark) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        ExchangeScene s({"web"});
        s.app->theme = theme;
        // Two rows are meant to end up as notes: one has no name, and one has port 99999, above
        // the highest TCP port 65535.
        const auto file =
            s.write("notes.csv", "name,address,port,username,group\nweb,a.lan,22,u,\nmail,m.lan,25,ops,prod\n"
                                 ",nameless.lan,22,u,\nbackup,b.lan,99999,u,\n");
        ASSERT_TRUE(s.import_from(file));
        ASSERT_TRUE(s.state().preview);
        EXPECT_FALSE(s.state().preview->notes.empty()) << "the reader's skipped rows";
        s.window.frames();
        s.window.shoot(theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "host-import-preview-dark"
                                                                         : "host-import-preview-light");
        const auto kept = s.write("kept.csv", "keep\n");
        // The export starts while the preview is still open and takes over the same dialog, now
        // with the error for the existing file.
        ASSERT_TRUE(s.through_dialog([&](ui_toolkit::Ui& ui) { export_hosts_action(*s.app, ui, std::nullopt); },
                                     kept.string() + "\n"));
        ASSERT_TRUE(s.state().open) << "an existing file keeps the export dialog open";
        s.window.frames();
        s.window.shoot(theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "host-export-dialog-dark"
                                                                         : "host-export-dialog-light");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
