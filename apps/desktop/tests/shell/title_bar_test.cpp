// The window's own title bar: moving and maximising from anywhere on it, the
// wordmark that gives way in narrow windows, and the logo texture.
#include "vorlinth_desktop/shell/title_bar.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/app/assets.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// A title bar whose content sits inside the top panel's margins: the
// panel is 0..800 x 0..40, its content 14..786 x 8..32.
struct TitleBarBench {
    // Kept across frames, so a press before one frame and a move before the next add up to a drag.
    ui_toolkit::testing::Harness h;
    // Holds the latest frame only; frame() overwrites it, so `sent` must be asked before the next
    // one.
    ui_toolkit::FrameOutput out{};
    void frame() {
        out = h.frame([&](Ui& ui) { title_bar_drag_area(ui, {{14, 8}, {786, 32}}); });
    }
    // Picks the commands of one type out of the last frame's variants, in the order they were
    // sent; an empty result means none was.
    template <class Command>
    std::vector<Command> sent() const {
        std::vector<Command> found;
        for (const auto& c : out.commands)
            if (const auto* command = std::get_if<Command>(&c)) found.push_back(*command);
        return found;
    }
};

TEST(TitleBar, DragFromTheMarginStartsASystemMove) {
    TitleBarBench b;
    b.frame();
    b.h.press({400, 2});  // above the content, in the panel's margin
    b.frame();
    b.h.move({440, 20});
    b.frame();
    EXPECT_EQ(b.sent<ui_toolkit::command::StartMove>().size(), 1u);
    // The button is still down: 20 points further in the same drag must not send a second command.
    b.h.move({460, 20});
    b.frame();
    EXPECT_TRUE(b.sent<ui_toolkit::command::StartMove>().empty());  // once per drag
}

TEST(TitleBar, DoubleClickMaximisesAndRestores) {
    TitleBarBench b;
    b.frame();
    b.h.click({300, 20});
    b.h.click({300, 20});
    b.frame();
    auto maximised = b.sent<ui_toolkit::command::Maximized>();
    ASSERT_EQ(maximised.size(), 1u);
    EXPECT_TRUE(maximised[0].on);
    // The command is only recorded in the output, so the test plays the window's part and sets the
    // flag; the next double click then asks for the opposite, `on` false.
    b.h.viewport.maximized = true;
    b.h.now += 1;  // a fresh double click, not a triple one
    b.h.click({300, 20});
    b.h.click({300, 20});
    b.frame();
    maximised = b.sent<ui_toolkit::command::Maximized>();
    ASSERT_EQ(maximised.size(), 1u);
    EXPECT_FALSE(maximised[0].on);
}

TEST(TitleBar, WordmarkHidesBelow760AndTouchesItsTwoRuns) {
    ui_toolkit::testing::Harness h;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    const auto logo = load_logo_texture(h.ctx, assets::splash_logo_light);
    // 760 itself still shows the wordmark, one point less hides it, and the second 759 shows that
    // it goes away again in a context that has already drawn it.
    for (float width : {759.0f, 760.0f, 759.0f}) {
        std::vector<std::pair<std::string, Rect>> texts;
        float end = 0;
        const auto out = h.frame([&](Ui& ui) { end = title_bar_brand(ui, theme, {{14, 8}, {786, 32}}, logo, width); });
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* t = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                    texts.emplace_back(t->galley->shown_text(), Rect::from_min_size(t->pos, t->galley->size));
        if (width < 760) {
            EXPECT_TRUE(texts.empty());
            // With the wordmark hidden the brand ends at 50: the content's left edge at 14 plus 36
            // points.
            EXPECT_EQ(end, 14 + 2 + 24 + 4 + 6);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].first, "VORLI");
        EXPECT_EQ(texts[1].first, "NTH");
        // The second run starts exactly where the first ends, so the two read as one word.
        EXPECT_EQ(texts[1].second.min.x, texts[0].second.max.x);
        // With the wordmark shown the end is measured from its right edge, 18 points on.
        EXPECT_EQ(end, texts[1].second.max.x + 4 + 14);
    }
}

TEST(TitleBar, LogoThatCannotBeDecodedIsOneClearPixel) {
    ui_toolkit::Context ctx{std::make_shared<ui_toolkit::testing::FakeTextEngine>()};
    const std::uint8_t junk[] = {1, 2, 3};
    // Three bytes that are no image still give a texture the context can look up, so a caller
    // needs no failure branch.
    const ui_toolkit::Image* broken = ctx.texture(load_logo_texture(ctx, junk));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->width, 1);
    EXPECT_EQ(broken->pixel(0, 0).a, 0);
    const ui_toolkit::Image* logo = ctx.texture(load_logo_texture(ctx, assets::splash_logo_light));
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(logo->width, 1);
}

}  // namespace
}  // namespace vorlinth_desktop
