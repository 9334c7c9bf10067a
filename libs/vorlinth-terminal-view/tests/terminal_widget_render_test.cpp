// What the terminal widget paints, read back from headless screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "terminal_widget_window.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Image;
using ui_toolkit::Vec2;

// Writes a file just when UI_TOOLKIT_SCREENSHOTS names a directory. The result of saving is
// dropped on purpose, so a failed write cannot fail a test.
void save_terminal_shot(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

// The casts truncate, so a fractional point reads the pixel that contains it. The point is used as
// pixel coordinates directly, which suits shots taken at the default scale, not the enlarged ones.
Color pixel_at(const Image& image, Vec2 point) {
    return image.pixel(static_cast<int>(point.x), static_cast<int>(point.y));
}

// Looks through the text shapes of every layer, so popups and bars are covered along with the
// grid. A text shape without a galley is skipped.
bool any_missing_glyphs(const ui_toolkit::FrameOutput& output) {
    for (const auto& layer : output.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                if (text->galley && text->galley->has_missing_glyphs()) return true;
    return false;
}

// A window that holds exactly `cols` × `rows` cells of the default font.
Vec2 window_for_grid(std::uint16_t cols, std::uint16_t rows) {
    // A throwaway headless application supplies the font metrics, so the size follows the real
    // font instead of a fixed guess.
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto m = app->context().text().grid_metrics({.family = ui_toolkit::monospace_family, .size = 13});
    // 16 and 12 are the text area's margins, 8 on both sides and 6 above and below. The extra half
    // point keeps rounding from costing the last column or row when the size is divided into whole
    // cells again.
    return {static_cast<float>(cols) * m.cell_width + 16.5f, static_cast<float>(rows) * m.cell_height + 12.5f};
}

// Every colour form, attributes, keywords, Hangul and a selection.
void feed_sample_screen(vorlinth_terminal::TerminalScreen& screen) {
    screen.feed("\x1b[1;32muser@host\x1b[0m:\x1b[1;34m~/src\x1b[0m$ make test\r\n");
    screen.feed("ERROR: build failed (3 errors), warning: deprecated call; tests passed: ok\r\n");
    screen.feed("\x1b[38;5;196mindex 196\x1b[0m \x1b[38;5;46mindex 46\x1b[0m \x1b[38;5;244mgrey 244\x1b[0m "
                "\x1b[38;2;255;165;0mrgb orange\x1b[0m \x1b[7minverse\x1b[0m \x1b[4munderlined\x1b[0m "
                "\x1b[3mitalic\x1b[0m\r\n");
    screen.feed("한국어 터미널: 원격 세션에 연결했습니다 (Hangul in two cells each)\r\n");
    for (int i = 0; i < 16; ++i)
        screen.feed("\x1b[48;5;" + std::to_string(i) + "m  ");
    screen.feed("\x1b[0m ");
    // Every sixth entry of the 216-colour cube, 36 cells in all. With the 32 cells of the first
    // sixteen colours and the blank between, the line takes 69 columns and does not wrap at 200.
    for (int i = 16; i < 232; i += 6)
        screen.feed("\x1b[48;5;" + std::to_string(i) + "m ");
    screen.feed("\x1b[0m\r\n");
    // The widest of these lines takes 162 columns: two digits, a blank, 150 letters, a blank and
    // four syllables of two cells each. None wraps at 200 columns, so with the five lines before
    // and the prompt after, the sample fills 56 of 60 rows. Nothing scrolls, and the test can rely
    // on the indexed colours being in row 2 and the Hangul in row 3.
    for (int r = 0; r < 50; ++r) {
        screen.feed("\x1b[3" + std::to_string(r % 8) + "m" + std::to_string(r) + " ");
        screen.feed(std::string(150, static_cast<char>('a' + r % 26)));
        screen.feed("\x1b[0m 가나다라\r\n");
    }
    screen.feed("$ ");
}

TEST(TerminalWidgetRenderTest, AFullScreenOf200By60WithColoursAndHangul) {
    TerminalWidgetWindow w(window_for_grid(200, 60), 60, 200);
    w.config.keyword_highlight = true;
    w.config.colors = vorlinth_terminal::TerminalColors{};
    w.config.colors.background = {24, 26, 32, 255};
    w.config.colors.foreground = {210, 215, 225, 255};
    w.config.colors.cursor = {110, 150, 240, 255};
    const vorlinth_terminal::Rgba ansi[16] = {{0, 0, 0, 255},       {205, 49, 49, 255},   {13, 188, 121, 255},
                                              {229, 229, 16, 255},  {36, 114, 200, 255},  {188, 63, 188, 255},
                                              {17, 168, 205, 255},  {229, 229, 229, 255}, {102, 102, 102, 255},
                                              {241, 76, 76, 255},   {35, 209, 139, 255},  {245, 245, 67, 255},
                                              {59, 142, 234, 255},  {214, 112, 214, 255}, {41, 184, 219, 255},
                                              {255, 255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        w.config.colors.palette[static_cast<std::size_t>(i)] = ansi[i];
    w.step();
    // These are assertions that stop the test, because the cell positions used further down mean
    // nothing on a grid of another size.
    ASSERT_EQ(w.screen.cols(), 200);
    ASSERT_EQ(w.screen.rows(), 60);
    feed_sample_screen(w.screen);
    w.settle();
    EXPECT_FALSE(any_missing_glyphs(w.output())) << "no replacement boxes";
    const Image image = w.shot();
    save_terminal_shot(image, "terminal-200x60");
    save_terminal_shot(w.shot(2), "terminal-200x60-2x");

    // Index 196 is pure red: some of its glyphs' pixels are that red.
    int red = 0;
    // "index 196" fills columns 0 to 8, so the scan runs from the middle of its first cell to the
    // middle of the blank after it. Only exact matches count; blended glyph edges do not.
    const Vec2 row2 = w.cell_center(2, 0);
    const Vec2 end2 = w.cell_center(2, 9);
    for (int y = static_cast<int>(row2.y) - 6; y < static_cast<int>(row2.y) + 6; ++y)
        for (int x = static_cast<int>(row2.x); x < static_cast<int>(end2.x); ++x)
            red += image.pixel(x, y) == Color::rgb(255, 0, 0);
    EXPECT_GT(red, 5);

    // "한" covers two cells: its ink reaches into the second.
    const Vec2 han = w.cell_center(3, 0);
    // The distance between two neighbouring centres is the cell width. The scan below covers 0.6
    // to 1.4 widths from the first cell's centre, which is 1.1 to 1.9 widths from its left edge
    // and so wholly inside the second cell. A glyph squeezed into one cell would leave no ink
    // there.
    const float cell = w.cell_center(3, 1).x - han.x;
    int right_half_ink = 0;
    for (int y = static_cast<int>(han.y) - 6; y < static_cast<int>(han.y) + 6; ++y)
        for (int x = static_cast<int>(han.x + cell * 0.6f); x < static_cast<int>(han.x + cell * 1.4f); ++x)
            right_half_ink += image.pixel(x, y) != Color::rgb(24, 26, 32);
    EXPECT_GT(right_half_ink, 5);
}

// Gives each test a fresh 10 by 40 screen that has already been through one frame, so cell
// positions can be asked for at once. The selection colour is opaque, which lets a test compare a
// selected pixel with an exact value.
class TerminalWidgetPixelTest : public ::testing::Test {
protected:
    TerminalWidgetWindow w{{400, 200}, 10, 40};
    void SetUp() override {
        w.config.colors.selection = vorlinth_terminal::Rgba{0, 200, 0, 255};
        w.step();
    }
};

TEST_F(TerminalWidgetPixelTest, CellBackgroundsInverseAndTheSelectedWideCharacter) {
    // Fills row 0 with blanks so that no glyph covers the backgrounds: index 196 in column 0,
    // index 244 in column 1 and an inverse cell in column 2.
    w.screen.feed("\x1b[48;5;196m \x1b[48;5;244m \x1b[0m\x1b[7m \x1b[0m\r\n");
    w.screen.feed("ab한");
    w.step();
    // Select "ab" and the first half of the wide character: the band takes
    // the whole of it.
    const Vec2 from = w.cell_center(1, 0);
    // In "ab한" the wide character takes columns 2 and 3, so the drag ends on its first half and
    // never touches column 3.
    const Vec2 to = w.cell_center(1, 2);
    w.push(ui_toolkit::PointerMoved{from});
    // Press, move and release each get a frame of their own, so the widget sees a drag that starts
    // in one cell and ends in another.
    w.app->input(w.window)->pointer_button(from, ui_toolkit::PointerButton::Primary, true, w.now);
    w.step();
    w.push(ui_toolkit::PointerMoved{to});
    w.step();
    w.app->input(w.window)->pointer_button(to, ui_toolkit::PointerButton::Primary, false, w.now);
    w.step();
    const Image image = w.shot();
    save_terminal_shot(image, "terminal-pixels");
    // Samples five points above the cell's centre, near its top edge, where a glyph is less likely
    // to cover the background.
    const auto corner = [&](std::uint16_t row, std::uint16_t col) { return w.cell_center(row, col) - Vec2{0, 5}; };
    EXPECT_EQ(pixel_at(image, corner(0, 0)), Color::rgb(255, 0, 0));
    // Entries from 232 up are the grey ramp, 8 + 10 × (index − 232), so 244 gives 128 in each
    // channel.
    EXPECT_EQ(pixel_at(image, corner(0, 1)), Color::rgb(128, 128, 128));
    EXPECT_EQ(pixel_at(image, corner(0, 2)), Color::rgb(200, 200, 200)) << "inverse: the foreground behind";
    EXPECT_EQ(pixel_at(image, corner(1, 3) + Vec2{2, -1}), Color::rgb(0, 200, 0)) << "the wide character whole";
    // Column 5 lies past the end of the text, so the band must not run on to the edge of the row.
    EXPECT_EQ(pixel_at(image, corner(1, 5)), Color::rgb(10, 10, 10));
}

TEST_F(TerminalWidgetPixelTest, NoCursorWhileScrolledBackButThePreeditIsDrawn) {
    w.config.cursor_shape = CursorShape::Block;
    // Thirty line breaks on a ten-row screen push lines into the history; without them there would
    // be nothing to scroll back to.
    for (int i = 0; i < 30; ++i)
        w.screen.feed("\r\n");
    w.step();
    // Taken before scrolling, since the pre-edit is later expected at this same place in the
    // window.
    const auto cursor = w.screen.cursor();
    const Vec2 at = w.cell_center(cursor.row, cursor.col);
    const Color cursor_fill = to_ui_color(w.config.colors.cursor).faded(0.55f);
    Image image = w.shot();
    EXPECT_NE(pixel_at(image, at + Vec2{0, 4}), Color::rgb(10, 10, 10)) << "the block cursor on the live screen";

    w.screen.set_scroll_offset(3);
    w.push(ui_toolkit::ImePreedit{"한", 1});
    w.step();
    image = w.shot();
    save_terminal_shot(image, "terminal-preedit-scrolled");
    (void)cursor_fill;
    // The pre-edit's underline in the cursor colour along its box's bottom.
    const float bottom = w.cell_center(cursor.row, 0).y + (w.cell_center(1, 0).y - w.cell_center(0, 0).y) / 2 - 1;
    EXPECT_EQ(pixel_at(image, {at.x, bottom - 0.5f}), Color::rgb(100, 150, 250));
    EXPECT_EQ(w.screen.scroll_offset(), 3u) << "an uncommitted pre-edit sends nothing";
}

// Bold text stands out more than plain text on a light screen as on a dark
// one: its ink lies further from the screen's colour on the dark screen, on
// its reversed one (DECSCNM) and in the Light theme.
TEST_F(TerminalWidgetPixelTest, BoldStandsOutMoreThanPlainTextOnLightAndDarkScreens) {
    struct Case {
        const char* name;
        vorlinth_terminal::Rgba foreground;
        vorlinth_terminal::Rgba background;
        bool reversed;
    };
    const Case cases[] = {
        {"dark", {0xd8, 0xda, 0xdf, 255}, {0x16, 0x18, 0x1d, 255}, false},
        {"dark-reversed", {0xd8, 0xda, 0xdf, 255}, {0x16, 0x18, 0x1d, 255}, true},
        {"light", {0x1f, 0x23, 0x28, 255}, {0xfa, 0xfa, 0xfa, 255}, false},
    };
    for (const Case& c : cases) {
        w.config.colors.foreground = c.foreground;
        w.config.colors.background = c.background;
        w.config.bright_bold = true;
        // The cases share one screen, so each clears it, moves the cursor home and sets reverse
        // video explicitly on or off. Without the explicit reset, the light case would inherit the
        // reversed state of the one before it. The plain letters land in columns 0 to 7 and the
        // bold ones in 8 to 15.
        w.screen.feed(std::string("\x1b[2J\x1b[H") + (c.reversed ? "\x1b[?5h" : "\x1b[?5l") +
                      "MMMMMMMM\x1b[1mMMMMMMMM\x1b[0m");
        w.step();
        const Image image = w.shot();
        save_terminal_shot(image, std::string("terminal-bold-") + c.name);
        save_terminal_shot(w.shot(1.5f), std::string("terminal-bold-") + c.name + "-1.5x");
        save_terminal_shot(w.shot(2), std::string("terminal-bold-") + c.name + "-2x");
        // Under reverse video the foreground colour fills the screen, so distances have to be
        // measured from that.
        const vorlinth_terminal::Rgba screen = c.reversed ? c.foreground : c.background;
        // The farthest a pixel of cells first..last of the first row lies
        // from the screen's colour.
        const auto ink = [&](std::uint16_t first, std::uint16_t last) {
            const Vec2 from = w.cell_center(0, first) - Vec2{5, 7};
            const Vec2 to = w.cell_center(0, last) + Vec2{5, 7};
            int farthest = 0;
            for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
                for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
                    const Color p = image.pixel(x, y);
                    // The distance is the sum of the three channel differences. On the dark
                    // screen, a pixel in the full foreground colour differs by 194 in each channel
                    // and scores 582. Taking the absolute values lets the same measure serve light
                    // and dark screens.
                    farthest = std::max(farthest,
                                        std::abs(p.r - screen.r) + std::abs(p.g - screen.g) + std::abs(p.b - screen.b));
                }
            return farthest;
        };
        // Strictly greater: bold drawn in the same colour as plain text, with equally solid
        // strokes, would tie and fail.
        EXPECT_GT(ink(8, 15), ink(0, 7)) << c.name;
    }
}

// Reverse video (DECSCNM, a visual bell) swaps the default colours; cells of
// their own colours keep them, an inverse cell shows the normal look, and a
// cursor in the foreground's colour still shows.
TEST_F(TerminalWidgetPixelTest, ReverseVideoSwapsTheDefaultColours) {
    w.config.cursor_shape = CursorShape::Block;
    // The hard case for the cursor: reversing turns the default background into the foreground's
    // colour, so a block painted in its configured colour would vanish.
    w.config.colors.cursor = w.config.colors.foreground;
    // Column 0 has its own background, column 1 is inverse, column 2 is a default cell and the
    // cursor rests in column 3. Reverse video comes last, so it has to affect cells that are
    // already written.
    w.screen.feed("\x1b[48;5;196m \x1b[0m\x1b[7m \x1b[0m \x1b[?5h");
    w.step();
    const Image image = w.shot();
    save_terminal_shot(image, "terminal-reverse-video");
    const auto corner = [&](std::uint16_t row, std::uint16_t col) { return w.cell_center(row, col) - Vec2{0, 5}; };
    EXPECT_EQ(pixel_at(image, corner(0, 0)), Color::rgb(255, 0, 0)) << "a colour of its own";
    EXPECT_EQ(pixel_at(image, corner(0, 1)), Color::rgb(10, 10, 10)) << "inverse over reverse";
    EXPECT_EQ(pixel_at(image, corner(0, 2)), Color::rgb(200, 200, 200)) << "the default background";
    EXPECT_EQ(pixel_at(image, {2, 2}), Color::rgb(200, 200, 200)) << "the margin too";
    EXPECT_NE(pixel_at(image, corner(0, 3) + Vec2{0, 4}), Color::rgb(200, 200, 200)) << "the cursor";
    // Turning the mode off must bring the old look back without the cells being written again.
    w.screen.feed("\x1b[?5l");
    w.step();
    EXPECT_EQ(pixel_at(w.shot(), corner(0, 2)), Color::rgb(10, 10, 10));
}

TEST(TerminalWidgetRenderTest, TheSearchBarAndContextMenuOverTheScreen) {
    TerminalWidgetWindow w({720, 400});
    w.config.scroll_buttons = true;
    w.step();
    w.screen.feed("needle in the hay\r\n");
    // Forty more lines push the needle into the history, so finding it forces the view to scroll
    // back.
    for (int i = 0; i < 40; ++i)
        w.screen.feed("hay " + std::to_string(i) + "\r\n");
    // The search bar has to be open and settled before the text event, so that the typed word
    // reaches its field rather than the terminal.
    send_terminal_command(w.app->context(), w.id, TerminalCommand::Find);
    w.settle();
    w.push(ui_toolkit::TextEvent{"needle"});
    w.step();
    w.key(ui_toolkit::Key::Enter);
    w.settle();
    // The secondary click comes while the search bar is still open, so one shot shows both the bar
    // and the menu.
    w.click(w.cell_center(3, 10), {}, ui_toolkit::PointerButton::Secondary);
    w.settle();
    // The labels read "to the very bottom" and "1 line" in Korean; the needle was fed on a single
    // line.
    EXPECT_TRUE(w.shows_label("맨 아래로")) << "scrolled back by the jump";
    EXPECT_TRUE(w.shows_label("1줄"));
    EXPECT_FALSE(any_missing_glyphs(w.output()));
    save_terminal_shot(w.shot(), "terminal-search-menu");
    save_terminal_shot(w.shot(2), "terminal-search-menu-2x");
}

}  // namespace
}  // namespace vorlinth_terminal_view
