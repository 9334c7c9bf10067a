/*
 * Runs the start-up splash frame by frame on a harness with a clock and viewport set by the test.
 * The Splash fixture creates the state, draws it with show() and keeps the last frame's output, in
 * which the helpers look for images, texts, rectangles and window commands. The tests cover
 * layout, timing and fade, motion, theme, the move to a saved monitor, and dragging. show() and
 * finished() work on the same state: finished() starts the fade that the next show() draws, and
 * frees the textures at its end.
 */
#include "kestrune_ui_kit/startup/splash.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "test_support/scoped_env.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;
namespace command = ui_toolkit::command;

// 680 x 160, opaque only from (40, 20) to (640, 140).
std::vector<std::uint8_t> logo_png(Color ink) {
    // Starts fully transparent, so the margins of 40 at the sides and 20 at the top and bottom are
    // what the splash must leave out when it looks for the logo's content.
    ui_toolkit::Image image{680, 160, std::vector<std::uint8_t>(680 * 160 * 4, 0)};
    for (int y = 20; y < 140; ++y) {
        for (int x = 40; x < 640; ++x) {
            // Four bytes per pixel, row after row: the pixel (40, 20) begins at (20 * 680 + 40) *
            // 4 = 54560.
            auto* p = &image.rgba[(static_cast<std::size_t>(y) * 680 + x) * 4];
            p[0] = ink.r, p[1] = ink.g, p[2] = ink.b, p[3] = 255;
        }
    }
    return *ui_toolkit::encode_png(image);
}

// Encoded once for all tests. The two inks differ, so a single pixel of the loaded texture tells
// which logo was taken.
const std::vector<std::uint8_t> light_logo = logo_png(Color::rgb(30, 26, 43));
const std::vector<std::uint8_t> dark_logo = logo_png(Color::rgb(242, 239, 250));

struct Splash {
    ui_toolkit::testing::Harness h;
    SplashState s;
    ui_toolkit::FrameOutput out;
    // Off by default, so the splash knows no monitors unless a test asks for them.
    bool publish = false;

    explicit Splash(std::span<const std::uint8_t> light = light_logo, Vec2 size = {560, 340}) {
        h.viewport.inner_size = size;
        // The same size inside and out, like a window without borders; the placement test works
        // out its position from this 560 x 340.
        h.viewport.outer_rect = Rect::from_min_size({0, 0}, size);
        h.viewport.title = "Vorlinth";
        s = splash::create(h.ctx, "v0.3.15", light, dark_logo);
    }
    // Replaces the output of the frame before. A command sent two frames ago can no longer be
    // found in `out`, so a test has to look right after the frame that matters.
    ui_toolkit::FrameOutput& frame() {
        out = h.frame([&](Ui& ui) {
            // Comes before show(), so that a saved monitor can be looked up in the very first
            // frame.
            if (publish) publish_monitors(ui);
            splash::show(s, ui);
        });
        return out;
    }
    // Frames until the clock reads `t` (seconds since the start).
    void run_until(double t) {
        // Stops at the last frame before `t`, not on it; a test that needs the moment itself draws
        // one more frame.
        while (h.now + 1.0 / 60 < t)
            frame();
    }
    std::vector<RectShape> images(ui_toolkit::TextureId id) const {
        std::vector<RectShape> r;
        for (const auto& layer : out.layers)
            for (const auto& c : layer.shapes)
                if (auto* rect = std::get_if<RectShape>(&c.shape); rect && rect->texture == id) r.push_back(*rect);
        return r;
    }
    int meshes() const {
        int n = 0;
        for (const auto& layer : out.layers)
            for (const auto& c : layer.shapes)
                n += std::holds_alternative<ui_toolkit::MeshShape>(c.shape);
        return n;
    }
    std::vector<ui_toolkit::TextShape> texts() const {
        std::vector<ui_toolkit::TextShape> r;
        for (const auto& layer : out.layers)
            for (const auto& c : layer.shapes)
                if (auto* t = std::get_if<ui_toolkit::TextShape>(&c.shape)) r.push_back(*t);
        return r;
    }
    // The fill of the track (3 points high, 200 wide) and of the bar on it.
    std::vector<RectShape> track_and_bar() const {
        // The two are recognised by their corner radius of 2. The track is painted first, so index
        // 0 is the track and index 1 the bar.
        std::vector<RectShape> r;
        for (const auto& layer : out.layers)
            for (const auto& c : layer.shapes)
                if (auto* rect = std::get_if<RectShape>(&c.shape); rect && rect->radius == 2) r.push_back(*rect);
        return r;
    }
    // Counts the commands of one type in the last frame only, not since the start.
    template <class C>
    int count() const {
        int n = 0;
        for (const auto& c : out.commands)
            n += std::holds_alternative<C>(c);
        return n;
    }
};

TEST(Splash, LayoutOfTheLogoVersionAndTrack) {
    Splash sp;
    sp.frame();
    ASSERT_TRUE(sp.s.textures);
    const auto logo = sp.images(sp.s.textures->logo);
    ASSERT_EQ(logo.size(), 1u);
    const Rect r = logo[0].rect;
    EXPECT_FLOAT_EQ(r.width(), 300);
    // The height follows the whole image and not just its opaque part: 300 * 160 / 680 = 70.588.
    EXPECT_NEAR(r.height(), 70.588f, 1e-3);
    EXPECT_NEAR(r.min.y, 90.2f, 0.01);  // (340 - 64 - (70.59 + 65)) / 2 + 20
    EXPECT_FLOAT_EQ(r.center().x, 280);
    // The opaque part as fractions of the image: it begins at column 40 of 680 and ends at row 140
    // of 160.
    EXPECT_NEAR(sp.s.content_uv.min.x, 40.0f / 680, 1e-6);
    EXPECT_NEAR(sp.s.content_uv.max.y, 140.0f / 160, 1e-6);
    // The version without its "v", centred 29 points under the logo.
    const auto texts = sp.texts();
    ASSERT_EQ(texts.size(), 2u);  // version and footer
    EXPECT_EQ(texts[0].galley->shown_text(), "0.3.15");
    EXPECT_FLOAT_EQ(texts[0].pos.x + texts[0].galley->size.x / 2, 280);
    EXPECT_NEAR(texts[0].pos.y + texts[0].galley->size.y / 2, r.max.y + 29, 1e-3);
    EXPECT_EQ(texts[1].galley->shown_text(), splash::footer_notice);
    EXPECT_NEAR(texts[1].pos.y + 8, 340 - 22, 1e-3);
    const auto track = sp.track_and_bar();
    ASSERT_GE(track.size(), 1u);
    // The track is 200 wide around the middle, 280 - 100 = 180 to 380. It begins 62 under the logo
    // and ends 3 lower, which is the 65 in the block's height.
    EXPECT_EQ(track[0].rect, (Rect{{180, r.max.y + 62}, {380, r.max.y + 65}}));
    EXPECT_EQ(track[0].fill, splash_colors(false).track);
}

TEST(Splash, WithoutALogoTheBlockKeepsItsPlaceAndTheWindowShowsLater) {
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    Splash sp(junk);
    sp.frame();
    // The bytes are no image, so there is nothing to load, and a block of fixed size stands in for
    // the logo. The 63.5 below is the distance to the track's middle, 62 plus half of 3.
    EXPECT_FALSE(sp.s.textures);
    // A 300 x 80 block: top = (340 - 64 - 145) / 2 + 20 = 85.5.
    EXPECT_FLOAT_EQ(sp.track_and_bar()[0].rect.center().y, 85.5f + 80 + 63.5f);
    EXPECT_EQ(sp.count<command::Visible>(), 0) << "no logo: shown only after 0.3 s";
    sp.run_until(0.3);
    EXPECT_EQ(sp.count<command::Visible>(), 0);
    // The first of these frames brings the clock to about 0.3 s. Either one may be the frame that
    // shows the window, so the state is checked and not the commands of the last frame.
    sp.frame();
    sp.frame();
    EXPECT_TRUE(sp.s.shown);
    // A low window: never less than 20 points from the top.
    Splash low(light_logo, {560, 100});
    low.frame();
    // Centring would give (100 - 64 - 135.59) / 2 + 20, about -29.8, which is above the window;
    // the lower limit of 20 takes its place.
    EXPECT_EQ(low.images(low.s.textures->logo)[0].rect.min.y, 20);
    EXPECT_EQ(low.count<command::Visible>(), 1) << "with a logo: shown at once";
}

TEST(Splash, VersionLosesOneLeadingV) {
    // One "v" goes, small or capital, and a second one stays. The empty version must still be
    // drawn as a text of its own: otherwise texts()[0] would be the footer and the last row would
    // fail.
    const std::pair<const char*, const char*> cases[] = {
        {"v0.3.15", "0.3.15"}, {"V2.0", "2.0"}, {"vv1", "v1"}, {"1.0", "1.0"}, {"", ""}};
    for (auto [version, shown] : cases) {
        Splash sp;
        sp.s.version = version;
        sp.frame();
        EXPECT_EQ(sp.texts()[0].galley->shown_text(), shown) << version;
    }
}

TEST(Splash, FinishesAfterItsMinimumTimeAndFadesOut) {
    Splash sp;
    sp.run_until(0.5);
    EXPECT_FALSE(splash::finished(sp.s, sp.h.ctx, true));
    sp.run_until(0.9);
    EXPECT_FALSE(splash::finished(sp.s, sp.h.ctx, true)) << "below 0.9 s";
    // run_until stopped just short of 0.9 s, and this frame crosses it. The next call to
    // finished() still says no, but it records ready_at, from which the fade is timed.
    sp.frame();
    EXPECT_FALSE(splash::finished(sp.s, sp.h.ctx, true)) << "the fade begins";
    ASSERT_TRUE(sp.s.ready_at);
    const double ready = *sp.s.ready_at;
    EXPECT_GE(ready, 0.9);
    // Half-way through the fade the logo is drawn at half its opacity.
    sp.h.now = ready + 0.09 - 1.0 / 60;
    sp.frame();
    EXPECT_NEAR(sp.images(sp.s.textures->logo)[0].fill.a, 128, 1);
    EXPECT_EQ(sp.out.layers[0].shapes[0].shape,
              (ui_toolkit::Shape{RectShape{{{0, 0}, {560, 340}}, 0, Color::rgb(255, 255, 255)}}))
        << "the background does not fade";
    // No frame is drawn from here on, so the clock stays exactly where it is put: 0.17 s is still
    // within the fade and 0.18 s ends it.
    sp.h.now = ready + 0.17;
    EXPECT_FALSE(splash::finished(sp.s, sp.h.ctx, true));
    sp.h.now = ready + 0.18;
    EXPECT_TRUE(splash::finished(sp.s, sp.h.ctx, true));
    EXPECT_FALSE(sp.s.textures) << "the logo's textures are freed";
    EXPECT_FALSE(sp.h.ctx.texture(ui_toolkit::TextureId{1}));
    // Not ready: never finished.
    Splash idle;
    idle.h.now = 30;
    EXPECT_FALSE(splash::finished(idle.s, idle.h.ctx, false));
}

TEST(Splash, GlowSweepAndBarMoveOnlyWithFullMotion) {
    struct Case {
        bool reduced;
        bool capture;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        test_support::ScopedEnv capture("KESTRUNE_CAPTURE", c.capture ? std::optional<std::string>("1") : std::nullopt);
        Splash sp;
        sp.h.ctx.set_reduced_motion(c.reduced);
        // The fixture has already made a state, but before reduced motion was set. Whether to
        // animate is decided in create() and then kept, so a new state is needed here, and the
        // capture variable can be unset again before the first frame.
        sp.s = splash::create(sp.h.ctx, "v1", light_logo, dark_logo);
        capture.set(std::nullopt);
        const bool animate = !c.reduced && !c.capture;
        EXPECT_EQ(sp.s.animate, animate);
        sp.run_until(1.0);  // the glow's and the sweep's middle
        sp.frame();
        EXPECT_EQ(sp.images(sp.s.textures->glow).size(), animate ? 36u : 0u);
        EXPECT_EQ(sp.meshes(), animate ? 1 : 0);
        const auto bars = sp.track_and_bar();
        ASSERT_EQ(bars.size(), 2u);
        if (animate) {
            const float t = static_cast<float>(sp.h.now);
            // The bar is 76 wide and starts fully left of the track, then travels 200 + 76 = 276
            // in 1.6 s. At 1.0 s its left edge is at 180 + 172.5 - 76 = 276.5. While that edge is
            // still outside the track, it is cut off at 180.
            EXPECT_NEAR(bars[1].rect.min.x, std::max(180.0f, 180 + t / 1.6f * 276 - 76), 1e-3);
        } else {
            EXPECT_EQ(bars[1].rect.min.x, 180) << "the bar stands at the track's left end";
            EXPECT_EQ(bars[1].rect.max.x, 256);
        }
        // The glow is tinted by the accent at its strength.
        if (animate) {
            EXPECT_GT(sp.images(sp.s.textures->glow)[0].fill.b, sp.images(sp.s.textures->glow)[0].fill.r);
        }
    }
}

TEST(Splash, ColoursAndLogoFollowTheThemeMode) {
    struct Case {
        SplashThemeMode mode;
        ui_toolkit::SystemTheme system;
        bool dark;
    };
    // Following the system gives dark only if the system says dark; an unknown system theme counts
    // as light. A fixed mode wins over the system, as the last two rows show.
    const Case cases[] = {
        {SplashThemeMode::FollowSystem, ui_toolkit::SystemTheme::Unknown, false},
        {SplashThemeMode::FollowSystem, ui_toolkit::SystemTheme::Dark, true},
        {SplashThemeMode::FollowSystem, ui_toolkit::SystemTheme::Light, false},
        {SplashThemeMode::Dark, ui_toolkit::SystemTheme::Light, true},
        {SplashThemeMode::Light, ui_toolkit::SystemTheme::Dark, false},
    };
    for (const Case& c : cases) {
        Splash sp;
        sp.s.theme_mode = c.mode;
        sp.h.viewport.system_theme = c.system;
        sp.frame();
        const auto& bg = std::get<RectShape>(sp.out.layers[0].shapes[0].shape);
        EXPECT_EQ(bg.fill, splash_colors(c.dark).background);
        const ui_toolkit::Image* logo = sp.h.ctx.texture(sp.s.textures->logo);
        ASSERT_TRUE(logo);
        // The pixel in the middle of the image has the ink of the logo that was loaded, so it
        // shows the choice between the two.
        EXPECT_EQ(logo->pixel(340, 80), c.dark ? Color::rgb(242, 239, 250) : Color::rgb(30, 26, 43));
        // The glow texture is white where the logo is opaque and clear around it, so its colour
        // comes entirely from the fill it is drawn with.
        EXPECT_EQ(sp.h.ctx.texture(sp.s.textures->glow)->pixel(340, 80), Color::rgb(255, 255, 255));
        EXPECT_EQ(sp.h.ctx.texture(sp.s.textures->glow)->pixel(5, 5).a, 0);
    }
    // 3 is light and 6 is dark, like 1 and 2, while 7 and 200 follow the system as 0 does. The
    // values 4 and 5 are not pinned here.
    const std::pair<std::uint8_t, SplashThemeMode> prefs[] = {
        {0, SplashThemeMode::FollowSystem},  {1, SplashThemeMode::Light}, {2, SplashThemeMode::Dark},
        {3, SplashThemeMode::Light},         {6, SplashThemeMode::Dark},  {7, SplashThemeMode::FollowSystem},
        {200, SplashThemeMode::FollowSystem}};
    for (auto [pref, mode] : prefs)
        EXPECT_EQ(splash_theme_mode(pref), mode) << int(pref);
}

TEST(Splash, MovesToTheSavedWorkAreaBeforeItShows) {
    Splash sp;
    sp.s.theme_mode = SplashThemeMode::Dark;
    // Both a work area and a position are given, and the work area decides. The splash is centred
    // in it: x = 1000 + (1000 - 560) / 2 = 1220 and y = (800 - 340) / 2 = 230.
    splash::take_restore(sp.s, {.target = PixelRect{1000, 0, 1000, 800}, .position = PixelPoint{5, 5}});
    ASSERT_TRUE(sp.s.restore);
    sp.frame();
    ASSERT_EQ(sp.count<command::OuterPosition>(), 1);
    EXPECT_EQ(std::get<command::OuterPosition>(sp.out.commands[0]).pos, (Vec2{1220, 230}));
    // The splash is waiting for its new place, so it asks for another frame. Until then it paints
    // just the background, already in the colour of its theme, and loads no logo.
    EXPECT_TRUE(sp.out.repaint);
    EXPECT_FALSE(sp.s.textures) << "a blank frame";
    EXPECT_EQ(std::get<RectShape>(sp.out.layers[0].shapes[0].shape).fill, splash_colors(true).background);
    EXPECT_FALSE(splash::finished(sp.s, sp.h.ctx, true)) << "not before its placement";
    // The window is reported 0.3 beside the place asked for. That counts as arrived; an exact
    // comparison would go on waiting.
    sp.h.viewport.outer_rect = Rect::from_min_size({1220.3f, 230}, {560, 340});
    sp.frame();
    EXPECT_FALSE(sp.s.restore);
    EXPECT_EQ(sp.count<command::OuterPosition>(), 0);
    EXPECT_TRUE(sp.s.textures) << "the splash itself in the same frame";
    EXPECT_DOUBLE_EQ(sp.s.started, sp.h.now) << "its time starts after the placement";

    // Plans the splash keeps: a key or a work area; nothing under capture mode.
    test_support::ScopedEnv capture("KESTRUNE_CAPTURE", std::nullopt);
    Splash other;
    // A position alone is not kept as a plan, but a monitor key alone is.
    splash::take_restore(other.s, {.position = PixelPoint{1, 1}});
    EXPECT_FALSE(other.s.restore);
    splash::take_restore(other.s, {.monitor = 5});
    EXPECT_TRUE(other.s.restore);
    capture.set("1");
    Splash captured;
    splash::take_restore(captured.s, {.monitor = 5});
    capture.set(std::nullopt);
    EXPECT_FALSE(captured.s.restore);
}

ui_toolkit::MonitorInfo named(std::string name, PixelRect work) {
    ui_toolkit::MonitorInfo m;
    m.name = std::move(name);
    m.work_area = work;
    return m;
}

TEST(Splash, MovesToTheSavedMonitorByName) {
    // Already there: nothing moves.
    Splash here;
    here.publish = true;
    here.h.viewport.monitors = {named("DP-1", {0, 0, 1000, 800}), named("HDMI-1", {1000, 0, 1000, 800})};
    // Index 1 is HDMI-1, the monitor whose key is restored, so the plan is dropped in the first
    // frame without any command.
    here.h.viewport.monitor = 1;
    splash::take_restore(here.s, {.monitor = monitor_key("HDMI-1")});
    here.frame();
    EXPECT_FALSE(here.s.restore);
    EXPECT_EQ(here.count<command::BorderlessOnMonitor>(), 0);

    // Elsewhere: full screen on that monitor, then back to its own size.
    Splash there;
    there.publish = true;
    there.h.viewport.monitors = here.h.viewport.monitors;
    there.h.viewport.monitor = 1;
    splash::take_restore(there.s, {.monitor = monitor_key("DP-1")});
    // The move takes several frames: full screen on the target monitor, a wait until the viewport
    // reports it, the command for the splash's own size, and a wait until full screen has ended.
    // Only then is the plan dropped.
    there.frame();
    ASSERT_EQ(there.count<command::BorderlessOnMonitor>(), 1);
    EXPECT_EQ(there.count<command::Visible>(), 1);
    EXPECT_TRUE(there.s.restore_applied);
    there.frame();
    EXPECT_TRUE(there.s.restore) << "waits for the move";
    // The test plays the window system here: the splash acts on what the viewport reports, not on
    // having sent the command.
    there.h.viewport.fullscreen = true;
    there.frame();
    EXPECT_EQ(there.count<command::InnerSize>(), 1);
    EXPECT_TRUE(there.s.restore) << "the frame that ended the move still waits";
    there.h.viewport.fullscreen = false;
    there.frame();
    EXPECT_FALSE(there.s.restore);
    EXPECT_EQ(there.count<command::BorderlessOnMonitor>(), 0) << "moved once";

    // Nothing published: 1.5 s of waiting, then it stays where it is.
    Splash unknown;
    splash::take_restore(unknown.s, {.monitor = monitor_key("DP-1")});
    // Without a monitor list the key cannot be found. The two times lie on either side of the 1.5
    // s limit, after which the splash gives up the plan and does not block the start.
    unknown.run_until(1.4);
    EXPECT_TRUE(unknown.s.restore);
    unknown.run_until(1.6);
    EXPECT_FALSE(unknown.s.restore);
}

TEST(Splash, DraggingMovesTheWindow) {
    Splash sp;
    sp.frame();
    sp.h.press({280, 170});
    sp.frame();
    // The press alone is not checked for a move; the pointer then travels 20 to the right and 10
    // down with the button held, and the frame after that sends one StartMove.
    sp.h.move({300, 180});
    sp.frame();
    EXPECT_EQ(sp.count<command::StartMove>(), 1);
}

TEST(Splash, EaseOutCurve) {
    EXPECT_NEAR(splash::ease_out(0), 0, 1e-6);
    EXPECT_NEAR(splash::ease_out(1), 1, 1e-6);
    // Each of the twenty values must be greater than the one before, so the curve never stands
    // still or turns back. At i = 20 the comparison with linear needs a result of at least 1
    // exactly, which is stricter than the tolerance above.
    float last = 0;
    for (int i = 1; i <= 20; ++i) {
        const float y = splash::ease_out(static_cast<float>(i) / 20);
        EXPECT_GT(y, last);
        EXPECT_GE(y, static_cast<float>(i) / 20) << "an ease-out runs ahead of linear";
        last = y;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
