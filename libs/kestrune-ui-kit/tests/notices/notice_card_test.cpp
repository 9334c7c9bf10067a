// One notice card painted from its layout: colours by level, the "more"
// control, the close mark of a card on its way out, the disc under a close
// mark on a picture, the thumbnail's square and a faded toast.
#include "kestrune_ui_kit/notices/card.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit::notices {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Sets just the labels these tests need. The remaining fields of NoticeTexts keep their defaults,
// so a test that looks for another label has to set it here first.
NoticeTexts notice_card_texts() {
    NoticeTexts t;
    t.more = "More";
    t.close_notice = "Close notice";
    t.level_info = "Info";
    t.level_update = "Update";
    t.level_urgent = "Urgent";
    return t;
}

// Lays out and paints a single card, then searches what was painted. draw() stores the frame in
// out, and shapes() and has_text() read out, so a card has to be drawn before it can be checked,
// and a later draw replaces what they see.
struct NoticeCardFixture {
    ui_toolkit::testing::Harness h;
    KitColors colors = to_kit_colors(builtin_light_palette());
    NoticeTexts texts = notice_card_texts();
    Announcement a;
    // Set this before calling layout() or draw(): the first takes the picture's size from it, the
    // second paints with it. Empty means a card without a picture.
    std::optional<ui_toolkit::TextureId> image{};
    ui_toolkit::FrameOutput out;

    NoticeCardFixture() {
        a.id = "n1";
        a.title = "Maintenance";
        a.url = "https://example.com/n/1";
    }
    // Measures the card without painting it. The picture size comes from the loaded texture, so
    // image has to hold an id from h.ctx; the texture is read straight away without a null test.
    // The resulting rects are relative to the card's corner.
    NoticeCardLayout layout(NoticeCardKind kind, float width = 340) {
        std::optional<Vec2> size;
        if (image) {
            const auto* img = h.ctx.texture(*image);
            size = Vec2{static_cast<float>(img->width), static_cast<float>(img->height)};
        }
        return layout_notice_card(h.ctx, colors, kind, width, a, size, texts);
    }
    // Paints the card at {20, 20}. Layout rects start at the card's own corner, which is why the
    // tests translate them by {20, 20} before they compare or click. The salt "card" is the base
    // of the control ids checked later, such as "card" with "more".
    NoticeCardResult draw(const NoticeCardLayout& l, bool interactive = true) {
        NoticeCardResult r;
        out = h.frame([&](Ui& ui) {
            r = card(ui, {20, 20},
                     {.palette = colors,
                      .texts = texts,
                      .announcement = a,
                      .layout = l,
                      .image = image,
                      .salt = ui_toolkit::Id::from("card"),
                      .interactive = interactive});
        });
        return r;
    }
    // Collects copies of the shapes of one type that satisfy pred, layer by layer in stored order.
    // Being copies, they stay valid after the next draw() replaces out.
    template <class Shape, class Pred>
    std::vector<Shape> shapes(Pred pred) const {
        std::vector<Shape> found;
        for (const auto& layer : out.layers)
            for (const auto& s : layer.shapes)
                if (const auto* shape = std::get_if<Shape>(&s.shape); shape && pred(*shape)) found.push_back(*shape);
        return found;
    }
    // Compares the whole shown text, so part of a longer line does not count. Text shapes without
    // a galley are skipped.
    bool has_text(std::string_view text) const {
        return !shapes<ui_toolkit::TextShape>([&](const ui_toolkit::TextShape& t) {
                    return t.galley && t.galley->shown_text() == text;
                }).empty();
    }
};

TEST(NoticeCard, LevelColoursTintsAndOutlines) {
    const KitColors c = to_kit_colors(builtin_light_palette());
    // Info and Update share the plain pressed outline, and Urgent alone mixes the danger colour
    // into it. The tint uses one factor, 0.12, for the three levels.
    const struct {
        AnnouncementLevel level;
        Color colour, outline;
    } cases[] = {{AnnouncementLevel::Info, c.accent(), c.pressed()},
                 {AnnouncementLevel::Update, c.success(), c.pressed()},
                 {AnnouncementLevel::Urgent, c.danger(), mix(c.pressed(), c.danger(), 0.55f)}};
    for (const auto& k : cases) {
        const NoticeLevelColors got = notice_level_colors(c, k.level);
        EXPECT_EQ(got.level, k.colour);
        EXPECT_EQ(got.tint, mix(c.surface(), k.colour, 0.12f));
        EXPECT_EQ(got.outline, k.outline);
    }
}

TEST(NoticeCard, AnUrgentToastUsesTheDangerButtonAndBadge) {
    NoticeCardFixture f;
    f.a.level = AnnouncementLevel::Urgent;
    const auto l = f.layout(NoticeCardKind::Toast);
    f.draw(l);
    const Color tint = mix(f.colors.surface(), f.colors.danger(), 0.12f);
    // The pill is found by its fill alone. Expecting exactly one match also proves that no other
    // rect, such as the card's background, is painted in the urgent tint.
    const auto pill = f.shapes<ui_toolkit::RectShape>([&](const ui_toolkit::RectShape& r) { return r.fill == tint; });
    ASSERT_EQ(pill.size(), 1u);
    EXPECT_EQ(pill[0].rect, l.badge->pill.translate({20, 20}));
    EXPECT_FLOAT_EQ(pill[0].radius, 10);
    const ButtonColors danger =
        button_colors(widget_theme(f.colors), ButtonKind::Danger, true, false, false);
    // Fill and radius are tested together, so that another rect in the danger colour with
    // different corners is not taken for the button.
    EXPECT_EQ(f.shapes<ui_toolkit::RectShape>([&](const ui_toolkit::RectShape& r) {
                  return r.fill == danger.fill && r.radius == 6;
              }).size(),
              1u)
        << "the more button's fill";
    EXPECT_TRUE(f.has_text("Urgent"));
}

// The level keeps its default here, and the link is expected in the accent colour, the one used
// for Info in the level colour test.
TEST(NoticeCard, ABannerLinkIsUnderlinedInTheLevelColourAndThickensOnHover) {
    NoticeCardFixture f;
    const auto l = f.layout(NoticeCardKind::Banner, 560);
    ASSERT_TRUE(l.more);
    // An underline is a level two-point path in the accent colour, exactly as wide as the link's
    // text. The lambda searches the latest frame each time it is called, so the same check serves
    // before and after the hover.
    const auto underline = [&] {
        return f.shapes<ui_toolkit::PathShape>([&](const ui_toolkit::PathShape& p) {
            return p.points.size() == 2 && p.points[0].y == p.points[1].y && p.stroke.color == f.colors.accent() &&
                   p.points[1].x - p.points[0].x == l.more->text->size.x;
        });
    };
    f.draw(l);
    ASSERT_EQ(underline().size(), 1u);
    EXPECT_FLOAT_EQ(underline()[0].stroke.width, 1);
    // The address must be absent before the hover. Otherwise finding it later would not prove that
    // the tooltip brought it.
    EXPECT_FALSE(f.has_text("https://example.com/n/1"));
    // Two frames follow the pointer's move, and the checks below look at the second one.
    f.h.move(l.more->rect.translate({20, 20}).center());
    f.draw(l);
    f.draw(l);
    ASSERT_EQ(underline().size(), 1u);
    EXPECT_FLOAT_EQ(underline()[0].stroke.width, 1.5f);
    EXPECT_EQ(f.out.cursor, ui_toolkit::CursorShape::PointingHand);
    EXPECT_TRUE(f.has_text("https://example.com/n/1")) << "the link as tooltip";
    // The harness takes the click first and the next frame handles it, so the action comes back
    // from the draw() after this line.
    f.h.click(l.more->rect.translate({20, 20}).center());
    const auto clicked = f.draw(l);
    ASSERT_TRUE(clicked.action);
    // std::get throws when the action is not an Open, so a wrong action fails here as well as a
    // wrong link.
    EXPECT_EQ(std::get<notice_action::Open>(*clicked.action).link, "https://example.com/n/1");
    EXPECT_EQ(clicked.record.link_id, ui_toolkit::Id::from("card").with("more"));
}

TEST(NoticeCard, ALeavingCardPaintsAQuietCloseMarkAndTakesNoClicks) {
    NoticeCardFixture f;
    const auto l = f.layout(NoticeCardKind::Toast);
    const Rect close = l.close_rect.translate({20, 20});
    f.h.click(close.center());
    f.draw(l, false);
    // A card drawn as not interactive hands back null ids for both of its controls, so nothing can
    // be matched to them by id.
    const auto second = f.draw(l, false);
    EXPECT_FALSE(second.action);
    EXPECT_TRUE(second.record.close_id.is_null());
    EXPECT_TRUE(second.record.link_id.is_null());
    const auto muted = f.shapes<ui_toolkit::PathShape>(
        [&](const ui_toolkit::PathShape& p) { return p.stroke.color == f.colors.text_muted(); });
    ASSERT_FALSE(muted.empty()) << "the close mark";
    // Each point of each muted path has to lie at least 5 inside the close rect. A muted stroke
    // anywhere else on the card would therefore fail too.
    for (const auto& p : muted)
        for (const Vec2 pt : p.points) EXPECT_TRUE(close.expand(-5.0f).contains(pt)) << pt.x << "," << pt.y;

    // The same click on an interactive card does close it. This shows that the position was right
    // and that the missing action above came from the card being inactive.
    f.h.click(close.center());
    const auto live = f.draw(l);
    ASSERT_TRUE(live.action);
    EXPECT_TRUE(std::holds_alternative<notice_action::Close>(*live.action));
    EXPECT_EQ(live.record.close_id, ui_toolkit::Id::from("card").with("close"));
}

TEST(NoticeCard, APictureCardLinksThePictureAndLightsTheCloseMark) {
    NoticeCardFixture f;
    // Four bytes per pixel, so 300 by 100 needs 120000 bytes, all set to 90.
    f.image = f.h.ctx.load_texture({.width = 300, .height = 100, .rgba = std::vector<std::uint8_t>(300 * 100 * 4, 90)});
    f.a.image_only = true;
    f.a.image_url = "https://example.com/p.png";
    const auto l = f.layout(NoticeCardKind::Toast);
    ASSERT_TRUE(l.image_only);
    // A normal layout keeps the close mark off the picture, so the overlap needed for the disc has
    // to be made by hand below.
    ASSERT_FALSE(l.close_rect.intersect(*l.image_rect).is_positive());
    // A close button placed on the picture.
    NoticeCardLayout over = l;
    // The 24 wide square starts 30 in from the picture's lower right corner, which leaves 6 free
    // on the right and below. Changing the copy keeps l intact for the last check.
    over.close_rect = Rect::from_min_size(l.image_rect->max - Vec2{30, 30}, {24, 24});
    f.draw(over);
    const auto disc = [&](const ui_toolkit::CircleShape& c) {
        return c.radius == 10 && c.fill == f.colors.surface().faded(0.85f);
    };
    const auto discs = f.shapes<ui_toolkit::CircleShape>(disc);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_FLOAT_EQ(discs[0].radius, 10);
    EXPECT_EQ(discs[0].center, over.close_rect.translate({20, 20}).center());
    EXPECT_EQ(discs[0].fill, f.colors.surface().faded(0.85f));

    // A spot near the picture's upper left corner, away from the moved close mark. It reports the
    // id "image_link", not the "more" of a text link.
    f.h.click(over.image_rect->translate({20, 20}).min + Vec2{10, 10});
    const auto opened = f.draw(over);
    ASSERT_TRUE(opened.action);
    EXPECT_TRUE(std::holds_alternative<notice_action::Open>(*opened.action));
    EXPECT_EQ(opened.record.link_id, ui_toolkit::Id::from("card").with("image_link"));

    // This point lies on both the picture and the close mark, so the result shows which of the two
    // takes the click.
    f.h.click(over.close_rect.translate({20, 20}).center());
    const auto closed = f.draw(over);
    ASSERT_TRUE(closed.action);
    EXPECT_TRUE(std::holds_alternative<notice_action::Close>(*closed.action)) << "the close mark wins";

    f.draw(l);
    EXPECT_TRUE(f.shapes<ui_toolkit::CircleShape>(disc).empty())
        << "beside the picture, no disc";
}

// The picture is 300 by 100, so its middle square runs from x 100 to 200. That is 1/3 to 2/3 of
// the width and the full height, which gives the uv values below.
TEST(NoticeCard, AThumbnailShowsTheMiddleSquare) {
    NoticeCardFixture f;
    f.image = f.h.ctx.load_texture({.width = 300, .height = 100, .rgba = std::vector<std::uint8_t>(300 * 100 * 4, 90)});
    const auto l = f.layout(NoticeCardKind::Banner, 560);
    ASSERT_TRUE(l.thumbnail);
    f.draw(l);
    const auto thumb = f.shapes<ui_toolkit::RectShape>(
        [&](const ui_toolkit::RectShape& r) { return r.texture == *f.image; });
    ASSERT_EQ(thumb.size(), 1u);
    // In card coordinates the thumbnail starts at {14, 10} and measures 44 by 44; the card's
    // origin of {20, 20} is already added here.
    EXPECT_EQ(thumb[0].rect, (Rect{{34, 30}, {78, 74}}));
    EXPECT_NEAR(thumb[0].uv.min.x, 1.0f / 3, 1e-6);
    EXPECT_NEAR(thumb[0].uv.max.x, 2.0f / 3, 1e-6);
    EXPECT_FLOAT_EQ(thumb[0].uv.min.y, 0);
    EXPECT_FLOAT_EQ(thumb[0].uv.max.y, 1);
    EXPECT_FLOAT_EQ(thumb[0].radius, 6);
}

TEST(NoticeCard, AToastAtHalfOpacityFadesShadowBackgroundAndContent) {
    NoticeCardFixture f;
    const auto l = f.layout(NoticeCardKind::Toast);
    // Paints through area_card_frame instead of card, with shadow and background included. It
    // writes f.out itself, so that shapes() searches this frame.
    const auto frame_at = [&](float opacity) {
        f.out = f.h.frame([&](Ui& ui) {
            area_card_frame(ui, std::nullopt, opacity, {20, 20},
                            {.palette = f.colors, .texts = f.texts, .announcement = f.a, .layout = l,
                             .salt = ui_toolkit::Id::from("card")});
        });
    };
    frame_at(0.5f);
    const auto shadows = f.shapes<ui_toolkit::ShadowShape>([](const ui_toolkit::ShadowShape&) { return true; });
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].color, (Color{3, 5, 7, 41}).faded(0.5f));
    // The shadow is as large as the card but sits 10 lower: the card's corner is at {20, 20}, the
    // shadow's at {20, 30}.
    EXPECT_EQ(shadows[0].rect, Rect::from_min_size({20, 30}, {l.width, l.height}));
    EXPECT_FLOAT_EQ(shadows[0].blur, 28);
    // The faded fill is part of the predicate, so a background left at full opacity gives zero
    // matches and fails the count.
    EXPECT_EQ(f.shapes<ui_toolkit::RectShape>([&](const ui_toolkit::RectShape& r) {
                  return r.radius == 8 && r.fill == f.colors.surface().faded(0.5f);
              }).size(),
              1u)
        << "the background";
    const auto texts = f.shapes<ui_toolkit::TextShape>([](const ui_toolkit::TextShape&) { return true; });
    ASSERT_FALSE(texts.empty());
    // The opacity has to reach each text shape, or labels would stay solid on a half faded card.
    for (const auto& t : texts) EXPECT_FLOAT_EQ(t.opacity, 0.5f);
    // With NaN as opacity the shadow keeps its full colour, the same as if no fading had been
    // asked for.
    frame_at(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.shapes<ui_toolkit::ShadowShape>([](const ui_toolkit::ShadowShape&) { return true; })[0].color,
              (Color{3, 5, 7, 41}))
        << "not a number is ignored";
}

}  // namespace
}  // namespace kestrune_ui_kit::notices
