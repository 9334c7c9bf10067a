#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/menus/command_palette.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(PalettePieces, InitialConsonants) {
    const std::pair<std::string_view, bool> queries[] = {
        {"ㅅㅈ", true}, {"ㅅ자", false}, {"", false}, {"ㄳ", false}, {"ㅃㅉㅎ", true}, {"ㅅ ", false},
    };
    for (const auto& [q, expected] : queries)
        EXPECT_EQ(palette::is_initial_consonant_query(q), expected) << q;
    EXPECT_EQ(palette::initial_consonants("한글"), "ㅎㄱ");
    EXPECT_EQ(palette::initial_consonants("가 힣"), "ㄱ ㅎ") << "the first and the last syllable";
    EXPECT_EQ(palette::initial_consonants("ab 12 ㅏㄳ"), "ab 12 ㅏㄳ");
    EXPECT_EQ(palette::initial_consonants(""), "");
}

TEST(PalettePieces, OpenPaletteSwitch) {
    const std::pair<const char*, bool> values[] = {
        {"1", true}, {" 1 ", true}, {"\t1\n", true}, {"true", false}, {"01", false}, {"", false}, {nullptr, false},
    };
    for (const auto& [v, expected] : values)
        EXPECT_EQ(palette::open_palette_requested_from(v), expected) << (v ? v : "(unset)");
}

TEST(PalettePieces, ElidedGalleyAndHintRow) {
    ui_toolkit::testing::Harness h;
    const auto whole = palette::elided_galley(h.ctx, "fits", {}, 100);
    EXPECT_EQ(whole->shown_text(), "fits");

    // A narrow region: all three hints keep their full widths and run past it.
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    auto out = h.frame([&](ui_toolkit::Ui& ui) {
        ui.child({{0, 0}, {60, 40}}, ui_toolkit::Id::from("narrow"),
                 [&](ui_toolkit::Ui& ui) { palette::hint_row(ui, theme, "move", "run", "close"); });
    });
    std::vector<float> text_x;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* t = std::get_if<ui_toolkit::TextShape>(&shape.shape)) text_x.push_back(t->pos.x);
    // Fake text is 8 points per byte: keys "↑↓" (6 bytes), "Enter", "Esc" at
    // x + 5, meanings at x + key + 16, the next hint 14 points after a meaning.
    EXPECT_EQ(text_x, (std::vector<float>{5, 64, 115, 166, 209, 244}));
}

}  // namespace
}  // namespace kestrune_ui_kit
