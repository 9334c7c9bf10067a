// The text editor on Qt's text layout, headless: lines, Hangul and the
// input method's pre-edit as a person sees them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/text_edit.hpp"

namespace ui_toolkit {
namespace {

struct EditorWindow {
    std::unique_ptr<Application> app = testing::make_app();
    std::string text;
    TextEditOptions options;
    TextEditOutput out;
    const Id id = Id::from("qt-editor");
    WindowHandle window = app->open_window({.title = "editor", .size = {320, 140}}, [this](Ui& ui) {
        ui.painter().rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
        ui.add_space(10);
        out = text_edit(ui, id, text, options);
    });
    void key(Key k, Modifiers m = {}) {
        app->input(window)->push(KeyEvent{k, m, true, false});
        app->input(window)->push(KeyEvent{k, m, false, false});
    }
    // Frames until the keys pushed before are all taken (a frame may leave
    // some for the next one: an Enter after text waits for its own).
    void step() {
        for (int frames = 0; frames < 16; ++frames) {
            app->step(true);
            if (app->input(window)->empty()) return;
        }
    }
    std::size_t cursor() { return text_edit_cursor(app->context(), id)->cursor; }
    // Dark pixels in a rectangle (points).
    int ink(const Image& img, Rect r, float scale) {
        int n = 0;
        for (int y = static_cast<int>(r.min.y * scale); y < static_cast<int>(r.max.y * scale); ++y)
            for (int x = static_cast<int>(r.min.x * scale); x < static_cast<int>(r.max.x * scale); ++x) {
                const Color c = img.pixel(x, y);
                n += c.r + c.g + c.b < 3 * 100;
            }
        return n;
    }
};

TEST(TextEditRender, ArrowsMoveBetweenLinesOfKoreanText) {
    EditorWindow w;
    w.text = "첫 번째 줄\n둘째\n세 번째 줄입니다";
    w.options.multiline = true;
    w.options.rows = 3;
    w.step();
    const Rect r = w.out.response.rect;
    w.app->input(w.window)->pointer_button({r.min.x + 5, r.min.y + 8}, PointerButton::Primary, true, 1);
    w.app->input(w.window)->pointer_button({r.min.x + 5, r.min.y + 8}, PointerButton::Primary, false, 1);
    w.step();
    ASSERT_TRUE(w.out.response.has_focus);
    EXPECT_EQ(w.cursor(), 0u);
    w.key(Key::End);  // the end of the first line, not of the text
    w.step();
    EXPECT_EQ(w.cursor(), std::string("첫 번째 줄").size());
    w.key(Key::ArrowDown);  // "둘째" is shorter: the caret stops at its end
    w.step();
    EXPECT_EQ(w.cursor(), std::string("첫 번째 줄\n둘째").size());
    w.key(Key::ArrowDown);
    w.key(Key::Home);
    w.step();
    EXPECT_EQ(w.cursor(), std::string("첫 번째 줄\n둘째\n").size());
    w.key(Key::ArrowUp);
    w.key(Key::ArrowUp);
    w.key(Key::ArrowUp);  // above the first line: the start
    w.step();
    EXPECT_EQ(w.cursor(), 0u);
    w.key(Key::End, Modifiers::with_ctrl());
    w.key(Key::Enter);
    w.app->input(w.window)->push(TextEvent{"끝"});
    w.step();
    EXPECT_EQ(w.text, "첫 번째 줄\n둘째\n세 번째 줄입니다\n끝");
}

TEST(TextEditRender, PreeditIsDrawnUnderlinedThenCommitted) {
    for (float scale : {1.0f, 2.0f}) {
        EditorWindow w;
        w.app->context().set_zoom(scale);
        w.text = "가";
        w.step();
        const Rect r = w.out.response.rect;
        w.app->input(w.window)->pointer_button(r.center(), PointerButton::Primary, true, 1);
        w.app->input(w.window)->pointer_button(r.center(), PointerButton::Primary, false, 1);
        w.step();
        w.app->input(w.window)->push(ImePreedit{"하", 1});
        w.step();
        // The composed syllable's columns, short of the caret after it.
        const Vec2 at = w.out.galley_pos;
        const Rect syllable{{at.x + w.out.galley->x_of_char(1) + 1, at.y},
                            {at.x + w.out.galley->x_of_char(2) - 1, at.y + w.out.galley->size.y}};
        auto composing = w.app->screenshot(w.window, 1);
        ASSERT_TRUE(composing);
        EXPECT_EQ(w.text, "가");
        ASSERT_TRUE(w.app->last_output(w.window)->ime_rect.has_value());

        w.app->input(w.window)->push(ImeCommit{"하"});
        w.app->input(w.window)->push(ImePreedit{"", 0});
        w.step();
        auto committed = w.app->screenshot(w.window, 1);
        ASSERT_TRUE(committed);
        EXPECT_EQ(w.text, "가하");
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
            const std::string suffix = scale == 1 ? "-1x.png" : "-2x.png";
            (void)save_png(*composing, std::string(dir) + "/editor-preedit" + suffix);
            (void)save_png(*committed, std::string(dir) + "/editor-committed" + suffix);
        }
        // The underline lies in the lowest part of the row, under the
        // syllable: a line across it while composing, gone once committed.
        const Rect band{{syllable.min.x, syllable.max.y - syllable.height() * 0.25f}, syllable.max};
        const int underline = w.ink(*composing, band, scale) - w.ink(*committed, band, scale);
        EXPECT_GE(static_cast<float>(underline), syllable.width() * scale * 0.8f) << scale;
    }
}

}  // namespace
}  // namespace ui_toolkit
