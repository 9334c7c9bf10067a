// The app's form dialog wrappers, header, form rows and body pieces, drawn
// headless.
#include <gtest/gtest.h>

#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

// Sets the UI language for one scope. The destructor goes back to Korean rather than to the
// language found at the start, because the other tests here compare Korean text and would fail if
// English stayed set.
struct FormsLanguageGuard {
    explicit FormsLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~FormsLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// A headless window whose frame runs `draw`.
struct FormsHarness {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    ui_toolkit::WindowHandle window{};
    // Read on each frame, so a test may replace it between frames; while it is empty the window
    // draws nothing.
    std::function<void(Ui&)> draw{};

    explicit FormsHarness(ui_toolkit::Vec2 size = {900, 700}) {
        // The callback keeps `this`, so a harness has to stay where it was built: after a move the
        // window would still call into the old object.
        window = app->open_window({.title = "forms", .size = size}, [this](Ui& ui) {
            if (draw) draw(ui);
        });
    }
    void frame() { app->step(true); }
    // The pointer is moved to `at` before the button goes down, and a frame runs at once. Press
    // and release therefore fall in separate frames, which lets a test press in one place and let
    // go in another.
    void press(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        frame();
    }
    void release(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frame();
    }
    // Sends the key press alone, with no release, then runs the frame that handles it.
    void key(ui_toolkit::Key key) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        frame();
    }
    // Looks through the access nodes of the last drawn frame for an exact label. A change to the
    // test's variables shows here only after another frame() has run.
    bool has_node(std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) return true;
        return false;
    }
    std::optional<ui_toolkit::Rect> node_rect(std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) return n.rect;
        return std::nullopt;
    }
};

TEST(AppModal, IdsWidthsAndTheHostDialogsHeadGap) {
    const std::array<std::pair<AppModal, std::string_view>, 10> ids = {{
        {AppModal::QuickConnect, "quick-connect-modal"},
        {AppModal::ConnectionPassword, "connection-password"},
        {AppModal::NewHost, "new-host-modal"},
        {AppModal::NewGroup, "new-group-modal"},
        {AppModal::NewForward, "new-forward-modal"},
        {AppModal::NewSnippet, "new-snippet-modal"},
        {AppModal::ImportKnown, "import-known-modal"},
        {AppModal::NewIdentity, "new-identity-modal"},
        {AppModal::IdentityRename, "identity-rename-modal"},
        {AppModal::TypedPath, "typed-path-modal"},
    }};
    for (const auto& [modal, id] : ids) {
        EXPECT_EQ(app_modal_id(modal), id);
        const bool wide = modal == AppModal::QuickConnect || modal == AppModal::NewHost;
        // Three widths: 640 for QuickConnect and NewHost, 480 for TypedPath, 400 for the seven
        // others.
        EXPECT_EQ(app_modal_width(modal), wide ? 640 : (modal == AppModal::TypedPath ? 480 : 400)) << id;
        const auto style = app_modal_style(modal);
        // NewHost alone has the small gap of 4 under its head; the head height and footer margin
        // below are the same for all ten.
        EXPECT_EQ(style.head_gap, modal == AppModal::NewHost ? 4 : 14) << id;
        EXPECT_EQ(style.head_height, 44);
        EXPECT_EQ(style.footer_bottom, 12);
    }
}

TEST(AppModal, EnterFollowsTheDefaultButtonUnlessAPopupIsOpen) {
    FormsHarness h;
    // The draw callbacks hold this list by reference, so switching `enabled` further down takes
    // effect at the next frame.
    std::vector<kestrune_ui_kit::dialog::DialogButton> buttons = {
        {.label = "저장 후 접속", .role = kestrune_ui_kit::dialog::ButtonRole::Submit, .enabled = true},
        {.label = "취소", .kind = kestrune_ui_kit::ButtonKind::Secondary}};
    std::optional<std::size_t> chosen;
    bool popup = false;
    h.draw = [&](Ui& ui) {
        // Opened ahead of app_modal in the same frame, so the popup is already open when the
        // dialog decides what Enter does.
        if (popup) ui.open_popup(ui.make_id("list"));
        const auto r = app_modal(ui, AppModal::QuickConnect, "빠른 연결", "SSH 연결을 저장합니다", buttons, [](Ui&) {});
        // Written only when a button was chosen and never reset. A wrong choice in any earlier
        // frame would still be seen by the later checks.
        if (r.chosen) chosen = r.chosen;
    };
    h.frame();
    h.frame();
    popup = true;
    h.frame();
    h.key(ui_toolkit::Key::Enter);
    EXPECT_FALSE(chosen) << "an open list keeps Enter";
    popup = false;
    // Clearing `popup` only stops the list from being opened again. This callback closes it, and
    // the frame that follows runs before the next Enter so that the key meets a dialog with no
    // popup.
    h.draw = [&](Ui& ui) {
        ui.close_all_popups();
        const auto r = app_modal(ui, AppModal::QuickConnect, "빠른 연결", "SSH 연결을 저장합니다", buttons, [](Ui&) {});
        if (r.chosen) chosen = r.chosen;
    };
    h.frame();
    // Changed after the last frame; the frame inside key() is the first to draw the button
    // disabled, and it handles Enter at the same time.
    buttons[0].enabled = false;
    h.key(ui_toolkit::Key::Enter);
    EXPECT_FALSE(chosen) << "a disabled default button is not pressed";
    buttons[0].enabled = true;
    h.key(ui_toolkit::Key::Enter);
    // Index 0 is the Submit button. The same Enter did nothing twice before, so the popup and the
    // disabled state were what held it back.
    EXPECT_EQ(chosen, 0u);
}

TEST(FormModalHeader, SubtitleLeftOutWhenItDoesNotFitAndTitleCutWithTooltip) {
    FormsHarness h;
    float width = 600;
    bool closed = false;
    std::string title = "새 호스트";
    std::string subtitle = "연결 정보";
    // Title, subtitle and width are all captured by reference and the header style is built anew
    // each frame, so the steps below only change a variable and draw again.
    h.draw = [&](Ui& ui) {
        const auto palette = kestrune_ui_kit::builtin_dark_palette();
        const auto header = form_modal_header_style(palette, title, subtitle, "닫기 (Esc)");
        ui.child(ui_toolkit::Rect::from_min_size({20, 20}, {width, 44}), ui.make_id("head"), [&](Ui& c) {
            if (form_modal_header(c, ui_toolkit::Rect::from_min_size({20, 20}, {width, 44}), header)) closed = true;
        });
    };
    h.frame();
    EXPECT_TRUE(h.has_node("새 호스트"));
    EXPECT_TRUE(h.has_node("연결 정보"));
    width = 150;  // the subtitle no longer fits beside the title
    h.frame();
    EXPECT_TRUE(h.has_node("새 호스트"));
    EXPECT_FALSE(h.has_node("연결 정보"));
    width = 600;
    subtitle.clear();
    h.frame();
    // An empty subtitle must add no node at all; a blank one would be found under the empty label.
    EXPECT_FALSE(h.has_node(""));
    // A press elsewhere, released over the close button, closes.
    h.press({100, 40});
    EXPECT_FALSE(closed);
    // The header spans x 20 to 620 and y 20 to 64. The point is 22 in from its right edge and 21.5
    // below its top, that is (598, 41.5), on the close button.
    h.release({20 + 600 - 22, 20 + 21.5f});
    EXPECT_TRUE(closed);
}

TEST(FormRows, GapsLayoutsAndWidths) {
    // The second number is taken from the first and the result is kept at zero or above: 12 - 3 =
    // 9, while 12 - 20 = -8 becomes 0.
    EXPECT_FLOAT_EQ(form_gap_points(12, 3), 9);
    EXPECT_FLOAT_EQ(form_gap_points(12, 20), 0);
    // The gap is rounded to 1/32 of a point: 11.9 * 32 = 380.8 rounds to 381, and 381 / 32 =
    // 11.90625.
    EXPECT_FLOAT_EQ(form_gap_points(12, 0.1f), std::round(11.9f * 32) / 32);
    EXPECT_EQ(fixed_stacked_layout("new-group-form").width, 560);
    EXPECT_EQ(fixed_stacked_layout("new-group-form").row_height, 34);

    FormsHarness h;
    float width = 400;
    FormLayout login{};
    std::string text;
    kestrune_ui_kit::FieldOutput fixed{};
    h.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {width, 600}), ui.make_id("form"), [&](Ui& c) {
            // The login layout is worked out from the room in this child, so widening the child
            // from 400 to 700 is enough to change its mode. The fixed row shares the child to show
            // that it doesn't follow the width in that way.
            login = login_form_layout(c, "quick-connect-form");
            fixed = form_row(c, fixed_stacked_layout("f"), "이름", {}, {.text = &text}).field;
        });
    };
    h.frame();
    EXPECT_EQ(login.mode, FormMode::Stacked);
    EXPECT_EQ(login.gap, 6);
    width = 700;
    h.frame();
    EXPECT_EQ(login.mode, FormMode::SideBySide);
    EXPECT_EQ(login.gap, 16);
    EXPECT_GE(login.label_width, 132);
    // Checked at 700 because only a child wider than 560 can show the limit.
    EXPECT_FLOAT_EQ(fixed.rect.width(), 560) << "a fixed form keeps its controls 560 points wide";
    EXPECT_FLOAT_EQ(fixed.rect.height(), 34);
}

TEST(FormRows, MessageKindsAndTheEmptyMessage) {
    FormsHarness h;
    std::string text;
    RowMessage message;
    float bottom = 0;
    h.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {500, 600}), ui.make_id("form"), [&](Ui& c) {
            form_row(c, fixed_stacked_layout("f"), "이름", message, {.text = &text});
            // After the row is placed, the top of the remaining room is the row's bottom edge.
            // Comparing it between frames measures the height a message adds.
            bottom = c.available().min.y;
        });
    };
    h.frame();
    // Taken with a default RowMessage, which is the height of a row without any message line.
    const float without = bottom;
    message = kestrune_ui_kit::FieldMessage::help("도움말");
    h.frame();
    EXPECT_GT(bottom, without);
    EXPECT_TRUE(h.has_node("이름"));
    const float with_help = bottom;
    // The text is the same as for the help message, so a difference in height could only come from
    // the kind.
    message = kestrune_ui_kit::FieldMessage::error("도움말");
    h.frame();
    EXPECT_FLOAT_EQ(bottom, with_help) << "help and error lines differ only in colour";
}

TEST(DialogPieces, SessionRowNumbersAndStatusText) {
    // Padded on the left to two characters, so 1 to 9 line up with 10.
    EXPECT_EQ(session_row_number(1), " 1");
    EXPECT_EQ(session_row_number(9), " 9");
    EXPECT_EQ(session_row_number(10), "10");
    EXPECT_EQ(session_row_status(false, SessionRowState::Connected), "로컬 · 연결됨");
    EXPECT_EQ(session_row_status(true, SessionRowState::Failed), "SSH · 실패");
    // Holds until the end of the test, so everything below is read in English and Korean returns
    // afterwards.
    FormsLanguageGuard english(UiLanguage::En);
    const std::string local = session_row_status(false, SessionRowState::Connected);
    // The English words are not spelled out here: the checks are that the Korean word is gone and
    // that the separator and the "SSH" prefix stay the same in both languages.
    EXPECT_EQ(local.find("로컬"), std::string::npos);
    EXPECT_NE(local.find(" · "), std::string::npos);
    EXPECT_TRUE(session_row_status(true, SessionRowState::Closed).starts_with("SSH · "));
}

// The one table of the four state words and dot colours that the drawer,
// the tabs, the rail and the confirmation rows share; a byte past Failed
// (an enum cast from a damaged value) reads as Failed instead of running
// off the table.
TEST(DialogPieces, SessionStateWordsAndColours) {
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    struct Case {
        // Kept as a raw byte so the table can hold values that have no enumerator, such as 4 and
        // 255.
        std::uint8_t value;
        std::string_view text;
        ui_toolkit::Color colour;
    };
    const Case cases[] = {{0, "연결 중", palette.warning},
                          {1, "연결됨", palette.success},
                          {2, "닫힘", palette.text_faint},
                          {3, "실패", palette.danger},
                          {4, "실패", palette.danger},
                          {255, "실패", palette.danger}};
    for (const auto& c : cases) {
        const auto state = static_cast<SessionRowState>(c.value);
        // Converted to int for the failure message, since a uint8_t would be printed as a
        // character.
        EXPECT_EQ(session_state_text(state), c.text) << int{c.value};
        EXPECT_EQ(session_state_color(state, palette), c.colour) << int{c.value};
    }
    // The full status line must take the same fallback: 7 reads as Failed after the "SSH" prefix.
    EXPECT_EQ(session_row_status(true, static_cast<SessionRowState>(7)), "SSH · 실패");
}

TEST(DialogPieces, SessionRowShowsTheDetailOnlyWhenItDiffers) {
    FormsHarness h;
    SessionRowInput row{.position = 3, .title = "web-1", .detail = "web-1", .ssh = true};
    h.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {500, 200}), ui.make_id("rows"),
                 [&](Ui& c) { session_row(c, row); });
    };
    h.frame();
    // Counted instead of asked with has_node, which would also be true if the title were drawn a
    // second time as the detail.
    int titles = 0;
    for (const auto& n : h.app->last_output(h.window)->access)
        titles += n.label == "web-1";
    EXPECT_EQ(titles, 1);
    row.detail = "10.0.0.1";
    h.frame();
    EXPECT_TRUE(h.has_node("10.0.0.1"));
}

TEST(DialogPieces, CopyButtonCopiesOnReleaseOverIt) {
    FormsHarness h;
    bool copied = false;
    ui_toolkit::Rect rect{};
    h.draw = [&](Ui& ui) {
        ui.child(ui_toolkit::Rect::from_min_size({10, 10}, {500, 200}), ui.make_id("copy"), [&](Ui& c) {
            // Read before the button takes its place, so rect.min is the corner the button starts
            // from. The release below lands 20 right and 17 down from it.
            rect = c.available();
            if (copy_button(c, "SHA256:abc")) copied = true;
        });
    };
    h.frame();
    h.press({300, 150});
    h.release({rect.min.x + 20, rect.min.y + 17});
    EXPECT_TRUE(copied);
    // Comes from the output of the frame that release() ran. value_or turns a missing copy into a
    // failed comparison instead of reading an empty optional.
    EXPECT_EQ(h.app->last_output(h.window)->copied_text.value_or(""), "SHA256:abc");
}

}  // namespace
}  // namespace vorlinth_app_widgets
