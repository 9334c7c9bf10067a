// The window's own caption buttons: their target, hover colours and name.
#include "vorlinth_desktop/shell/caption_button.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Two caption buttons in a row at (100, 8), as under the title bar's
// 8-point top margin, clipped to the bar's whole height.
struct CaptionBench {
    ui_toolkit::testing::Harness h;
    kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
    ui_toolkit::Response minimise{}, close{};
    ui_toolkit::FrameOutput out{};

    void frame() {
        out = h.frame([&](Ui& ui) {
            ui.scope(ui_toolkit::Id::from("caption-row"), {{100, 8}, {400, 42}}, {{100, 0}, {400, 50}}, [&](Ui& row) {
                row.set_spacing(0);
                // Side by side: the second starts where the first ends.
                minimise = caption_button(row, theme, Icon::WinMinimize, "최소화", false);
                row.scope(row.make_id("second"), {{146, 8}, {400, 42}}, row.clip_rect(),
                          [&](Ui& second) { close = caption_button(second, theme, Icon::WinClose, "닫기", true); });
            });
        });
    }
    // The colour of the filled rectangle behind the buttons, if any.
    std::optional<Color> fill_at(Rect rect) const {
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape); r && r->rect == rect)
                    return r->fill;
        return std::nullopt;
    }
};

TEST(CaptionButton, TargetReachesOverTheBarsMargins) {
    CaptionBench b;
    b.frame();
    EXPECT_EQ(b.minimise.rect, (Rect{{100, 0}, {146, 50}}));
    EXPECT_EQ(b.close.rect, (Rect{{146, 0}, {192, 50}}));
    // The window's very top row still hits the button.
    b.h.move({120, 0.5f});
    b.frame();
    EXPECT_TRUE(b.minimise.hovered);
    const auto named = std::find_if(b.out.access.begin(), b.out.access.end(),
                                    [](const ui_toolkit::AccessNode& n) { return n.label == "닫기"; });
    ASSERT_NE(named, b.out.access.end());
    EXPECT_EQ(named->role, ui_toolkit::AccessRole::Button);
}

TEST(CaptionButton, HoverFillsCloseInDangerAndOthersInHover) {
    CaptionBench b;
    b.frame();
    EXPECT_FALSE(b.fill_at(b.close.rect));
    b.h.move({160, 20});
    b.frame();
    EXPECT_EQ(b.fill_at(b.close.rect), b.theme.danger);
    EXPECT_FALSE(b.fill_at(b.minimise.rect));
    b.h.move({110, 20});
    b.frame();
    EXPECT_EQ(b.fill_at(b.minimise.rect), b.theme.hover);
    EXPECT_FALSE(b.fill_at(b.close.rect));  // plain again on the next frame
    b.h.click({110, 20});
    b.frame();
    EXPECT_TRUE(b.minimise.clicked);
}

}  // namespace
}  // namespace vorlinth_desktop
