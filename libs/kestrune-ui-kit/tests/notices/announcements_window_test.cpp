// The announcements window's list: its order, the period line and its date
// forms, the link and restore row, picture sizes.
#include "kestrune_ui_kit/announcements_window/window.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/notices/announcement_time.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::announcements_window {
namespace {

using ui_toolkit::Rect;

// The values are positional, so their order must follow the fields of NoticeTexts. The ninth, 기간,
// is the period label that a test below replaces with a longer one.
NoticeTexts window_test_texts() {
    return {"공지사항", "닫기", "게시 중인 공지가 없습니다", "공지를 받아 오지 못했습니다", "다시 받기",
            "공지를 받아 오는 중…", "닫음", "배너에 다시 표시", "기간", "자세히 보기", "공지 닫기",
            "오늘 하루 보지 않기", "닫기", "공지사항", "안내", "업데이트", "긴급"};
}

// The title is built before the id is moved from. Swapping those two lines would build it from a
// moved-from string.
Announcement window_test_entry(std::string id, AnnouncementLevel level = AnnouncementLevel::Info) {
    Announcement a;
    a.title = "Title " + id;
    a.id = std::move(id);
    a.level = level;
    return a;
}

// Tests change texts, textures and dismissed between calls. Each layout call reads them afresh, so
// one fixture can compare several situations.
struct WindowItemsFixture {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    KitColors colors = to_kit_colors(builtin_light_palette());
    NoticeTexts texts = window_test_texts();
    WindowTextures textures;
    std::deque<std::string> dismissed;

    // The 540 is the offset from UTC in minutes, nine hours ahead, which is why a bare date shows
    // as 09:00 in the period line.
    ItemsLayout layout(float width, const std::vector<Announcement>& list, std::string_view language = "ko") {
        return layout_items(app->context(), colors, width, list, dismissed, texts, language, 540, textures);
    }
};

// Urgent comes before Update and Update before Info, while equal levels keep their feed order: A,
// B, C, D becomes B, D, A, C. An unstable sort could swap A and C.
TEST(AnnouncementsWindow, HighestLevelFirstInFeedOrder) {
    const std::vector<Announcement> list = {window_test_entry("A"), window_test_entry("B", AnnouncementLevel::Urgent),
                                            window_test_entry("C"), window_test_entry("D", AnnouncementLevel::Update)};
    std::vector<std::string> ids;
    for (const Announcement& a : sorted_by_level(list)) ids.push_back(a.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "D", "A", "C"}));
    WindowItemsFixture f;
    // The layout sorts by itself, so it is given the unsorted list here.
    const auto items = f.layout(560, {window_test_entry("A"), window_test_entry("B", AnnouncementLevel::Urgent),
                                      window_test_entry("C")});
    ASSERT_EQ(items.items.size(), 3u);
    EXPECT_EQ(items.items[0].announcement.id, "B");
    EXPECT_EQ(items.items[1].announcement.id, "A");
    // Entries are 12 points apart, and the total height ends at the last entry with no gap after
    // it.
    EXPECT_FLOAT_EQ(items.items[1].rect.min.y, items.items[0].rect.max.y + 12);
    EXPECT_FLOAT_EQ(items.height, items.items[2].rect.max.y);
}

TEST(AnnouncementsWindow, APeriodThatDoesNotFitMovesUnderTheFirstRow) {
    WindowItemsFixture f;
    Announcement a = window_test_entry("A");
    a.starts_at = "2025-03-07T09:30:00+09:00";
    a.ends_at = "2025-03-20";
    const auto wide = f.layout(560, {a});
    ASSERT_TRUE(wide.items[0].period_rect);
    EXPECT_GT(wide.items[0].period_rect->min.x, wide.items[0].level_rect.max.x) << "beside the level label";
    // The start is 00:30 UTC and shows as 09:30 again at the 540 minute offset. The end has no
    // clock time, so it means midnight UTC and shows as 09:00.
    EXPECT_EQ(wide.items[0].period_text->shown_text(), "기간 2025. 3. 7. 09:30 ~ 2025. 3. 20. 09:00");
    // A long period at I = 532 no longer fits beside the label.
    f.texts.period = std::string(60, 'W');
    // The inner width is 560 less 14 on each side, or 532. The moved line starts at the left
    // inset, is held to that width, and pushes the title to 8 points below it.
    const auto moved = f.layout(560, {a});
    ASSERT_TRUE(moved.items[0].period_rect);
    EXPECT_FLOAT_EQ(moved.items[0].period_rect->min.x, 14);
    EXPECT_FLOAT_EQ(moved.items[0].period_rect->min.y, 36);
    EXPECT_LE(moved.items[0].period_rect->width(), 532);
    EXPECT_FLOAT_EQ(moved.items[0].title_rect.min.y, moved.items[0].period_rect->max.y + 8);
}

TEST(AnnouncementsWindow, LinkAndRestoreShareARowOnlyWhenThereIsRoom) {
    WindowItemsFixture f;
    Announcement a = window_test_entry("A");
    a.url = "https://example.com";
    // Listing the entry's id as dismissed is what gives it a badge and a restore button. The link
    // comes from the url alone.
    f.dismissed = {"A"};
    const auto wide = f.layout(560, {a});
    const auto& w = wide.items[0];
    ASSERT_TRUE(w.link_rect && w.restore_rect && w.badge_rect);
    // The right edge of the content is 560 - 14 = 546, shared by the restore button and the badge.
    EXPECT_FLOAT_EQ(w.restore_rect->max.x, 546) << "right-aligned at R";
    EXPECT_FLOAT_EQ(w.restore_rect->height(), 28);
    EXPECT_FLOAT_EQ(w.restore_rect->min.y, w.title_rect.max.y + 8) << "on the link's row";
    // The button and the link differ in height, so they are lined up by their centres and not by
    // their tops.
    EXPECT_FLOAT_EQ(w.link_rect->center().y, w.restore_rect->center().y);
    EXPECT_FLOAT_EQ(w.badge_rect->max.x, 546);

    const auto narrow = f.layout(220, {a});
    const auto& n = narrow.items[0];
    ASSERT_TRUE(n.link_rect && n.restore_rect);
    // The link's row is its text height plus 4 points, starting 8 below the title. When both don't
    // fit, the button goes 4 points below that row and the entry grows to end 12 below the button.
    const float link_row_bottom = n.title_rect.max.y + 8 + n.link_text->size.y + 4;
    EXPECT_FLOAT_EQ(n.restore_rect->min.y, link_row_bottom + 4) << "4 below the link row";
    EXPECT_FLOAT_EQ(n.rect.max.y, n.restore_rect->max.y + 12);

    // With no link to share a row with, the button takes the place 8 points below the title.
    a.url.reset();
    const auto plain = f.layout(560, {a});
    EXPECT_FLOAT_EQ(plain.items[0].restore_rect->min.y, plain.items[0].title_rect.max.y + 8);
}

TEST(AnnouncementsWindow, PicturesFitTheWidthAnd160Points) {
    WindowItemsFixture f;
    // Textures are looked up by the entry's image address, so these short keys double as addresses
    // below.
    f.textures = {{"wide", {.width = 1600, .height = 400}}, {"tall", {.width = 400, .height = 1600}},
                  {"empty", {.width = 0, .height = 10}}};
    // A picture is scaled by whichever limit binds first. At 1600 by 400 the width of 532 binds
    // and gives 133 high; at 400 by 1600 the height of 160 binds and gives 40 wide. A picture with
    // zero width gets no rectangle, just like one that has no texture.
    const struct {
        const char* url;
        std::optional<Rect> size;
    } cases[] = {{"wide", Rect{{0, 0}, {532, 133}}}, {"tall", Rect{{0, 0}, {40, 160}}}, {"empty", std::nullopt},
                 {"missing", std::nullopt}};
    for (const auto& c : cases) {
        Announcement a = window_test_entry("A");
        a.image_url = c.url;
        // The entry asks for its picture alone but also carries a body, so the loop can tell
        // whether the text returns when the picture can't be shown.
        a.image_only = true;
        a.body = "Body";
        const auto item = f.layout(560, {a}).items[0];
        if (!c.size) {
            EXPECT_FALSE(item.image_rect) << c.url;
            EXPECT_TRUE(item.body_rect) << "without its picture the text shows: " << c.url;
            continue;
        }
        ASSERT_TRUE(item.image_rect) << c.url;
        EXPECT_FLOAT_EQ(item.image_rect->width(), c.size->width()) << c.url;
        EXPECT_FLOAT_EQ(item.image_rect->height(), c.size->height()) << c.url;
        EXPECT_FLOAT_EQ(item.image_rect->min.x, 14);
        EXPECT_FALSE(item.body_rect) << "a picture-only entry shows its picture alone";
    }
}

TEST(AnnouncementsWindow, DateFormsByLanguage) {
    // Midnight UTC, so at offset 0 the local clock reads 00:00 and the time is left out. Other
    // offsets bring it back and can change the day: -300 gives 19:00 on March 6, and -1 gives
    // 23:59.
    const std::int64_t day = *parse_announcement_time("2025-03-07");
    const struct {
        std::int32_t offset;
        const char* language;
        const char* text;
    } cases[] = {{540, "ko", "2025. 3. 7. 09:00"}, {0, "ko", "2025. 3. 7."},       {0, "pt-BR", "07/03/2025"},
                 {0, "zh-TW", "2025/3/7"},          {0, "zh-Hant", "2025/3/7"},    {0, "zh_CN", "2025/3/7"},
                 {0, "en", "Mar 7, 2025"},          {0, "EN-us", "Mar 7, 2025"},   {0, "hu", "2025. 03. 07."},
                 {0, "ja", "2025/03/07"},           {0, "sv", "2025-03-07"},       {0, "nl", "07-03-2025"},
                 {0, "cs", "7. 3. 2025"},           {0, "fi", "7.3.2025"},         {0, "de", "07.03.2025"},
                 {-300, "en", "Mar 6, 2025 19:00"}, {-1, "ko", "2025. 3. 6. 23:59"}};
    // Tags are matched regardless of letter case and with either a hyphen or an underscore, as
    // EN-us and zh_CN show.
    for (const auto& c : cases)
        EXPECT_EQ(format_announcement_time(day, c.offset, c.language), c.text) << c.language << " " << c.offset;
}

TEST(AnnouncementsWindow, PeriodEnds) {
    // An absent end leaves its side of the tilde open, and text that can't be read counts as
    // absent. With neither end readable there is no period at all, not a lone tilde.
    EXPECT_EQ(announcement_period_text("2025-03-07", "2025-03-09", 0, "en"), "Mar 7, 2025 ~ Mar 9, 2025");
    EXPECT_EQ(announcement_period_text("2025-03-07", std::nullopt, 0, "en"), "Mar 7, 2025 ~");
    EXPECT_EQ(announcement_period_text(std::nullopt, "2025-03-09", 0, "en"), "~ Mar 9, 2025");
    EXPECT_EQ(announcement_period_text("soon", "2025-03-09", 0, "en"), "~ Mar 9, 2025") << "unreadable: absent";
    EXPECT_EQ(announcement_period_text("soon", "later", 0, "en"), std::nullopt);
}

TEST(AnnouncementsWindow, LabelButtonSize) {
    WindowItemsFixture f;
    // A short label gets the minimum width of 72. A longer one widens the button but leaves its
    // height at 34.
    EXPECT_EQ(label_button_size(f.app->context(), "OK"), (ui_toolkit::Vec2{72, 34}));
    const auto long_label = label_button_size(f.app->context(), std::string(30, 'W'));
    EXPECT_GT(long_label.x, 72);
    EXPECT_FLOAT_EQ(long_label.y, 34);
}

}  // namespace
}  // namespace kestrune_ui_kit::announcements_window
