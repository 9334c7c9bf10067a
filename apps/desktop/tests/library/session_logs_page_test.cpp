// The session logs page in the main window over a real data file: the
// header, the recording switch, the filters and the sort, the rows' texts,
// and the bookmark, open and two-step delete of a row.
#include "vorlinth_desktop/library/session_logs_page.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/session_log_view.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::SessionLog;
using vorlinth_vault_service::VaultService;

// Holds the temporary folder and opens the vault in it on demand. SessionLogsWindow names this as
// its first base, so dir exists before FrameWindow is given a service and is destroyed only after
// FrameWindow is gone.
struct SessionLogsData {
    test_support::TempDir dir{"vorlinth-session-logs"};
    // Each call opens vault.json again, so an expectation on service() tells what reached the data
    // file, while app->vault_view tells what the window has cached.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
};

struct SessionLogsWindow : SessionLogsData, testing::FrameWindow {
    explicit SessionLogsWindow(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : FrameWindow(SessionLogsData::service(), 1180) {
        app->theme = theme;
        app->known_hosts_path = dir / "known_hosts";
    }
    // Loads the file into the window's cache, so hosts, settings and logs written through
    // service() have to be in place before this call. The section is set before the refresh, and
    // the frames then draw the loaded rows.
    void show() {
        app->current_tab = {DesktopTab::Vaults{}};
        app->vault_section = VaultSection::Logs;
        app->refresh_vault_view();
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool painted(std::string_view text) { return painted_label(text).has_value(); }
    // Takes an exact match, so a text that is only part of a longer label does not count. The
    // first match is returned as a copy, which stays valid once the list of labels is gone.
    std::optional<ui_toolkit::testing::PaintedLabel> painted_label(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return label;
        return std::nullopt;
    }
    // The rows' host names, top to bottom.
    std::vector<std::string> rows() {
        std::vector<std::pair<float, std::string>> found;
        // The list's rows lie under the bar's date chip; the sidebar's do not.
        const auto* date = button("날짜");
        if (!date) return {};
        const float x = date->rect.center().x;
        for (const auto& n : last_output().access)
            if (n.role == ui_toolkit::AccessRole::ListItem && n.rect.min.x <= x && n.rect.max.x >= x &&
                n.rect.min.y > date->rect.max.y)
                found.emplace_back(n.rect.min.y, n.label);
        std::ranges::sort(found);
        std::vector<std::string> names;
        for (auto& [y, name] : found)
            names.push_back(std::move(name));
        return names;
    }
    // Buttons carry the same label in each row, so the one wanted is found by geometry: its centre
    // has to lie inside the row's rectangle. The result points into the last output, so use it
    // before drawing another frame.
    const ui_toolkit::AccessNode* in_row(std::string_view row, std::string_view label) {
        const auto* r = node(ui_toolkit::AccessRole::ListItem, row);
        if (!r) return nullptr;
        for (const auto& n : last_output().access)
            if (n.label == label && n.role == ui_toolkit::AccessRole::Button && r->rect.contains(n.rect.center()))
                return &n;
        return nullptr;
    }
    vorlinth_domain::Uuid host(const std::string& name) {
        return service().create_host_in_default_vault(name, "10.0.0.9", 22, "ops", std::nullopt)->id;
    }
    // Stores a log that ends 60'000 ms after its start. The append result has two layers, success
    // and an inner value that may be absent, so the expectation checks both. The tests switch
    // recording on with set_session_log_settings before they call this.
    SessionLog log(const vorlinth_domain::Uuid& host, std::uint64_t start, std::optional<std::uint32_t> exit,
                   std::string reason, std::string_view output) {
        auto appended = service().append_session_log(host, start, start + 60'000, exit, std::move(reason), output);
        EXPECT_TRUE(appended && *appended);
        return (*appended)->log;
    }
    std::pair<std::string, bool> toast() { return testing::last_toast_once_saved(*this, *app); }
};

std::string session_logs_theme_name(vorlinth_desktop_prefs::ThemeMode theme) {
    return theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light";
}

// In milliseconds: 1'741'930'000 seconds is 05:26:40 UTC on 14 March 2025, the day the blank
// column test looks for.
constexpr std::uint64_t kSessionLogsDay = 1'741'930'000'000;  // March 2025

TEST(SessionLogsPage, RowsShowWhenHowAndHowMuchWithTheHeaderCount) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        SCOPED_TRACE(session_logs_theme_name(theme));
        SessionLogsWindow w(theme);
        ASSERT_TRUE(w.service().set_session_log_settings(true, 14, 100, 0));
        const auto web = w.host("web");
        const auto db = w.host("db");
        // 1023 bytes is the last size written in plain bytes; the 2048 of the third log falls
        // exactly on 2.0 KB. The starts are an hour apart, so the order of the rows is certain.
        w.log(web, kSessionLogsDay, 0, "session closed", std::string(1023, 'x'));
        w.log(db, kSessionLogsDay + 3'600'000, std::nullopt, "connection error", "refused");
        w.log(web, kSessionLogsDay + 7'200'000, 130, "closed by user", std::string(2048, 'y'));
        ASSERT_TRUE(w.service().annotate_session_log(w.service().search_session_logs(std::nullopt)->front().id, true,
                                                     "keep"));
        w.show();
        EXPECT_TRUE(w.painted("3건 · 14일 보관"));
        EXPECT_TRUE(w.painted("세션 종료 · 종료 코드 0 · 1023 B"));
        EXPECT_TRUE(w.painted("연결 오류 · 7 B")) << "no exit code, no exit part";
        EXPECT_TRUE(w.painted("closed by user · 종료 코드 130 · 2.0 KB")) << "other reasons as stored";
        EXPECT_EQ(w.rows(), (std::vector<std::string>{"web", "db", "web"})) << "newest first";
        w.shoot("session-logs-rows-" + session_logs_theme_name(theme));

        // Armed, with the host filter open.
        ASSERT_TRUE(w.click(w.in_row("db", "삭제 (두 번 눌러 확인)")));
        ASSERT_TRUE(w.app->library_pages.armed_row);
        EXPECT_TRUE(w.in_row("db", "취소"));
        EXPECT_FALSE(w.in_row("web", "취소"));
        ASSERT_TRUE(w.click(w.node("모든 호스트")));
        w.frames(2);
        EXPECT_FALSE(w.last_output().access.empty());
        w.shoot("session-logs-armed-filter-open-" + session_logs_theme_name(theme));
        // Escape is taken by the popup first, so two presses are needed: one for the open host
        // filter, the next for the armed row.
        w.press(ui_toolkit::Key::Escape);
        w.frames(1);
        EXPECT_TRUE(w.app->library_pages.armed_row) << "Escape closed the popup, not the armed row";
        w.press(ui_toolkit::Key::Escape);
        w.frames(1);
        EXPECT_FALSE(w.app->library_pages.armed_row);
    }
}

TEST(SessionLogsPage, ARowWhoseTimeCannotBeShownLeavesTheColumnBlank) {
    SessionLogsWindow w;
    const auto web = w.host("web");
    ASSERT_TRUE(w.service().set_session_log_settings(true, 30, 100, 0));
    w.log(web, kSessionLogsDay, 0, "session closed", "x");
    w.show();
    ASSERT_EQ(w.app->vault_view.session_logs.size(), 1u);
    const auto start = w.app->vault_view.session_logs.front().started_at_ms;
    // Seen once before the change, so that its absence afterwards is due to the new time and not
    // to a date that was never drawn.
    EXPECT_TRUE(w.painted("2025-03-14"));
    // Only the cached copy is altered, so the page must draw from the cache without loading the
    // file again for this to show. The largest 64-bit count of milliseconds lies far past the
    // years a date text can hold.
    w.app->vault_view.session_logs.front().started_at_ms = std::numeric_limits<std::uint64_t>::max();
    w.frames(2);
    EXPECT_FALSE(w.painted("2025-03-14"));
    EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "web")) << "the rest of the row is drawn";
    EXPECT_TRUE(w.painted("세션 종료 · 종료 코드 0 · 1 B"));
    (void)start;
}

TEST(SessionLogsPage, FiltersAndTheSortBothWays) {
    SessionLogsWindow w;
    ASSERT_TRUE(w.service().set_session_log_settings(true, 30, 100, 0));
    // Two hosts of one name, one named before them in byte order.
    const auto first_web = w.host("web");
    const auto second_web = w.host("web");
    const auto api = w.host("api");
    w.log(first_web, kSessionLogsDay, 0, "session closed", "a");
    w.log(second_web, kSessionLogsDay, 0, "session closed", "bb");
    w.log(api, kSessionLogsDay + 1000, 0, "session closed", "ccc");
    w.show();
    // A copy, so the choices and orders worked out from it stay the same after the deletion below
    // changes the window's cache.
    const auto cached = w.app->vault_view.session_logs;
    const auto choices = session_log_host_choices(cached);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].second, "api");
    EXPECT_EQ(choices[1].second, "web");
    EXPECT_EQ(choices[2].second, "web");
    EXPECT_NE(choices[1].first, choices[2].first) << "listed twice, by id";

    // Equal start times keep the cached order both ways.
    const auto newest = session_log_view(cached, false, std::nullopt, true);
    // api starts 1000 ms after the two webs, which share one start. Newest first therefore gives
    // api at index 0 and oldest first gives it at index 2. Reversing one sorted list to get the
    // other would also swap the two webs; the comparison of their ids catches that.
    const auto oldest = session_log_view(cached, false, std::nullopt, false);
    ASSERT_EQ(newest.size(), 3u);
    EXPECT_EQ(newest[0].host_id, api);
    EXPECT_EQ(oldest[2].host_id, api);
    std::vector<vorlinth_domain::Uuid> ties_cached, ties_newest, ties_oldest;
    for (const auto& log : cached)
        if (log.host_id != api) ties_cached.push_back(log.id);
    for (const auto& log : newest)
        if (log.host_id != api) ties_newest.push_back(log.id);
    for (const auto& log : oldest)
        if (log.host_id != api) ties_oldest.push_back(log.id);
    EXPECT_EQ(ties_newest, ties_cached);
    EXPECT_EQ(ties_oldest, ties_cached);

    ASSERT_TRUE(w.click(w.button("날짜")));
    EXPECT_FALSE(w.app->library_pages.logs_newest_first);
    EXPECT_EQ(w.rows().back(), "api");

    // The filter picks by id: the second "web" only.
    const auto combo = w.node("모든 호스트")->rect;
    ASSERT_TRUE(w.click(w.node("모든 호스트")));
    w.frames(2);
    // The popup's entries, under the closed box.
    std::vector<const ui_toolkit::AccessNode*> webs;
    // Rows in the list are labelled web too, and their role rules them out. The position then
    // keeps entries that start no higher than the box's lower edge, with 1 unit of slack, and
    // whose left edge lies between 8 units left of the box and its right edge.
    for (const auto& n : w.last_output().access)
        if (n.label == "web" && n.role != ui_toolkit::AccessRole::ListItem && n.rect.min.y >= combo.max.y - 1 &&
            n.rect.min.x >= combo.min.x - 8 && n.rect.min.x <= combo.max.x)
            webs.push_back(&n);
    ASSERT_EQ(webs.size(), 2u);
    ASSERT_TRUE(w.click(webs[1]));
    w.frames(1);
    EXPECT_EQ(w.app->library_pages.logs_host_filter, choices[2].first);
    EXPECT_EQ(w.rows(), (std::vector<std::string>{"web"}));

    // Its last log deleted: "모든 호스트" in the accent colour, no rows.
    const auto kept = w.app->library_pages.logs_host_filter;
    ASSERT_TRUE(w.click(w.in_row("web", "삭제 (두 번 눌러 확인)")));
    ASSERT_TRUE(w.click(w.in_row("web", "삭제")));
    w.frames(2);
    EXPECT_EQ(w.toast(), std::make_pair(std::string("로그를 삭제했습니다"), false));
    EXPECT_EQ(w.service().search_session_logs(std::nullopt)->size(), 2u);
    // The filter outlives the host's last log. Clearing it here would quietly bring back the other
    // hosts' rows.
    EXPECT_EQ(w.app->library_pages.logs_host_filter, kept);
    EXPECT_FALSE(w.app->library_pages.armed_row);
    EXPECT_TRUE(w.painted_label("모든 호스트"));
    // The kept id is no longer among the choices, since these are built from the remaining logs.
    // The text falls back to 모든 호스트, and the true flag is what distinguishes this from having no
    // filter, which gives the same words with false.
    EXPECT_EQ(session_log_filter_text(kept, session_log_host_choices(w.app->vault_view.session_logs)),
              (SessionLogFilterText{"모든 호스트", true}))
        << "in the accent colour while the filter is set";
    EXPECT_EQ(session_log_filter_text(std::nullopt, {}), (SessionLogFilterText{"모든 호스트", false}));
    EXPECT_TRUE(w.node("검색과 일치하는 항목이 없습니다."));
    EXPECT_TRUE(w.painted("2건 · 30일 보관")) << "the count is of every log";

    // The host filter goes first, so that the empty list comes from the bookmark filter alone: two
    // logs remain and neither is bookmarked.
    w.app->library_pages.logs_host_filter.reset();
    w.app->library_pages.logs_bookmarked_only = true;
    w.frames(2);
    EXPECT_TRUE(w.node("북마크한 로그가 없습니다."));
}

TEST(SessionLogsPage, BookmarkKeepsTheCommentAndAClickOpensTheViewer) {
    SessionLogsWindow w;
    ASSERT_TRUE(w.service().set_session_log_settings(true, 30, 100, 0));
    const auto log = w.log(w.host("web"), kSessionLogsDay, 0, "session closed", "output");
    // The comment is stored with the bookmark off. The click has to keep both fields together, so
    // a page that sent an empty comment along with the flag would lose this text.
    ASSERT_TRUE(w.service().annotate_session_log(log.id, false, "look at line 3"));
    w.show();
    ASSERT_TRUE(w.click(w.in_row("web", "북마크")));
    w.frames(1);
    const auto stored = *w.service().find_session_log(log.id);
    EXPECT_TRUE(stored.bookmarked);
    EXPECT_EQ(stored.comment, "look at line 3");
    EXPECT_TRUE(w.app->vault_view.session_logs.front().bookmarked) << "reloaded";
    EXPECT_FALSE(w.app->log_viewer) << "a button's click is the button's";

    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "web")));
    ASSERT_TRUE(w.app->log_viewer);
    EXPECT_EQ(w.app->log_viewer->log.id, log.id);
    EXPECT_EQ(w.app->log_viewer->comment, "look at line 3");
}

TEST(SessionLogsPage, TheSwitchRecordsThroughTheDataFile) {
    SessionLogsWindow w;
    const auto web = w.host("web");
    auto live = testing::live_session();
    live.session.host_id = web;
    testing::set_sessions(*w.app, std::move(live.session));
    w.show();
    EXPECT_TRUE(w.node("기록 토글을 켜면 SSH 세션 종료 시 저장됩니다."));
    w.shoot("session-logs-empty-off");
    ASSERT_TRUE(w.click(w.node("기록")));
    w.frames(1);
    EXPECT_TRUE(w.service().session_log_settings()->enabled);
    EXPECT_TRUE(w.app->vault_view.log_settings.enabled);
    EXPECT_EQ(w.toast(), std::make_pair(std::string("세션 로그 기록을 켰습니다."), false));
    EXPECT_TRUE(w.node("SSH 세션이 끝나면 여기에 기록됩니다.")) << "the message follows the switch";
    w.shoot("session-logs-empty-on");
    // Output the open session collects while recording is on.
    ASSERT_EQ(w.app->session_registry.sessions.size(), 1u);
    const std::string collected = "collected so far";
    w.app->session_registry.sessions.front().transcript.append(
        std::as_bytes(std::span(collected.data(), collected.size())), true);
    w.frames(1);
    // Still there after a frame with recording on, so the zero further down is the work of the
    // switch and not of drawing.
    EXPECT_GT(w.app->session_registry.sessions.front().transcript.size(), 0u);

    ASSERT_TRUE(w.click(w.node("세션 로그 기록")));
    w.frames(1);
    EXPECT_FALSE(w.service().session_log_settings()->enabled);
    EXPECT_EQ(w.toast(), std::make_pair(std::string("세션 로그 기록을 껐습니다."), false));
    EXPECT_EQ(w.app->session_registry.sessions.front().transcript.size(), 0u) << "the recordings so far are dropped";

    // A data file that cannot be written keeps the cached settings.
    test_support::write_file(w.dir / "a file", "not a folder");
    // The parent path is a regular file, so no vault.json can be created under it. The failure is
    // expected to surface as an error toast once the switch tries to save.
    w.app->store = VaultService::open(w.dir / "a file" / "vault.json");
    ASSERT_TRUE(w.click(w.node("기록")));
    w.frames(1);
    // The switch was off before the click, so false here means that the cached value was not moved
    // ahead of a failed save.
    EXPECT_FALSE(w.app->vault_view.log_settings.enabled);
    EXPECT_TRUE(w.toast().second);

    // Without a data file the switch changes nothing.
    w.app->store.reset();
    ASSERT_TRUE(w.click(w.node("기록")));
    EXPECT_FALSE(w.app->vault_view.log_settings.enabled);
}

TEST(SessionLogsPage, ArmingARowDisarmsALibraryCardAndBack) {
    SessionLogsWindow w;
    ASSERT_TRUE(w.service().set_session_log_settings(true, 30, 100, 0));
    w.log(w.host("web"), kSessionLogsDay, 0, "session closed", "x");
    ASSERT_TRUE(w.service().create_password_identity("deploy password", "deploy"));
    w.show();
    ASSERT_TRUE(w.click(w.in_row("web", "삭제 (두 번 눌러 확인)")));
    // Copied for the comparison below: the log and the card share the armed_row slot, and their
    // values must differ so that a page can tell whether the armed one is its own.
    const auto log_armed = w.app->library_pages.armed_row;
    ASSERT_TRUE(log_armed);
    w.app->vault_section = VaultSection::Keychain;
    w.frames(2);
    EXPECT_FALSE(w.app->library_pages.armed_row) << "not a card of this page";
    const auto* card = w.node(ui_toolkit::AccessRole::ListItem, "deploy password");
    ASSERT_TRUE(card);
    const ui_toolkit::AccessNode* remove = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.label == "삭제" && card->rect.contains(n.rect.center())) remove = &n;
    ASSERT_TRUE(w.click(remove));
    ASSERT_TRUE(w.app->library_pages.armed_row);
    EXPECT_NE(w.app->library_pages.armed_row, log_armed);
    w.app->vault_section = VaultSection::Logs;
    w.frames(2);
    EXPECT_FALSE(w.app->library_pages.armed_row) << "a card's id is no log's";
    EXPECT_FALSE(w.in_row("web", "취소"));
}

TEST(SessionLogText, SizesAndDetailLines) {
    struct Case {
        std::size_t bytes;
        const char* text;
    };
    // The step up comes at exactly 1024 of a unit, and only bytes are written without a decimal:
    // 1536 / 1024 gives 1.5 KB. TB is the largest unit, so 2^50 bytes stays 1024.0 TB.
    const Case sizes[] = {{0, "0 B"},          {512, "512 B"},        {1023, "1023 B"},
                          {1024, "1.0 KB"},    {1536, "1.5 KB"},      {1'048'576, "1.0 MB"},
                          {1ull << 30, "1.0 GB"}, {1ull << 40, "1.0 TB"}, {1ull << 50, "1024.0 TB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(session_log_size_text(c.bytes), c.text) << c.bytes;

    SessionLog log;
    log.reason = "session closed";
    log.exit_code = 0;
    // 12'595 / 1024 is 12.2998, which one decimal place rounds to 12.3 KB.
    log.content = std::string(12'595, 'x');
    EXPECT_EQ(session_log_detail(log), "세션 종료 · 종료 코드 0 · 12.3 KB");
    log.reason = "app exit";
    log.exit_code.reset();
    log.content = "ab";
    EXPECT_EQ(session_log_detail(log), "app exit · 2 B");
}

}  // namespace
}  // namespace vorlinth_desktop
