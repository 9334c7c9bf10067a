// Rows whose glyphs are laid out after the screen is let go: the same
// picture as rows painted at once, and nothing read of the screen late.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "terminal_test_colors.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal_view/deferred_rows.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_terminal_view {
namespace deferred_rows_test {

using ui_toolkit::Image;

void save_shot(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(image, std::string(dir) + "/" + name + ".png");
}

// Colours, keywords, a wide character and more lines than the screen holds
// (a scrollback to look back into).
void feed_sample(vorlinth_terminal::TerminalScreen& screen) {
    for (int i = 0; i < 30; ++i)
        screen.feed("\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\x1b[0m build failed, " +
                    "\x1b[44mwarning\x1b[0m: 한국어 ok\r\n");
    screen.feed("\x1b[1;32muser@host\x1b[0m$ ");
}

// One terminal widget in a headless window; each frame shows it and, when
// deferring, runs `between` after the widget and before the rows are laid
// out, as the window runs its parser between the two.
struct Window {
    explicit Window(bool defer) : defer(defer) {
        feed_sample(*screen);
        config.colors = test_terminal_colors();
        // Bright enough to see the keywords' and colours' glyphs in a shot.
        for (std::uint8_t i = 0; i < 16; ++i)
            config.colors.palette[i] = {static_cast<std::uint8_t>(95 + i * 10), static_cast<std::uint8_t>(250 - i * 9),
                                        static_cast<std::uint8_t>(120 + (i % 4) * 40), 255};
        config.keyword_highlight = true;
        app->context().set_clock([] { return 100.0; });
        window = app->open_window({.title = "deferred rows", .size = {520, 260}}, [this](ui_toolkit::Ui& ui) {
            if (this->defer) rows.begin(ui);
            config.deferred_rows = DeferredRows::active(ui);
            (void)TerminalWidget::show(ui, id, *screen, true, config);
            if (between) std::exchange(between, nullptr)();
            rows.finish();
        });
    }
    void open_search(std::string query) {
        app->context().memory().insert(id.with(kSearchKey),
                                       vorlinth_terminal::TerminalSearchState{.match_lines = std::nullopt, .query = std::move(query), .open = true});
    }
    Image frame() {
        app->step(true);
        auto image = app->screenshot(window, 1);
        return image ? *image : Image{};
    }

    bool defer;
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    std::unique_ptr<vorlinth_terminal::TerminalScreen> screen =
        std::make_unique<vorlinth_terminal::TerminalScreen>(12, 48, 1000);
    TerminalWidgetConfig config;
    DeferredRows rows;
    std::function<void()> between;
    ui_toolkit::Id id = ui_toolkit::Id::from("deferred-rows-terminal");
    ui_toolkit::WindowHandle window;
};

std::size_t shape_count(const ui_toolkit::FrameOutput& output) {
    std::size_t n = 0;
    for (const auto& layer : output.layers)
        n += layer.shapes.size();
    return n;
}

struct LookCase {
    const char* name;
    TerminalEffect effect;
    std::size_t scroll_offset;
    const char* search;  // none when empty
};

TEST(DeferredRowsTest, TheSamePictureAsRowsPaintedAtOnce) {
    const LookCase cases[] = {
        {"plain", TerminalEffect::Off, 0, ""},
        {"glow", TerminalEffect::Glow, 0, ""},
        {"scrolled-back", TerminalEffect::Off, 9, ""},
        {"search", TerminalEffect::Off, 4, "line 2"},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window at_once(false);
        Window later(true);
        for (Window* w : {&at_once, &later}) {
            w->config.effect = c.effect;
            w->screen->set_scroll_offset(c.scroll_offset);
            if (*c.search) w->open_search(c.search);
        }
        // A second frame too: the first lays out and sizes, later ones are
        // the flood's.
        for (int frame = 0; frame < 2; ++frame) {
            const Image a = at_once.frame();
            const Image b = later.frame();
            ASSERT_GT(a.width, 0);
            EXPECT_EQ(shape_count(*at_once.app->last_output(at_once.window)),
                      shape_count(*later.app->last_output(later.window)));
            EXPECT_TRUE(a.rgba == b.rgba) << "frame " << frame;
            if (frame == 1) save_shot(b, std::string("deferred-rows-") + c.name);
        }
    }
}

// What the window's thread or the parser may do to a screen once the widget
// has copied its rows and before their glyphs are laid out.
struct LateChange {
    const char* name;
    std::function<void(Window&)> change;
    bool next_frame_differs;  // the change itself shows in the next frame
};

TEST(DeferredRowsTest, AFrameShowsTheRowsAsCopiedAndTheNextOneTheChange) {
    const LateChange cases[] = {
        {"row rewritten", [](Window& w) { w.screen->feed("\x1b[3;1H\x1b[2KREWRITTEN AFTER THE COPY"); }, true},
        {"output scrolls", [](Window& w) { w.screen->feed("\r\nmore\r\nand more\r\n"); }, true},
        {"scrolled back", [](Window& w) { w.screen->set_scroll_offset(6); }, true},
        // The widget fits the screen to its rectangle again next frame.
        {"resized smaller", [](Window& w) { w.screen->resize(5, 20); }, false},
        {"session closed", [](Window& w) { w.screen.reset(); }, false},
    };
    for (const LateChange& c : cases) {
        SCOPED_TRACE(c.name);
        Window at_once(false);
        Window later(true);
        const Image before = at_once.frame();
        later.between = [&] { c.change(later); };
        // The rows drawn are those copied, whatever happened after.
        EXPECT_TRUE(later.frame().rgba == before.rgba);
        if (!later.screen) continue;
        const Image after = later.frame();
        c.change(at_once);
        const Image expected = at_once.frame();
        EXPECT_TRUE(after.rgba == expected.rgba);
        if (c.next_frame_differs) {
            EXPECT_FALSE(after.rgba == before.rgba);
        }
    }
}

}  // namespace deferred_rows_test
}  // namespace vorlinth_terminal_view
