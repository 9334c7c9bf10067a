// A form page of every field and choice control, painted for real (headless)
// in the light and dark themes at 1x and 2x, Hangul included; with
// UI_TOOLKIT_SCREENSHOTS set the images are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Image;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Holds the values behind the controls between frames, since the fields are rebuilt for each one
// and write edits back into these members. Hangul, Latin letters, digits and a line break are
// mixed so that the glyph check has varied text to cover.
struct FormGallery {
    std::string host = "서버-01.example.kr";
    std::string user;
    std::string password = "hunter2";
    std::string search = "배포";
    std::string key = "id_ed25519";
    std::string note = "점프 호스트를 거쳐 접속합니다.\n운영 서버입니다.";
    std::string focused;
    std::string disabled = "읽기 전용";
    double port = 22;
    double retries = 4;
    // Set whenever the left column is drawn. The test reads it to learn where to click, so one
    // frame has to run first.
    Rect focused_rect{};
    bool agent = true;
    bool x11 = false;
    bool locked = true;
    bool keep_alive = true;
    bool compress = false;
    int method = 1;
    std::size_t protocol = 0;
    const Id focused_id = Id::from("gallery-focused");

    void column_left(Ui& ui, const WidgetTheme& t) {
        field::label(ui, t, "호스트 이름");
        field::text_edit(ui, {.text = host, .id = Id::from("host")}, t);
        field::label(ui, t, "사용자");
        field::text_edit(ui, {.text = user, .id = Id::from("user"), .hint = "root"}, t);
        field::message(ui, t, FieldMessage::help("비워 두면 기본 사용자로 접속합니다"));
        field::label(ui, t, "비밀번호");
        field::text_edit(ui,
                         {.text = password,
                          .kind = field_kind::Password{"비밀번호 보기", "비밀번호 숨기기"},
                          .id = Id::from("password")},
                         t);
        field::label(ui, t, "포트");
        // The starting value of 22 lies within the range, so the field is drawn without its error
        // frame.
        field::number_f64(ui, t, Id::from("port"), port, {1, 65535}, "포트");
        field::label(ui, t, "키 파일");
        field::text_edit(ui,
                         {.text = key,
                          .id = Id::from("key"),
                          .dropdown = false,
                          .dropdown_tooltip = "키 목록",
                          .fine_chevron = true},
                         t);
        field::label(ui, t, "메모");
        // multiline returns a ready-made TextField, so the id is added afterwards instead of in an
        // initializer.
        TextField memo = TextField::multiline(note, 3);
        memo.id = Id::from("note");
        field::text_edit(ui, memo, t);
        field::label(ui, t, "입력 중");
        // The position depends on the height of everything above it, so the rectangle is taken
        // from the layout and not from a constant.
        focused_rect = field::text_edit(ui, {.text = focused, .id = focused_id}, t).rect;
        field::message(ui, t, FieldMessage::error("필수 항목입니다"));
    }

    void column_right(Ui& ui, const WidgetTheme& t) {
        field::text_edit(
            ui, {.text = search, .kind = field_kind::Search{"지우기"}, .id = Id::from("search"), .hint = "호스트 검색"},
            t);
        ui.add_space(6);
        field::text_edit(ui, {.text = disabled, .id = Id::from("disabled"), .enabled = false}, t);
        ui.add_space(6);
        choice::checkbox(ui, t, agent, "에이전트 전달");
        choice::checkbox(ui, t, x11, "X11 전달");
        choice::checkbox(ui, t, compress,
                         "압축 사용 (느린 연결에서 도움이 되지만 빠른 연결에서는 오히려 느려질 수 있습니다)");
        // Disabling applies to what is drawn after it, so it is lifted again right after the one
        // checkbox.
        ui.set_enabled(false);
        choice::checkbox(ui, t, locked, "관리자가 고정함");
        ui.set_enabled(true);
        // The radio reports a press and leaves the choice to the caller. A press on the first one
        // changes method before the second is drawn, while the first one reflects a press on the
        // second in the next frame.
        if (choice::radio(ui, t, method == 0, "비밀번호").changed) method = 0;
        if (choice::radio(ui, t, method == 1, "공개 키").changed) method = 1;
        choice::toggle_switch(ui, t, keep_alive, "연결 유지");
        // Bound to the same flag as the compression checkbox above, so the two change together.
        choice::switch_bare(ui, t, compress);
        const std::vector<std::string> protocols{"SSH", "Mosh", "텔넷"};
        choice::segmented(ui, t, protocols, protocol, 0, 0);
        field::label(ui, t, "재시도 횟수");
        field::number_f64(ui, t, Id::from("retries"), retries, {0, 10}, "재시도 횟수");
    }

    void draw(Ui& ui, const WidgetTheme& t) {
        // Painted first so that the columns land on top of it.
        ui.painter().rect(ui.screen_rect(), 0, t.surface);
        // Columns of 340 starting at 24 and 396 leave a gutter of 32 and, in the test's 760-wide
        // window, a margin of 24 on both sides. Their height of 760 reaches past the window's 620.
        ui.child(Rect::from_min_size({24, 20}, {340, 760}), Id::from("left"), [&](Ui& c) { column_left(c, t); });
        ui.child(Rect::from_min_size({396, 20}, {340, 760}), Id::from("right"), [&](Ui& c) { column_right(c, t); });
    }
};

void save_shot(const Image& image, const std::string& name) {
    // Without the variable nothing is written. The result of saving is dropped, so a directory
    // that can't be written to doesn't fail the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

TEST(FormGalleryRender, LightAndDarkAtOneAndTwoTimes) {
    for (bool dark : {false, true}) {
        for (float scale : {1.0f, 2.0f}) {
            // Each of the four combinations gets its own application and gallery, so text typed in
            // one is not there in the next.
            auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
            app->context().set_zoom(scale);
            FormGallery g;
            const WidgetTheme theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
            bool missing = false;
            auto w = app->open_window({.title = "form", .size = {760, 620}}, [&](Ui& ui) {
                apply_theme_style(ui, dark);
                g.draw(ui, theme);
            });
            // This first frame fills in focused_rect, which is empty until then.
            app->step(true);
            // Type into the last field of the left column and compose 하 in it.
            const Vec2 at = g.focused_rect.center();
            app->input(w)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 1);
            app->input(w)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 1);
            // Handles the press and release, giving the field the focus before any text is sent.
            app->step(true);
            app->input(w)->push(ui_toolkit::TextEvent{"세션 "});
            // Text being composed is not committed: it stays out of the string, so focused holds
            // just the text of the event before it.
            app->input(w)->push(ui_toolkit::ImePreedit{"하", 1});
            app->step(true);
            ASSERT_TRUE(app->last_output(w));
            EXPECT_EQ(g.focused, "세션 ");
            EXPECT_TRUE(app->last_output(w)->ime_rect.has_value());
            // One missing glyph in any text of the page is enough to set the flag.
            for (const auto& layer : app->last_output(w)->layers) {
                for (const auto& s : layer.shapes)
                    if (auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape))
                        missing |= text->galley->has_missing_glyphs();
            }
            auto shot = app->screenshot(w, 1);
            ASSERT_TRUE(shot);
            const std::string name =
                std::string("form-gallery-") + (dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            // Saved ahead of the checks below, so the image is there to look at when one of them
            // fails.
            save_shot(*shot, name);
            EXPECT_FALSE(missing) << name;
            // 760 points make 760 pixels at 1x and 1520 at 2x.
            EXPECT_EQ(shot->width, static_cast<int>(760 * scale));
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
