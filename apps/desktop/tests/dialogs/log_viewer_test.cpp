// The session log viewer drawn headless over a real data file: the find's
// count, the file it saves, and the bookmark with the comment typed so far.
#include "vorlinth_desktop/dialogs/log_viewer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/log_text.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;
using vorlinth_vault_service::VaultService;

// Runs the session log viewer over a real data file in a temporary folder and checks find, save,
// bookmark, comment, tooltip and closing. ViewerDataFile records one session; ViewerScene opens
// that file, holds the viewer's optional state and passes callbacks that note status lines and
// store saves. Each frame steps the viewer with that state, and closing it empties the optional.
// Tests click labels, then compare the state, the noted calls and the data file opened afresh. The
// last test lets the whole app draw the viewer instead.
struct ViewerHarness : testing::DialogWindow {
    ViewerHarness() : testing::DialogWindow({1000, 760}) {}
};

// A data file holding one host with one recorded session.
struct ViewerDataFile {
    // Declared first because the constructor opens the data file inside this folder, and the
    // folder has to last as long as the services that use it.
    test_support::TempDir dir{"vorlinth-log-viewer"};
    vorlinth_domain::SessionLog log{};

    ViewerDataFile() {
        auto host = service().create_host_in_default_vault("db primary/eu", "db.example", 22, "ops", std::nullopt);
        EXPECT_TRUE(service().set_session_log_settings(true, 30, 100, 0));
        // The output has the accented letter once as a capital and once as a small letter, so a
        // folded search finds two. The bold escape codes around the second word let the save test
        // show that the file is plain text.
        const std::string output = "$ ls\r\nCAFÉ.txt  notes.md\r\n$ cat notes.md\r\n\x1b[1mcafé\x1b[0m au lait\r\n";
        auto appended =
            service().append_session_log(host->id, vorlinth_vault_service::now_unix_ms() - 60'000,
                                         vorlinth_vault_service::now_unix_ms(), 0, "session closed", output);
        // The append result has two layers, and both are unwrapped here; the log kept is the one
        // with the stored id, which tests use to find the record again.
        log = (*appended)->log;
    }
    // Opens the data file anew on each call. A change made through one service is seen by the next
    // only if it reached the file, so tests use this to check what was really stored.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
};

struct ViewerScene {
    ViewerDataFile data;
    std::optional<VaultService> vault = data.service();
    std::optional<LogViewerState> state = LogViewerState{.log = data.log, .comment = ""};
    std::vector<std::pair<std::string, bool>> statuses;
    int saves = 0;
    test_support::TempDir downloads{"vorlinth-log-downloads"};
    // Holds a pointer to the service inside the optional and callbacks that capture this. The
    // vault must therefore stay set and the scene must not move while the viewer is in use.
    LogViewerHost host{.vault = &*vault,
                       .set_status = [this](std::string m, bool e) { statuses.emplace_back(std::move(m), e); },
                       .save_store = [this] { ++saves; },
                       .save_folder = [this] { return downloads.path(); }};
    void frame(Ui& ui) { session_log_viewer_step(ui, state, host); }
};

TEST(LogViewer, FindCountsCaseAndAccentFoldedMatchesAndShowsZeroInDanger) {
    ViewerHarness h;
    ViewerScene scene;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    // The find text lives in the toolkit's memory under an id made from the log's id, not in the
    // viewer state. Writing it before the first frame has the same effect as having typed it.
    auto& query = h.app->context().memory().get_or<std::string>(log_query_id(scene.data.log.id), {});
    query = "é";
    h.frames();
    ASSERT_NE(h.node("2"), nullptr) << "É in CAFÉ and é in café";
    h.shoot("log-viewer-find-ko");
    {
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        h.frames();
        h.shoot("log-viewer-find-en");
        // Back to Korean, because the language is shared by the process and later tests click
        // Korean labels.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
    h.app->context().memory().insert(log_query_id(scene.data.log.id), std::string("nowhere"));
    h.frames();
    ASSERT_NE(h.node("0"), nullptr);
    h.shoot("log-viewer-no-match");
    // The count is painted in the danger colour: some pixel of its box is.
    const auto shot = *h.app->screenshot(h.window, 1);
    const auto palette = kestrune_ui_kit::current_palette(h.app->context());
    const auto rect = h.node("0")->rect;
    bool danger = false;
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y) && !danger; ++y)
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x) && !danger; ++x) {
            const auto c = shot.pixel(x, y);
            // Each channel may be up to 39 away from the palette colour, which lets blended glyph
            // edges match. Red must also exceed green by more than 40, so a grey or pale pixel
            // does not count: red 200 needs green below 160.
            danger = std::abs(c.r - palette.danger.r) < 40 && std::abs(c.g - palette.danger.g) < 40 &&
                     std::abs(c.b - palette.danger.b) < 40 && c.r > c.g + 40;
        }
    EXPECT_TRUE(danger);

    h.app->context().memory().insert(log_query_id(scene.data.log.id), std::string("   "));
    h.frames();
    EXPECT_EQ(h.node("0"), nullptr) << "a blank query shows no count";
}

TEST(LogViewer, SaveWritesTheSameFileTwiceAndCopyTakesThePlainText) {
    ViewerHarness h;
    ViewerScene scene;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    h.frames();
    ASSERT_TRUE(h.click("파일로 저장")) << "파일로 저장";
    const auto expected = scene.downloads.path() /
                          vorlinth_app_widgets::log_file_name(scene.data.log.host_name, scene.data.log.started_at_ms);
    ASSERT_TRUE(std::filesystem::exists(expected));
    // The host is named "db primary/eu"; the space and the slash both become underscores. A slash
    // left in the name would be read as a folder.
    EXPECT_TRUE(expected.filename().string().starts_with("vorlinth-log-db_primary_eu-"));
    std::stringstream first;
    first << std::ifstream(expected).rdbuf();
    EXPECT_NE(first.str().find("café au lait"), std::string::npos);
    EXPECT_EQ(first.str().find('\x1b'), std::string::npos) << "plain text";
    ASSERT_FALSE(scene.statuses.empty());
    EXPECT_EQ(scene.statuses.back(), (std::pair<std::string, bool>{"저장했습니다: " + expected.string(), false}));

    // The temporary stream closes at the end of this statement, so the wrong content is in the
    // file before the second save starts.
    std::ofstream(expected) << "stale";
    ASSERT_TRUE(h.click("파일로 저장")) << "파일로 저장";
    std::stringstream second;
    second << std::ifstream(expected).rdbuf();
    EXPECT_EQ(second.str(), first.str()) << "the second save replaces the file";
    // A single entry in the folder shows that the second save neither chose another name nor left
    // an extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scene.downloads.path()), {}), 1);

    // Points the save at a folder that does not exist, so that writing fails. The viewer asks for
    // the folder through this callback, so replacing it takes effect on the next click.
    scene.host.save_folder = [&] { return scene.downloads.path() / "missing"; };
    ASSERT_TRUE(h.click("파일로 저장")) << "파일로 저장";
    EXPECT_TRUE(scene.statuses.back().second) << "a failed save is reported as an error";
    EXPECT_TRUE(scene.state.has_value()) << "and the viewer stays";
}

TEST(LogViewer, BookmarkStoresTheCommentTypedSoFar) {
    ViewerHarness h;
    ViewerScene scene;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    h.frames();
    // The state holds the typed comment apart from the one in its log record. Only the draft is
    // set here; the bookmark click has to carry it into the record and the data file.
    scene.state->comment = "deploy went wrong here";
    ASSERT_TRUE(h.click("북마크")) << "북마크";
    ASSERT_TRUE(scene.state.has_value()) << "bookmarking keeps the viewer open";
    EXPECT_TRUE(scene.state->log.bookmarked);
    EXPECT_EQ(scene.state->log.comment, "deploy went wrong here");
    EXPECT_EQ(scene.saves, 1);
    // Read through a newly opened service, so it shows the stored record and not the viewer's own
    // copy.
    const auto stored = scene.data.service().find_session_log(scene.data.log.id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->bookmarked);
    EXPECT_EQ(stored->comment, "deploy went wrong here");
    EXPECT_NE(h.node("북마크 해제"), nullptr) << "the label follows the stored state";

    scene.state->comment = "second thought";
    ASSERT_TRUE(h.click("코멘트 저장")) << "코멘트 저장";
    const auto again = scene.data.service().find_session_log(scene.data.log.id);
    EXPECT_TRUE(again->bookmarked) << "the comment button keeps the flag";
    EXPECT_EQ(again->comment, "second thought");

    // A log deleted meanwhile: the failure goes to the status line.
    ASSERT_TRUE(scene.data.service().delete_session_log(scene.data.log.id));
    ASSERT_TRUE(h.click("북마크 해제")) << "북마크 해제";
    EXPECT_TRUE(scene.statuses.back().second);
    EXPECT_TRUE(scene.state.has_value());

    ASSERT_TRUE(h.click("닫기")) << "닫기";
    EXPECT_FALSE(scene.state.has_value());
}

TEST(LogViewer, FooterButtonsExplainThemselvesOnHover) {
    ViewerHarness h;
    ViewerScene scene;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    h.frames();
    const auto* copy = h.node("복사");
    ASSERT_NE(copy, nullptr);
    const auto button = copy->rect;
    // The tooltip is painted under the button: that strip changes.
    auto strip_differs = [&](const ui_toolkit::Image& a, const ui_toolkit::Image& b) {
        for (int y = static_cast<int>(button.max.y) + 8; y < static_cast<int>(button.max.y) + 40; ++y)
            for (int x = static_cast<int>(button.min.x); x < static_cast<int>(button.max.x) + 80; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return true;
        return false;
    };
    const auto before = *h.app->screenshot(h.window, 1);
    h.app->input(h.window)->push(ui_toolkit::PointerMoved{button.center()});
    bool shown = false;
    // The tooltip needs the pointer to rest for a while, so the clock is moved by 0.05 per frame
    // instead of waiting in real time. The loop ends at the first change, or after 199 frames with
    // the clock at 9.95.
    for (int i = 1; i < 200 && !shown; ++i) {
        h.app->context().set_clock([i] { return 0.05 * i; });
        h.frames(1);
        shown = strip_differs(before, *h.app->screenshot(h.window, 1));
    }
    EXPECT_TRUE(shown);
    h.shoot("log-viewer-hover-copy");
}

// Unix milliseconds of a local date and time.
std::uint64_t log_viewer_local_ms(int year, int month, int day, int hour, int minute) {
    // The fields count years from 1900 and months from 0, so March 2026 is 126 and 2. The -1 for
    // daylight saving lets mktime decide from the local time zone; the expected texts then hold in
    // any zone.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<std::uint64_t>(std::mktime(&t)) * 1000;
}

TEST(LogViewer, SubtitleNamesTheReasonAndTheDaysASessionRanOver) {
    // Two stored reasons are translated; the other two come back unchanged.
    EXPECT_EQ(log_reason_text("connection error"), "연결 오류");
    EXPECT_EQ(log_reason_text("session closed"), "세션 종료");
    EXPECT_EQ(log_reason_text("exit"), "exit") << "the example records' own reasons stay as stored";
    EXPECT_EQ(log_reason_text("closed by user"), "closed by user");
    const auto start = log_viewer_local_ms(2026, 3, 1, 23, 30);
    EXPECT_EQ(log_time_range(start, log_viewer_local_ms(2026, 3, 1, 23, 55)), "2026-03-01 23:30 - 23:55");
    // The suffix counts calendar days, not full 24 hours: 23:30 to 00:15 is 45 minutes but gives
    // +1. The next case lasts two days and nine and a half hours and gives +3.
    EXPECT_EQ(log_time_range(start, log_viewer_local_ms(2026, 3, 2, 0, 15)), "2026-03-01 23:30 - 00:15 (+1일)");
    EXPECT_EQ(log_time_range(start, log_viewer_local_ms(2026, 3, 4, 9, 0)), "2026-03-01 23:30 - 09:00 (+3일)");
}

TEST(LogViewer, TruncatedLogsSayThatTheStartWasCut) {
    ViewerHarness h;
    ViewerScene scene;
    scene.state->log.truncated = true;
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    h.frames();
    EXPECT_NE(h.node("긴 세션이라 앞부분이 잘렸습니다."), nullptr);
    h.shoot("log-viewer-truncated");
}

TEST(LogViewer, TheAppDrawsItWhileItHoldsALogAndEscCloses) {
    testing::PrefsFolder prefs;
    ViewerDataFile data;
    auto app = testing::make_desktop_app(data.service());
    ViewerHarness h;
    h.draw = [&](Ui& ui) { (void)app->update(ui); };
    // The hosts page's card names the host too: the viewer adds its title.
    const auto named = [&] {
        return std::ranges::count_if(h.app->last_output(h.window)->access,
                                     [](const auto& n) { return n.label == "db primary/eu"; });
    };
    h.frames();
    // Nodes with the host's name before the viewer opens. The count has to rise while the viewer
    // is shown and return to this number after Escape, so the test does not depend on how often
    // the page itself shows the name.
    const auto page = named();
    // Setting the optional is all it takes to open the viewer; the app draws it in the following
    // frames and empties it on Escape.
    app->log_viewer = LogViewerState{.log = data.log};
    h.frames(6);
    EXPECT_GT(named(), page);
    h.key(ui_toolkit::Key::Escape);
    h.frames();
    EXPECT_FALSE(app->log_viewer.has_value());
    EXPECT_EQ(named(), page);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
