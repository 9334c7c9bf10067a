// The announcements feed's fetch against a fake feed on loopback HTTPS, and
// the schedule the frame keeps with it.
#include "vorlinth_desktop/update/announcement_fetch.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/https_server.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/update/notices_frame.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"

namespace vorlinth_desktop {
namespace {

// Serves the files below "www" of its folder (the query ignored; a file
// named like the path with ".404" after it is served with status 404) and logs
// every request's path and query, one a line.
constexpr const char* kFakeFeedScript = R"PY(
import http.server, os, ssl, sys, threading, urllib.parse
port, key, cert, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
lock = threading.Lock()

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        with lock, open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(self.path + " " + (self.headers.get("Accept") or "-") + "\n")
        path = os.path.join(folder, "www", parts.path.lstrip("/"))
        status = 200
        if not os.path.isfile(path) and os.path.isfile(path + ".404"):
            path, status = path + ".404", 404
        if not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

std::vector<std::uint8_t> fake_feed_png(int width, int height, std::size_t padded_to = 0) {
    ui_toolkit::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 90)};
    auto bytes = ui_toolkit::encode_png(image).value();
    if (padded_to > bytes.size()) bytes.resize(padded_to, 0);
    return bytes;
}

class FakeFeed {
public:
    FakeFeed() { std::filesystem::create_directories(server_.folder() / "www"); }
    void put(const std::string& path, std::string_view bytes) const {
        const auto file = server_.folder() / "www" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void put(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
        put(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void remove(const std::string& path) const { std::filesystem::remove(server_.folder() / "www" / path); }
    std::vector<std::string> requests() const {
        std::ifstream in(server_.folder() / "requests.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::size_t requests_of(std::string_view path) const {
        std::size_t n = 0;
        for (const std::string& line : requests())
            if (line.starts_with(path)) ++n;
        return n;
    }
    std::string feed_address() const { return server_.address() + "/api/announcements"; }
    AnnouncementFetchOptions options() const { return {.ca_file = server_.cert_pem()}; }

private:
    test_support::HttpsServer server_{kFakeFeedScript};
};

std::string fake_feed_entry(std::string_view id, std::string_view image) {
    return R"({"id": ")" + std::string(id) + R"(", "level": "info", "title": "T )" + std::string(id) +
           R"(", "imageUrl": ")" + std::string(image) + R"("})";
}

struct FakeFeedSuite : ::testing::Test {
    FakeFeed feed;
    test_support::ScopedEnv address{"KESTRUNE_ANNOUNCEMENTS_URL", feed.feed_address()};
    test_support::ScopedEnv no_capture{"KESTRUNE_CAPTURE", std::nullopt};
};

TEST_F(FakeFeedSuite, OnePictureNamedTwiceIsFetchedOnceAndPicturesKeepToTheirLimits) {
    feed.put("api/announcements",
             R"({"announcements": [)" + fake_feed_entry("a", "/img/shared.png") + "," +
                 fake_feed_entry("b", "/img/shared.png?v=1") + "," + fake_feed_entry("c", "/img/exact.png") + "," +
                 fake_feed_entry("d", "/img/over.png") + "," + fake_feed_entry("e", "/img/anim.gif") + "]}");
    feed.put("img/shared.png", fake_feed_png(4, 3));
    feed.put("img/exact.png", fake_feed_png(2, 2, 2'097'152));
    feed.put("img/over.png", fake_feed_png(2, 2, 2'097'153));
    feed.put("img/anim.gif", std::string("GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 35));
    const auto got = fetch_update_json("ko", feed.options());
    ASSERT_TRUE(got.list);
    EXPECT_EQ(got.list->size(), 5u);
    std::vector<std::string> kept;
    for (const auto& [address, image] : got.images) {
        kept.push_back(address.substr(address.rfind('/') + 1));
        ASSERT_TRUE(image);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"shared.png", "shared.png?v=1", "exact.png"}))
        << "2,097,152 bytes kept, 2,097,153 and a GIF dropped";
    EXPECT_EQ(got.images[0].second->width, 4) << "decoded on the fetch's thread";
    EXPECT_EQ(feed.requests_of("/img/shared.png "), 1u);
    const auto requests = feed.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], "/api/announcements?product=vorlinth&locale=ko application/json");
    EXPECT_EQ(feed.requests_of("/img/shared.png */*"), 1u) << "pictures are asked without the JSON Accept header";
}

TEST_F(FakeFeedSuite, AMissingOrOversizedFeedIsNoFeedAndCaptureModeAsksNothing) {
    const auto missing = fetch_update_json("en", feed.options());
    EXPECT_FALSE(missing.list);
    EXPECT_TRUE(missing.images.empty());
    EXPECT_EQ(feed.requests().size(), 1u);

    // An error status is no feed even when its body is one.
    feed.put("api/announcements.404", R"({"announcements": [)" + fake_feed_entry("z", "/img/z.png") + "]}");
    feed.put("img/z.png", fake_feed_png(2, 2));
    const auto error_page = fetch_update_json("en", feed.options());
    EXPECT_FALSE(error_page.list);
    EXPECT_TRUE(error_page.images.empty());
    EXPECT_EQ(feed.requests_of("/img/z.png"), 0u);
    feed.remove("api/announcements.404");

    // Valid JSON with a long pad: over the ceiling it is not read as a feed.
    const std::string head = R"({"announcements": [], "pad": ")";
    feed.put("api/announcements", head + std::string(kAnnouncementFeedMaxBytes - head.size() - 2, 'x') + "\"}");
    EXPECT_FALSE(fetch_update_json("en", feed.options()).list);
    feed.put("api/announcements", head + std::string(kAnnouncementFeedMaxBytes - head.size() - 3, 'x') + "\"}");
    EXPECT_TRUE(fetch_update_json("en", feed.options()).list) << "one byte under the ceiling";

    const std::size_t before = feed.requests().size();
    test_support::ScopedEnv capture{"KESTRUNE_CAPTURE", "1"};
    EXPECT_FALSE(fetch_update_json("en", feed.options()).list);
    EXPECT_EQ(feed.requests().size(), before) << "capture mode asks the network nothing";

    // A local feed and its local pictures are read in capture mode too.
    test_support::TempDir local{"announcement-local-feed"};
    std::ofstream(local / "feed.json") << R"({"announcements": [)" << fake_feed_entry("l", "/pics/l.png") << "]}";
    std::filesystem::create_directories(local / "pics");
    const auto png = fake_feed_png(3, 3);
    std::ofstream(local / "pics" / "l.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    test_support::ScopedEnv local_address{"KESTRUNE_ANNOUNCEMENTS_URL", (local / "feed.json").string()};
    const auto read = fetch_update_json("en", feed.options());
    ASSERT_TRUE(read.list);
    ASSERT_EQ(read.list->size(), 1u);
    EXPECT_EQ(read.list->front().image_url, "file://" + (local / "pics" / "l.png").string());
    ASSERT_EQ(read.images.size(), 1u);
    EXPECT_EQ(read.images[0].second->width, 3);
}

// The whole frame of an app whose feed is the fake one, on a clock the test
// moves; jobs run at once.
struct NoticesFeedWindow : testing::DialogWindow {
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> desktop = testing::make_desktop_app(std::string("no data file"));
    kestrune_ui_kit::AnnouncementFeedState::Clock::time_point now{std::chrono::hours(1000)};
    explicit NoticesFeedWindow(const FakeFeed& feed) : testing::DialogWindow({1100, 760}) {
        auto& services = desktop->periphery.services;
        services.fetch_announcements = [options = feed.options()](const std::string& language) {
            return fetch_update_json(language, options);
        };
        services.submit_io = [](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            job();
            return {};
        };
        services.monotonic_now = [this] { return now; };
        draw = [this](ui_toolkit::Ui& ui) { (void)desktop->update(ui); };
    }
    ~NoticesFeedWindow() { desktop->shutdown(); }
    void after(std::chrono::seconds elapsed) {
        now += elapsed;
        frames(2);
    }
};

TEST_F(FakeFeedSuite, TheScheduleRetriesEveryFiveMinutesThenDailyAndSwitchingOffForgetsAtOnce) {
    using std::chrono::seconds;
    NoticesFeedWindow w(feed);
    auto& p = w.desktop->periphery;
    const auto feed_requests = [&] { return feed.requests_of("/api/announcements"); };
    w.frames(2);
    EXPECT_EQ(feed_requests(), 1u) << "on at start: fetched at once";
    EXPECT_EQ(p.feed.status(), kestrune_ui_kit::FeedStatus::FetchFailed);
    w.after(seconds(299));
    EXPECT_EQ(feed_requests(), 1u);
    w.after(seconds(1));
    EXPECT_EQ(feed_requests(), 2u) << "a failing feed again after 300 s";

    feed.put("api/announcements", R"({"announcements": [)" + fake_feed_entry("a", "/img/p.png") + "," +
                                      fake_feed_entry("b", "/img/p.png") + "]}");
    w.after(seconds(300));
    EXPECT_EQ(feed_requests(), 3u);
    EXPECT_EQ(p.feed.status(), kestrune_ui_kit::FeedStatus::Loaded);
    ASSERT_EQ(p.notices.announcements.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<kestrune_ui_kit::NoticeImageUnusable>(p.notices.images.at(
        p.notices.announcements[0].image_url.value())))
        << "the picture is missing";
    EXPECT_EQ(title_bar_unread(*w.desktop).count, 2u);

    feed.remove("api/announcements");
    w.after(seconds(86'399));
    EXPECT_EQ(feed_requests(), 3u);
    w.after(seconds(1));
    EXPECT_EQ(feed_requests(), 4u) << "daily after a success";
    EXPECT_EQ(p.notices.announcements.size(), 2u) << "a failure keeps the list";
    w.after(seconds(300));
    EXPECT_EQ(feed_requests(), 4u) << "after a success a failure waits a whole day";

    feed.put("api/announcements", R"({"announcements": [)" + fake_feed_entry("a", "/img/p.png") + "," +
                                      fake_feed_entry("b", "/img/p.png") + "]}");
    feed.put("img/p.png", fake_feed_png(2, 2));
    // A mark on the shown copy tells whether it was replaced.
    p.notices.announcements[1].body = "shown";
    w.after(seconds(86'400));
    EXPECT_EQ(feed_requests(), 5u);
    EXPECT_EQ(p.notices.announcements[1].body, "shown") << "an equal list is not replaced";
    const std::string picture = p.notices.announcements[0].image_url.value();
    EXPECT_FALSE(std::holds_alternative<kestrune_ui_kit::NoticeImageUnusable>(p.notices.images.at(picture)))
        << "but its pictures are applied";

    p.notices_open = true;
    w.frames(2);
    EXPECT_TRUE(w.has("안내: T a")) << "a card of the window";
    w.shoot("notices-window-list");
    w.desktop->update_settings.announcements = false;
    w.frames(1);
    EXPECT_TRUE(p.notices.announcements.empty());
    EXPECT_TRUE(p.notices.images.empty());
    EXPECT_FALSE(p.notices_open);
    EXPECT_FALSE(w.has("안내: T a"));
    EXPECT_EQ(title_bar_unread(*w.desktop).count, 0u);
    w.desktop->update_settings.announcements = true;
    w.frames(1);
    EXPECT_EQ(feed_requests(), 6u) << "on again: fetched at once";
    EXPECT_EQ(p.notices.announcements.size(), 2u);
}

// "다시 받기" on a feed that fails at once still shows the attempt: the
// window reads as fetching for a moment, then says it failed again.
TEST_F(FakeFeedSuite, ARetryThatFailsAtOnceShowsItsFetchingFirst) {
    NoticesFeedWindow w(feed);
    const auto feed_requests = [&] { return feed.requests_of("/api/announcements"); };
    const auto painted = [&w](std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(*w.app->last_output(w.window)))
            if (label.text == text) return true;
        return false;
    };
    w.desktop->periphery.notices_open = true;
    w.frames(2);
    ASSERT_EQ(w.desktop->periphery.feed.status(), kestrune_ui_kit::FeedStatus::FetchFailed);
    EXPECT_TRUE(painted("공지를 받아 오지 못했습니다"));
    for (int retry = 1; retry <= 2; ++retry) {
        ASSERT_TRUE(w.click("다시 받기")) << retry;
        EXPECT_EQ(feed_requests(), 1u + retry);
        EXPECT_EQ(w.desktop->periphery.feed.status(), kestrune_ui_kit::FeedStatus::FetchFailed)
            << "this feed fails within the frame";
        // The fetching line comes after the loading indicator's own short
        // wait, and while it shows there is no retry button.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frames(1);
            return painted("공지를 받아 오는 중…");
        })) << retry;
        EXPECT_FALSE(w.has("다시 받기"));
        ASSERT_TRUE(testing::wait_until([&] {
            w.frames(1);
            return w.has("다시 받기");
        }));
        EXPECT_TRUE(painted("공지를 받아 오지 못했습니다"));
    }
}

// Off from the start, the feed is never asked for, however long the app
// runs; on with a pool that refuses the job, the frame's wait still ends at
// once as a failed fetch and the retry comes on the failure's schedule.
TEST_F(FakeFeedSuite, AnOffSwitchStartsNoFetchAndARefusedJobEndsTheWaitAsAFailure) {
    using std::chrono::seconds;
    const auto feed_requests = [&] { return feed.requests_of("/api/announcements"); };
    feed.put("api/announcements", R"({"announcements": [)" + fake_feed_entry("a", "/img/p.png") + "]}");
    {
        NoticesFeedWindow w(feed);
        int submitted = 0;
        w.desktop->periphery.services.submit_io =
            [&submitted](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            ++submitted;
            job();
            return {};
        };
        w.desktop->update_settings.announcements = false;
        w.frames(2);
        w.after(seconds(300));
        w.after(seconds(86'400));
        EXPECT_EQ(submitted, 0) << "no job while off";
        EXPECT_EQ(feed_requests(), 0u);
        open_announcements_window(*w.desktop);
        EXPECT_FALSE(w.desktop->periphery.notices_open) << "the window stays shut while off";
    }
    NoticesFeedWindow w(feed);
    auto& p = w.desktop->periphery;
    int refused = 0;
    p.services.submit_io = [&refused](vorlinth_sessions::BackgroundJob) -> std::expected<void, vorlinth_domain::IoError> {
        ++refused;
        return std::unexpected(vorlinth_domain::IoError::custom(std::errc::broken_pipe, "background workers stopped"));
    };
    w.frames(2);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(p.fetch.running) << "the refused fetch is not awaited";
    EXPECT_FALSE(p.feed.in_flight);
    EXPECT_EQ(p.feed.status(), kestrune_ui_kit::FeedStatus::FetchFailed);
    EXPECT_TRUE(p.notices.announcements.empty());
    w.after(seconds(299));
    EXPECT_EQ(refused, 1);
    w.after(seconds(1));
    EXPECT_EQ(refused, 2) << "retried like any failed fetch";
    EXPECT_EQ(feed_requests(), 0u);
}

TEST(NoticesMarks, OpeningTheWindowReadsTheListOnceAndTheMarksSurviveARestart) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto& p = app->periphery;
    int saves = 0;
    p.services.save_update_settings = [&](const vorlinth_desktop_prefs::UpdateSettings& s) {
        ++saves;
        return vorlinth_desktop_prefs::save_update_settings(s);
    };
    p.feed.set_enabled(true);
    std::vector<kestrune_ui_kit::Announcement> list(5);
    for (std::size_t i = 0; i < list.size(); ++i) list[i].id = std::string(1, static_cast<char>('a' + i));
    p.feed.start_attempt({});
    p.feed.take_result(list);
    p.marks.read = {"b", "d"};
    p.marks.snoozed = {{"e", "2024-05-01"}};
    open_announcements_window(*app);
    EXPECT_TRUE(p.notices_open);
    EXPECT_EQ(p.marks.read, (std::deque<std::string>{"b", "d", "a", "c", "e"}));
    EXPECT_EQ(saves, 1);
    open_announcements_window(*app);
    EXPECT_EQ(saves, 1) << "nothing new to save";
    EXPECT_FALSE(p.marks_error);
    app->shutdown();

    auto again = testing::make_desktop_app(std::string("no data file"));
    EXPECT_EQ(again->periphery.marks.read, (std::deque<std::string>{"b", "d", "a", "c", "e"}));
    EXPECT_EQ(again->periphery.marks.snoozed, (std::vector<kestrune_ui_kit::SnoozeEntry>{{"e", "2024-05-01"}}));
    again->periphery.services.save_update_settings = [](const vorlinth_desktop_prefs::UpdateSettings&) {
        return std::expected<void, std::string>(std::unexpected(std::string("disk full")));
    };
    again->periphery.marks.dismissed = {"x"};
    persist_announcement_marks(*again);
    EXPECT_EQ(again->periphery.marks_error, "disk full");
    EXPECT_EQ(again->periphery.marks.dismissed, (std::deque<std::string>{"x"})) << "kept in memory";
    again->shutdown();
}

TEST(NoticesTexts, SeventeenTextsAndTheLocalOffset) {
    const auto texts = notice_texts();
    EXPECT_EQ(texts.window_title, "공지사항");
    EXPECT_EQ(texts.level_update, "업데이트");
    EXPECT_EQ(texts.hide_today, "오늘 하루 보지 않기");
    {
        test_support::ScopedEnv zone{"TZ", "UTC-9"};
        ::tzset();
        EXPECT_EQ(local_utc_offset_minutes(), 540);
    }
    ::tzset();
}

}  // namespace
}  // namespace vorlinth_desktop
