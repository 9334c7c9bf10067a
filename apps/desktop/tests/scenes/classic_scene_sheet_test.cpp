// Pictures of the classic scenes (kinds 1 to 14) through the real
// renderer: every built-in theme at three times, with four sessions and
// with the empty feed the lock screen passes, at both scales; one contact
// sheet per theme, feed and scale (kept where UI_TOOLKIT_SCREENSHOTS points).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "classic_scene_testing.hpp"
#include "desktop_test_support.hpp"
#include "scene_shot.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::contact_sheet;
using scene_testing::scene_shot;
using scene_testing::SceneShotSpec;

constexpr double kClassicSheetTimes[] = {1.3, 9.1, 17.9};

// Four sessions in every state the scenes tell apart, with monitoring
// figures, histories and a terminal screen.
SceneFeed classic_sheet_feed() {
    using scene_testing::test_session;
    SceneFeed feed;
    feed.version = "0.3.15";
    feed.sessions = {test_session("web-prod-01"), test_session("db-replica", scene_testing::kTestConnected),
                     test_session("build-box", scene_testing::kTestConnecting),
                     test_session("legacy-ftp", scene_testing::kTestClosed)};
    const double rates[] = {3.2e6, 180e3, 12e3, 0};
    for (std::size_t i = 0; i < feed.sessions.size(); ++i) {
        auto& s = feed.sessions[i];
        s.has_snapshot = i < 3;
        if (i < 3) s.receive = rates[i];
        for (int k = 0; k < 40; ++k)
            s.receive_history.push_back(rates[i] * (1 + 0.6 * std::sin(0.4 * k + static_cast<double>(i))));
    }
    feed.sessions[0].cpu = 91.5;
    feed.sessions[0].memory = 62;
    feed.sessions[1].cpu = 35;
    feed.sessions[1].memory = 84.9;
    feed.sessions[2].cpu = 7;
    feed.events = {"세션 web-prod-01 연결됨", "포트 포워딩 8080 시작", "세션 legacy-ftp 닫힘"};
    feed.terminal_lines = {"user@web-prod-01:~$ uptime", " 10:02:11 up 41 days,  3:12,  2 users,  load average: 0.42",
                           "user@web-prod-01:~$ df -h /", "/dev/sda1   40G   22G   16G  58% /", "user@web-prod-01:~$ "};
    return feed;
}

// The accent shows in the top left where the title is painted.
bool classic_sheet_title_shows(const ui_toolkit::Image& shot, float scale, ui_toolkit::Color accent) {
    int lit = 0;
    for (int y = static_cast<int>(10 * scale); y < static_cast<int>(26 * scale); ++y) {
        for (int x = static_cast<int>(12 * scale); x < static_cast<int>(60 * scale); ++x) {
            const auto p = shot.pixel(x, y);
            lit += std::abs(p.r - accent.r) + std::abs(p.g - accent.g) + std::abs(p.b - accent.b) < 90 ? 1 : 0;
        }
    }
    return lit > 4;
}

// On the draw list (a narrower font than the real one): every text of every
// classic scene lies inside the sheet's cell, but for the source listing's
// long lines, which run on past the right edge as on a console.
TEST(ClassicSceneSheet, NoTextLeavesTheRect) {
    const ui_toolkit::Rect rect{{0, 0}, {480, 270}};
    const SceneFeed sessions = classic_sheet_feed();
    for (const auto& theme : kestrune_ui_kit::builtin_terminal_scene_themes()) {
        for (const SceneFeed* feed : {&sessions, static_cast<const SceneFeed*>(nullptr)}) {
            for (std::uint8_t kind = 2; kind <= 14; ++kind) {
                for (const double time : kClassicSheetTimes) {
                    scene_testing::SceneTestCanvas canvas;
                    paint_scene(canvas.canvas, rect, kind, time, theme, feed ? *feed : SceneFeed{});
                    for (const auto& text : scene_testing::painted_texts(canvas.list)) {
                        if (text.text.find_first_not_of(' ') == std::string::npos) continue;
                        const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size(text.pos, text.size);
                        const bool listing = kind == 6 && box.min.x == 48;
                        EXPECT_TRUE(box.min.x >= 0 && box.min.y >= 0 && (listing || box.max.x <= 480) &&
                                    box.max.y <= 270)
                            << theme.id << " kind " << int(kind) << " t " << time << " \"" << text.text << "\" at "
                            << box.min.x << "," << box.min.y << "-" << box.max.x << "," << box.max.y;
                    }
                }
            }
        }
    }
}

TEST(ClassicSceneSheet, EveryClassicSceneUnderEveryThemeWithAndWithoutSessions) {
    auto app = testing::headless_app();
    ASSERT_NE(app, nullptr);
    const auto themes = kestrune_ui_kit::builtin_terminal_scene_themes();
    const SceneFeed sessions = classic_sheet_feed();
    const SceneFeed empty{};
    for (const auto& theme : themes) {
        for (const auto& [feed, feed_name] : {std::pair{&sessions, "sessions"}, std::pair{&empty, "empty"}}) {
            for (const float scale : {1.0F, 2.0F}) {
                std::vector<ui_toolkit::Image> shots;
                for (std::uint8_t kind = 1; kind <= 14; ++kind) {
                    for (const double time : kClassicSheetTimes) {
                        const auto shot = scene_shot(
                            *app, {.kind = kind, .time = time, .theme = &theme, .scale = scale, .feed = feed});
                        ASSERT_EQ(shot.width, static_cast<int>(480 * scale)) << theme.id;
                        const bool titled = kind != 1 && kind != 11;
                        if (titled) {
                            EXPECT_TRUE(classic_sheet_title_shows(shot, scale, theme.colors[2]))
                                << theme.id << " kind " << int(kind) << " " << feed_name;
                        }
                        // Something beyond the background and the title is drawn.
                        int drawn = 0;
                        for (int y = static_cast<int>(40 * scale); y < shot.height; y += 3)
                            for (int x = 0; x < shot.width; x += 3)
                                drawn += shot.pixel(x, y) != theme.colors[0] ? 1 : 0;
                        EXPECT_GT(drawn, 20) << theme.id << " kind " << int(kind) << " " << feed_name;
                        shots.push_back(shot);
                    }
                }
                testing::keep_screenshot(contact_sheet(shots, 6),
                                         "classic-scenes-" + theme.id.substr(theme.id.find(':') + 1) + "-" + feed_name +
                                             "-" + std::to_string(static_cast<int>(scale)) + "x");
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
