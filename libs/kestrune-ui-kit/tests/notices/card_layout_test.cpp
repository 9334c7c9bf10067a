// Where the parts of a notice card and of the popup's body go, measured
// with the real fonts.
#include "kestrune_ui_kit/notices/card_layout.hpp"

#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::notices {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Only the texts that these layouts measure are filled in; the others keep their defaults.
NoticeTexts card_layout_texts() {
    NoticeTexts t;
    t.more = "자세히 보기";
    t.close_notice = "공지 닫기";
    t.level_info = "안내";
    t.level_update = "업데이트";
    t.level_urgent = "긴급";
    return t;
}

// Text is measured through the application's context, so even pure layout needs a headless
// application. The widths of labels depend on the fonts, which is why the tests derive them from
// the result instead of writing numbers.
struct CardLayoutFixture {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    KitColors colors = to_kit_colors(builtin_light_palette());
    NoticeTexts texts = card_layout_texts();

    // Leaving image out means there is no picture to place. That differs from Vec2{0, 0}, which is
    // a picture whose size gives no height: it still gets a rectangle.
    NoticeCardLayout card(NoticeCardKind kind, float width, const Announcement& a, NoticeImageSize image = {}) {
        return layout_notice_card(app->context(), colors, kind, width, a, image, texts);
    }
};

Announcement card_layout_entry(std::string title, std::string body = {}, std::optional<std::string> url = {}) {
    Announcement a;
    a.id = "n1";
    a.title = std::move(title);
    a.body = std::move(body);
    a.url = std::move(url);
    return a;
}

TEST(NoticeCardLayout, ABannerWithALinkKeepsItOnTheFirstLineWhenThereIsRoom) {
    CardLayoutFixture f;
    const auto l = f.card(NoticeCardKind::Banner, 560, card_layout_entry("Maintenance", {}, "https://example.com"));
    ASSERT_TRUE(l.more);
    const float mw = l.more->rect.width();
    // The link ends 8 points before the close button, which starts at 528.
    EXPECT_FLOAT_EQ(l.more->rect.min.x, 520 - mw);
    EXPECT_FLOAT_EQ(l.more->rect.height(), 24);
    // The text starts at 42 and must stop 12 points before the link, at 508 - mw, which leaves 466
    // - mw.
    EXPECT_FLOAT_EQ(l.text_width, 560 - 52 - mw - 42) << "the heading wraps 12 points before the link";
    EXPECT_FLOAT_EQ(l.heading->rect.min.x, 42);
    EXPECT_LT(l.more->rect.min.y, l.heading->rect.max.y) << "on the heading's first line";
    EXPECT_FLOAT_EQ(l.more->arrow.width(), 13.5f);
    EXPECT_EQ(l.close_rect, (Rect{{528, 8}, {552, 32}}));
}

TEST(NoticeCardLayout, ANarrowBannerPutsTheLinkUnderTheBody) {
    CardLayoutFixture f;
    const auto l = f.card(NoticeCardKind::Banner, 300, card_layout_entry("Maintenance", "Tonight", "https://example.com"));
    ASSERT_TRUE(l.more && l.body);
    // Once the link moves below the body it no longer takes width from the text: 300 - 40 - 42
    // leaves 218.
    EXPECT_FLOAT_EQ(l.text_width, 300 - 40 - 42) << "the whole width for the text";
    EXPECT_EQ(l.more->rect.min, (Vec2{42, l.body->rect.max.y + 2}));
    // Heights are rounded up to whole points, so a fractional text height never cuts into the
    // bottom margin of 10.
    EXPECT_FLOAT_EQ(l.height, std::ceil(l.more->rect.max.y + 10));
}

TEST(NoticeCardLayout, AOneLineBannerIs42High) {
    CardLayoutFixture f;
    const auto l = f.card(NoticeCardKind::Banner, 560, card_layout_entry("Short"));
    EXPECT_FLOAT_EQ(l.height, 42);
    EXPECT_EQ(l.icon_rect, (Rect{{14, 11}, {30, 27}}));
    EXPECT_FALSE(l.thumbnail);
    // A banner's picture becomes a 44 point square in the icon's place, whatever its proportions.
    // The heading keeps its 12 point gap and moves from 42 to 70.
    const auto with_picture = f.card(NoticeCardKind::Banner, 560, card_layout_entry("Short"), Vec2{300, 100});
    EXPECT_TRUE(with_picture.thumbnail);
    EXPECT_EQ(with_picture.icon_rect, (Rect{{14, 10}, {58, 54}}));
    EXPECT_FLOAT_EQ(with_picture.heading->rect.min.x, 70);
    EXPECT_FLOAT_EQ(with_picture.height, 64) << "the thumbnail's bottom 54 + 10";
}

TEST(NoticeCardLayout, AToastBodyOfFiveLinesIsCutToThree) {
    CardLayoutFixture f;
    const auto l = f.card(NoticeCardKind::Toast, 340,
                          card_layout_entry("Maintenance", "One\nTwo\nThree\nFour\nFive", "https://example.com"));
    ASSERT_TRUE(l.body);
    // The link is not part of the cut: it stays below the three rows that remain.
    EXPECT_EQ(l.body->text->rows, 3u);
    EXPECT_TRUE(l.body->text->elided);
    const std::string shown = l.body->text->shown_text();
    // The ellipsis takes three bytes in UTF-8, so the last three bytes of the string are that one
    // character.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    ASSERT_TRUE(l.badge);
    EXPECT_EQ(l.badge->pill.min, (Vec2{14, 12}));
    EXPECT_EQ(l.badge->icon, (Rect{{22, 15}, {36, 29}}));
    EXPECT_FLOAT_EQ(l.heading->rect.min.y, 42);
    ASSERT_TRUE(l.more);
    EXPECT_FLOAT_EQ(l.more->rect.max.x, 340 - 14) << "right-aligned";
    EXPECT_FLOAT_EQ(l.more->rect.min.y, l.body->rect.max.y + 10);
    EXPECT_FLOAT_EQ(l.height, std::ceil(l.more->rect.max.y + 12));
}

TEST(NoticeCardLayout, TheBottomBannerStacksWhenNarrowOrCrowded) {
    CardLayoutFixture f;
    // One-line heading and body keep the expected row height easy to derive, and the loop confirms
    // that the body stays on one row.
    const Announcement a = card_layout_entry("Short", "Text", "https://example.com");
    const struct {
        float width;
        bool one_row;
    } cases[] = {{559, false}, {500, false}, {560, true}, {760, true}};
    // The switch is at 560 exactly: 559 stacks and 560 is one row.
    for (const auto& c : cases) {
        const auto l = f.card(NoticeCardKind::Bottom, c.width, a);
        ASSERT_TRUE(l.badge && l.heading && l.body && l.more) << c.width;
        if (c.one_row) {
            // The row is as high as the heading, a 2 point gap and the body together, but at least
            // 28. With 12 points above and below, the card is 24 higher and the row's centre lies
            // at row / 2 + 12, where the badge is centred.
            const float row = std::max(l.heading->rect.height() + 2 + l.body->rect.height(), 28.0f);
            const float centre = row / 2 + 12;
            EXPECT_FLOAT_EQ(l.badge->pill.min.y, centre - 10) << c.width;
            EXPECT_FLOAT_EQ(l.heading->rect.min.x, 16 + l.badge->pill.width() + 14) << c.width;
            EXPECT_FLOAT_EQ(l.more->rect.min.x, c.width - 50 - l.more->rect.width()) << c.width;
            EXPECT_FLOAT_EQ(l.height, std::ceil(row + 24)) << c.width;
        } else {
            EXPECT_EQ(l.badge->pill.min, (Vec2{16, 14})) << c.width;
            EXPECT_EQ(l.heading->rect.min, (Vec2{16, 44})) << c.width;
            EXPECT_FLOAT_EQ(l.text_width, c.width - 28) << c.width;
            EXPECT_FLOAT_EQ(l.more->rect.max.x, c.width - 12) << c.width;
            EXPECT_FLOAT_EQ(l.more->rect.min.y, l.body->rect.max.y + 8) << c.width;
        }
        EXPECT_EQ(l.body->text->rows, 1u);
    }
    // A wide window with long labels still stacks once the text would get
    // less than 160 points.
    f.texts.more = std::string(40, 'M');
    // The same width of 560 that gave one row above now stacks, so the choice depends on the room
    // left for text as well as on the width.
    const NoticeCardLayout crowded = f.card(NoticeCardKind::Bottom, 560, a);
    EXPECT_EQ(crowded.heading->rect.min, (Vec2{16, 44}));
}

TEST(NoticeCardLayout, TallPicturesAreCroppedInToastsAndScaledInPictureBanners) {
    CardLayoutFixture f;
    const Announcement text = card_layout_entry("Picture", "Below");
    // A toast fills its inner width of 340 - 28 = 312. At that width the 100 by 1000 picture would
    // be 3120 high, so only 160 of it is shown.
    const auto toast = f.card(NoticeCardKind::Toast, 340, text, Vec2{100, 1000});
    ASSERT_TRUE(toast.image_rect);
    EXPECT_EQ(*toast.image_rect, (Rect{{14, 42}, {326, 202}})) << "the full width, 160 high";
    const float band = 160.0f / 3120.0f;
    // The crop is taken from the middle: the band is about 0.0513 of the height, so v runs from
    // about 0.474 to 0.526.
    EXPECT_NEAR(toast.image_uv.min.y, (1 - band) / 2, 1e-6);
    EXPECT_NEAR(toast.image_uv.max.y, (1 + band) / 2, 1e-6);
    EXPECT_FLOAT_EQ(toast.heading->rect.min.y, 202 + 8);

    // The same picture in a picture-only banner is scaled by 160 / 1000 instead, giving 16 by 160
    // with nothing cut off.
    Announcement picture = text;
    picture.image_only = true;
    picture.image_url = "https://example.com/p.png";
    const auto banner = f.card(NoticeCardKind::Banner, 560, picture, Vec2{100, 1000});
    EXPECT_TRUE(banner.image_only);
    ASSERT_TRUE(banner.image_rect);
    EXPECT_FLOAT_EQ(banner.image_rect->height(), 160);
    EXPECT_FLOAT_EQ(banner.image_rect->width(), 16) << "the whole picture, scaled down";
    // The picture is centred between 6 and 520, the room left of the close button: the centre is
    // 263, and half of 16 to the left is 255.
    EXPECT_FLOAT_EQ(banner.image_rect->min.x, (560 - 34) / 2.0f - 8);
    EXPECT_EQ(banner.image_uv, (Rect{{0, 0}, {1, 1}}));
    // 160 for the picture plus 6 above and 6 below.
    EXPECT_FLOAT_EQ(banner.height, 172);
    EXPECT_FALSE(banner.heading);
    EXPECT_FLOAT_EQ(banner.text_width, 0);

    // With no usable size the card must not divide by zero or collapse. The rectangle keeps its
    // width with no height, and the card falls back to a least height of 36 for a banner and 40
    // for a toast.
    const auto unknown = f.card(NoticeCardKind::Banner, 560, picture, Vec2{0, 0});
    EXPECT_EQ(*unknown.image_rect, (Rect{{6, 6}, {520, 6}})) << "no size: no height";
    EXPECT_FLOAT_EQ(unknown.height, 36);
    EXPECT_FLOAT_EQ(f.card(NoticeCardKind::Toast, 340, picture, Vec2{0, 0}).height, 40);
}

TEST(NoticeCardLayout, APictureOnlyNoticeWithoutItsPictureIsAnOrdinaryCard) {
    CardLayoutFixture f;
    Announcement a = card_layout_entry("Spring sale", "All week");
    a.image_only = true;
    a.image_url = "https://example.com/p.png";
    // No image size is passed, so image_only and the address alone must not hide the text. Each
    // kind is checked because each has its own arrangement.
    for (const NoticeCardKind kind : {NoticeCardKind::Banner, NoticeCardKind::Toast, NoticeCardKind::Bottom}) {
        const auto l = f.card(kind, 560, a);
        EXPECT_FALSE(l.image_only);
        EXPECT_TRUE(l.heading);
        EXPECT_TRUE(l.body);
        EXPECT_FALSE(l.image_rect);
    }
}

TEST(PopupBodyLayout, BadgePictureTitleAndText) {
    CardLayoutFixture f;
    Announcement a = card_layout_entry("Maintenance", "Tonight");
    // The arguments after the entry are the picture's size, here none, and the greatest picture
    // height. The title starts at 32, below the badge.
    const auto plain = layout_popup_body(f.app->context(), f.colors, 446, a, std::nullopt, 200, f.texts);
    ASSERT_TRUE(plain.badge);
    EXPECT_FLOAT_EQ(plain.title.rect.min.y, 32);
    ASSERT_TRUE(plain.body);
    EXPECT_FLOAT_EQ(plain.body->rect.min.y, plain.title.rect.max.y + 8);
    EXPECT_FLOAT_EQ(plain.height, std::ceil(plain.body->rect.max.y));

    const auto pictured = layout_popup_body(f.app->context(), f.colors, 400, a, Vec2{400, 400}, 150, f.texts);
    // A width of 400 would allow 0.4375 * 400 = 175, but the limit of 150 is lower, so the picture
    // ends at 32 + 150 = 182 and the title follows 12 points later.
    EXPECT_EQ(*pictured.image_rect, (Rect{{0, 32}, {400, 182}})) << "min(0.4375 d, limit) high";
    EXPECT_FLOAT_EQ(pictured.title.rect.min.y, 194);

    a.image_only = true;
    a.image_url = "https://example.com/p.png";
    // Scaled to 400 wide the picture is 100 high, below both limits. With the badge gone it starts
    // at the top, and its height is the whole body's height.
    const auto only = layout_popup_body(f.app->context(), f.colors, 400, a, Vec2{800, 200}, 300, f.texts);
    EXPECT_FALSE(only.badge);
    EXPECT_EQ(*only.image_rect, (Rect{{0, 0}, {400, 100}}));
    EXPECT_FLOAT_EQ(only.height, 100);
}

}  // namespace
}  // namespace kestrune_ui_kit::notices
