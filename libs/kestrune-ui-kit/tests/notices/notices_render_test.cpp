// The notices painted for real (headless) in Korean and English, light and
// dark: banners, toasts and the bottom banner, the popup with a picture, and
// the announcements window sorted by level, empty and failed. With
// UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../settings_shot_fixture.hpp"
#include "kestrune_ui_kit/notices/frame.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::notices {
namespace {

// Anything other than "en" gets the Korean texts. The values fill NoticeTexts by position, so both
// lists have to keep the same order.
NoticeTexts notices_render_texts(std::string_view language) {
    if (language == "en")
        return {"Announcements", "Close", "No announcements right now", "Could not get the announcements",
                "Try again", "Getting announcements…", "Closed", "Show on the banner again", "Period",
                "More", "Close notice", "Don't show today", "Close", "Announcement", "Info", "Update",
                "Urgent"};
    return {"공지사항", "닫기", "게시 중인 공지가 없습니다", "공지를 받아 오지 못했습니다", "다시 받기",
            "공지를 받아 오는 중…", "닫음", "배너에 다시 표시", "기간", "자세히 보기", "공지 닫기",
            "오늘 하루 보지 않기", "닫기", "공지사항", "안내", "업데이트", "긴급"};
}

// Builds an entry whose title follows its level and whose body is shared by all levels. The start
// is a full time with an offset and the end a bare date, so both forms of date reach the painting
// code.
Announcement notices_render_entry(std::string id, AnnouncementStyle style, AnnouncementLevel level, bool korean) {
    Announcement a;
    a.id = std::move(id);
    a.style = style;
    a.level = level;
    // Uses a.id, because the parameter id has already been moved from.
    a.url = "https://example.com/notices/" + a.id;
    if (korean) {
        a.title = level == AnnouncementLevel::Urgent   ? "오늘 밤 2시부터 3시까지 서비스 점검"
                  : level == AnnouncementLevel::Update ? "새 버전 0.4가 나왔습니다"
                                                       : "단축키 도움말이 새로워졌습니다";
        a.body = "점검 중에는 계정 동기화와 라이브러리 내려받기를 쓸 수 없습니다. 연결된 세션은 그대로 유지됩니다.";
    } else {
        a.title = level == AnnouncementLevel::Urgent   ? "Service maintenance tonight from 2 to 3"
                  : level == AnnouncementLevel::Update ? "Version 0.4 is out"
                                                       : "The shortcut help has a new look";
        a.body = "Account sync and library downloads are unavailable during maintenance. Open sessions stay connected.";
    }
    a.starts_at = "2025-03-07T09:30:00+09:00";
    a.ends_at = "2025-03-08";
    return a;
}

// Draws a 640 by 360 landscape in memory, so the test needs no picture file. Pixels are added row
// by row, four bytes each, in the order red, green, blue, alpha.
std::shared_ptr<const ui_toolkit::Image> notices_render_picture() {
    auto image = std::make_shared<ui_toolkit::Image>();
    image->width = 640;
    image->height = 360;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            // A disc of radius 60 around (460, 120), compared by squared distance to avoid a
            // square root.
            const bool sun = (x - 460) * (x - 460) + (y - 120) * (y - 120) < 60 * 60;
            // The edge of the hill swings between y 210 and 290. The sun ends above y 180, so the
            // two never meet.
            const bool hill = y > 250 + 40 * std::sin(x / 80.0);
            // The sky brightens downwards and stays within a byte: in the last row, y 359, red is
            // 60 + 119 = 179 and green 110 + 89 = 199.
            const std::uint8_t r = sun ? 250 : hill ? 40 : static_cast<std::uint8_t>(60 + y / 3);
            const std::uint8_t g = sun ? 200 : hill ? 120 : static_cast<std::uint8_t>(110 + y / 4);
            const std::uint8_t b = sun ? 80 : hill ? 70 : 210;
            image->rgba.insert(image->rgba.end(), {r, g, b, 255});
        }
    return image;
}

enum class NoticesShot : std::uint8_t { Cards, Popup, Window, WindowEmpty, WindowFailed };

// The name serves as window title, in failure messages and as the file name of a saved image, so
// it should differ between cases. The language has to be "ko" or "en": another value would put
// English entries next to Korean labels.
struct NoticesShotCase {
    const char* name;
    std::string_view language;
    bool dark;
    NoticesShot kind;
};

// Paints one case in a headless window and checks the outcome, the glyphs and one pixel. ASSERT
// needs a function that returns void and leaves just this one, so after a failed case the test
// goes on with the next.
void notices_shot(const NoticesShotCase& c) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    // Without motion the cards are in place at once, so the few frames below do not catch them
    // halfway through an entrance.
    app->context().set_reduced_motion(true);
    const bool korean = c.language == "ko";
    const KitColors colors = to_kit_colors(c.dark ? builtin_dark_palette() : builtin_light_palette());
    NoticesState state;
    // The day on which the entries' period starts, fixed so that the shot does not depend on the
    // date of the run.
    state.fixed_day = "2025-03-07";
    // The banners inside the window, where the shot sees them.
    state.placement_override = static_cast<std::uint8_t>(BannerPlacement::InWindow);
    AnnouncementMarks marks;
    std::vector<Announcement> list;
    switch (c.kind) {
        case NoticesShot::Cards:
            list = {notices_render_entry("b1", AnnouncementStyle::Banner, AnnouncementLevel::Info, korean),
                    notices_render_entry("b2", AnnouncementStyle::Banner, AnnouncementLevel::Urgent, korean),
                    notices_render_entry("t1", AnnouncementStyle::Toast, AnnouncementLevel::Update, korean),
                    notices_render_entry("t2", AnnouncementStyle::Toast, AnnouncementLevel::Info, korean),
                    notices_render_entry("m1", AnnouncementStyle::Bottom, AnnouncementLevel::Update, korean)};
            // The second toast has neither body nor link and shows the smallest card, while the
            // first one gets the picture.
            list[3].body.clear();
            list[3].url.reset();
            list[2].image_url = "picture";
            break;
        case NoticesShot::Popup:
            list = {notices_render_entry("p1", AnnouncementStyle::Popup, AnnouncementLevel::Update, korean)};
            list[0].image_url = "picture";
            break;
        case NoticesShot::Window:
            list = {notices_render_entry("w1", AnnouncementStyle::Banner, AnnouncementLevel::Info, korean),
                    notices_render_entry("w2", AnnouncementStyle::Toast, AnnouncementLevel::Urgent, korean),
                    notices_render_entry("w3", AnnouncementStyle::Popup, AnnouncementLevel::Update, korean)};
            // The first entry has a picture and is dismissed, so the window also shows a restore
            // button. The second has no start date, which covers a period with just an end.
            list[0].image_url = "picture";
            list[1].starts_at.reset();
            marks.dismissed = {"w1"};
            break;
        // Both cases keep the list empty. They differ in the feed status set below, FetchFailed or
        // Loaded.
        case NoticesShot::WindowEmpty:
        case NoticesShot::WindowFailed: break;
    }
    state.set_announcements(list);
    // "picture" is a plain key that has to equal the entries' image_url. The image is handed over
    // ready decoded, so nothing is fetched.
    state.apply_images({{"picture", notices_render_picture()}});
    const bool window = c.kind == NoticesShot::Window || c.kind == NoticesShot::WindowEmpty ||
                        c.kind == NoticesShot::WindowFailed;
    // The insets match the window made below: 44 is the height of the strip painted at the top,
    // and 720 the full height of the window.
    NoticesFrameParams params{.language = std::string(c.language),
                              .palette = colors,
                              .texts = notices_render_texts(c.language),
                              .utc_offset_minutes = 540,
                              .top_inset = 44,
                              .bottom_edge = 720,
                              .popup_allowed = true,
                              .feed_status = c.kind == NoticesShot::WindowFailed ? FeedStatus::FetchFailed
                                                                                 : FeedStatus::Loaded,
                              .window_open = window};
    NoticesFrameOutput result;
    // The callback runs for each frame and refers to state, marks, params and result by reference.
    // The page and its top strip are painted before run_frame, so that the notices lie above them.
    // result ends up holding the last frame.
    auto w = app->open_window({.title = c.name, .size = {960, 720}}, [&](ui_toolkit::Ui& ui) {
        apply_theme_style(ui, c.dark);
        ui.painter().rect(ui.screen_rect(), 0, colors.inset());
        ui.painter().rect(ui_toolkit::Rect{{0, 0}, {960, 44}}, 0, colors.surface());
        result = run_frame(state, ui, marks, params);
    });
    // Several frames are needed because a window can be placed once its height is known, which
    // takes a frame of its own.
    for (int i = 0; i < 4; ++i) app->step(true);
    ASSERT_TRUE(app->last_output(w));
    EXPECT_FALSE(testing::kit_rows_missing_glyphs(*app->last_output(w))) << c.name;
    switch (c.kind) {
        case NoticesShot::Cards:
            // Two banners, two toasts and one bottom banner make five records, so none of the
            // cards may be left out.
            EXPECT_EQ(result.popup.records.size(), 5u) << c.name;
            break;
        case NoticesShot::Popup: EXPECT_TRUE(result.popup.popup_shown) << c.name; break;
        // The three window cases share this check.
        default: EXPECT_TRUE(result.window) << c.name; break;
    }
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    // Beside the cards the page shows as it is; under a modal it is dimmed.
    const auto px = shot->pixel(4, 710);
    // The sampled pixel is close to the lower left corner, away from the cards and below the
    // strip. Its alpha is set to 255, so the comparison is about the colour alone.
    if (c.kind == NoticesShot::Cards)
        EXPECT_EQ((ui_toolkit::Color{px.r, px.g, px.b, 255}), colors.inset()) << c.name;
    else
        EXPECT_NE((ui_toolkit::Color{px.r, px.g, px.b, 255}), colors.inset()) << c.name;
    // Saving is a help for looking at the shots by eye. Its result is dropped, so a failed write
    // does not fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + c.name + ".png");
}

TEST(NoticesRender, CardsPopupAndWindowInBothLanguagesAndLooks) {
    // Each kind appears twice, once per language, with the light and dark looks swapped between
    // the two. That covers both languages and both looks for each kind without painting all four
    // combinations.
    const NoticesShotCase cases[] = {
        {"notices-cards-ko-light", "ko", false, NoticesShot::Cards},
        {"notices-cards-en-dark", "en", true, NoticesShot::Cards},
        {"notices-popup-ko-dark", "ko", true, NoticesShot::Popup},
        {"notices-popup-en-light", "en", false, NoticesShot::Popup},
        {"notices-window-ko-light", "ko", false, NoticesShot::Window},
        {"notices-window-en-dark", "en", true, NoticesShot::Window},
        {"notices-window-empty-ko-dark", "ko", true, NoticesShot::WindowEmpty},
        {"notices-window-empty-en-light", "en", false, NoticesShot::WindowEmpty},
        {"notices-window-failed-ko-light", "ko", false, NoticesShot::WindowFailed},
        {"notices-window-failed-en-dark", "en", true, NoticesShot::WindowFailed},
    };
    for (const NoticesShotCase& c : cases) notices_shot(c);
}

}  // namespace
}  // namespace kestrune_ui_kit::notices
