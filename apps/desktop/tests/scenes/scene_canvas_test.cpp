// Monospaced scene labels with Hangul: the wide characters (and the spaces
// between them) are set in the proportional face, so a label reads as the
// words are written, without the monospaced face's gaps; Latin letters,
// digits and signs keep the monospaced columns. Measured with the program's
// own text engine and fonts.
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

#include <gtest/gtest.h>

#include <string>

#include "desktop_test_support.hpp"

namespace vorlinth_desktop::scene_canvas_test {

struct Widths {
    std::unique_ptr<ui_toolkit::Application> app = testing::headless_app();
    ui_toolkit::DrawList list;
    SceneCanvas canvas{ui_toolkit::Painter(list, ui_toolkit::Rect::everything()),
                       app ? &app->context().text() : nullptr, nullptr};
    float of(const std::string& text, SceneFont font) const {
        return canvas.layout(text, font, 12, ui_toolkit::Color::rgb(255, 255, 255))->size.x;
    }
};

TEST(SceneCanvas, HangulInAMonospacedLabelReadsAsInTheProportionalFace) {
    const Widths w;
    ASSERT_TRUE(w.app);
    for (const std::string text : {"관리자 터미널", "수집 안 함", "열린 세션 없음"}) {
        SCOPED_TRACE(text);
        const float mono = w.of(text, SceneFont::Monospace);
        EXPECT_NEAR(mono, w.of(text, SceneFont::Proportional), 0.5F) << "no gaps between syllables or words";
    }
    // Mixed: the Latin part and the space after it in columns, the Hangul
    // part as written.
    EXPECT_NEAR(w.of("host-1 연결됨", SceneFont::Monospace),
                w.of("host-1 ", SceneFont::Monospace) + w.of("연결됨", SceneFont::Proportional), 1.0F);
    EXPECT_NEAR(w.of(">> 수집 중 3", SceneFont::Monospace),
                w.of(">> ", SceneFont::Monospace) + w.of("수집 중", SceneFont::Proportional) +
                    w.of(" 3", SceneFont::Monospace),
                1.0F);
    // Latin alone keeps its columns: every character the advance of "M".
    const float cell = w.of("M", SceneFont::Monospace);
    EXPECT_NEAR(w.of("CPU 37% i", SceneFont::Monospace), 9 * cell, 0.5F);
    EXPECT_EQ(w.of("", SceneFont::Monospace), 0.0F);
}

}  // namespace vorlinth_desktop::scene_canvas_test
