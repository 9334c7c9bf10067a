// The splash's own frame: logo, glow, light sweep, version, bar, status, footer.
#include "splash_paint.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "kestrune_ui_kit/startup/splash.hpp"
#include "text/unicode_text.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// finished in splash.cpp ends the splash after nearly the same time, so the two values must change
// together, or the fade is cut short or lingers.
constexpr double fade_seconds = 0.18;
// Cosine and sine of 25 degrees: the direction across the light band.
constexpr float cos25 = 0.9063078f, sin25 = 0.4226183f;

// The box of the pixels that show (alpha above 8), as texture coordinates.
Rect visible_uv(const ui_toolkit::Image& image) {
    const int w = std::max(image.width, 1);
    // Starts inverted, so that an image without a visible pixel leaves max below min and the whole
    // image is used.
    int min_x = image.width, min_y = image.height, max_x = -1, max_y = -1;
    for (std::size_t i = 0; i * 4 + 3 < image.rgba.size(); ++i) {
        if (image.rgba[i * 4 + 3] <= 8) continue;
        const int x = static_cast<int>(i % static_cast<std::size_t>(w)),
                  y = static_cast<int>(i / static_cast<std::size_t>(w));
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
    }
    if (max_x < min_x || max_y < min_y) return {{0, 0}, {1, 1}};
    const auto fw = static_cast<float>(w), fh = static_cast<float>(std::max(image.height, 1));
    // The far edges add one to cover the last pixel whole: columns 10 to 89 of 100 give 0.10 to
    // 0.90.
    return {{static_cast<float>(min_x) / fw, static_cast<float>(min_y) / fh},
            {static_cast<float>(max_x + 1) / fw, static_cast<float>(max_y + 1) / fh}};
}

void load_textures(SplashState& s, ui_toolkit::Context& ctx, bool dark) {
    if (s.textures && s.textures_dark == dark) return;
    release_textures(s, ctx);
    auto image = ui_toolkit::decode_png(dark ? s.dark_png : s.light_png);
    if (!image) return;  // drawn without a logo; the next frame tries again
    // A white copy that keeps the logo's alpha, so the tint alone gives the glow its colour.
    ui_toolkit::Image glow = *image;
    for (std::size_t i = 0; i + 3 < glow.rgba.size(); i += 4)
        glow.rgba[i] = glow.rgba[i + 1] = glow.rgba[i + 2] = 255;
    // The box and the size are taken before the image is moved into its texture.
    s.content_uv = visible_uv(*image);
    const Vec2 size{static_cast<float>(image->width), static_cast<float>(image->height)};
    s.textures = SplashTextures{ctx.load_texture(std::move(*image), ui_toolkit::TextureFilter::Linear),
                                ctx.load_texture(std::move(glow), ui_toolkit::TextureFilter::Linear), size};
    s.textures_dark = dark;
}

// Fits the logo into 300 by 120 without distortion: a 600 by 400 image takes the smaller factor
// 0.3 and becomes 180 by 120. Before a texture exists, 300 by 80 holds its place in the layout.
Vec2 logo_size(const SplashState& s) {
    if (!s.textures) return {300, 80};
    const Vec2 image = s.textures->image_size;
    float k = std::min(300 / image.x, 120 / image.y);
    if (std::isnan(k)) k = 300 / image.x;
    return image * k;
}

// Draws the glow from 0.3 s to 1.7 s after the start: it swells for the first 35 percent, until
// 0.79 s, then shrinks. Three rings of twelve tinted logo copies, 30 degrees apart, lie at a
// third, two thirds and the full radius, which is at most 14, with the outer rings fainter. Needs
// loaded textures, which paint_splash checks.
void paint_glow(ui_toolkit::Painter& p, const SplashState& s, Rect logo, double t, float fade) {
    const float v = static_cast<float>((t - 0.3) / 1.4);
    if (!(v >= 0 && v < 1)) return;
    const float w = v < 0.35f ? splash::ease_out(std::clamp(v / 0.35f, 0.0f, 1.0f))
                              : 1 - splash::ease_out(std::clamp((v - 0.35f) / 0.65f, 0.0f, 1.0f));
    if (w <= 0) return;
    const float a = 0.9f * w, radius = 14 * w;
    constexpr std::array<float, 3> strength = {0.16f, 0.10f, 0.06f};
    for (int k = 1; k <= 3; ++k) {
        const float f = strength[static_cast<std::size_t>(k - 1)] * a * fade;
        const Color tint = Color{70, 155, 234, 255}.faded(f);
        for (int i = 0; i < 12; ++i) {
            const float angle = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 12;
            const Vec2 d = Vec2{std::cos(angle), std::sin(angle)} * (radius * static_cast<float>(k) / 3);
            p.image(logo.translate(d), s.textures->glow, {{0, 0}, {1, 1}}, tint);
        }
    }
}

// Moves a slanted band of light across the logo from 0.26 s to 1.36 s. The band is a mesh of three
// vertex pairs: the middle pair has the peak colour and the outer two are transparent, so the
// light falls off to both sides.
void paint_sweep(ui_toolkit::Painter& p, const SplashState& s, Rect logo, double t, float fade, bool dark) {
    const float v = static_cast<float>((t - 0.26) / 1.1);
    if (!(v >= 0 && v < 1)) return;
    const float prog = splash::ease_out(v);
    const Rect uv = s.content_uv;
    const Rect region{{logo.min.x + uv.min.x * logo.width() - 14, logo.min.y + uv.min.y * logo.height() - 8},
                      {logo.min.x + uv.max.x * logo.width() + 14, logo.min.y + uv.max.y * logo.height() + 10}};
    const float dx = 2.2f * region.width(), dy = 1.8f * region.height();
    const float length = dx * cos25 + dy * sin25, h = 0.08f * length, reach = length + dx + dy;
    const Vec2 c{region.center().x + (2 * prog - 1) * 0.7f * dx, region.center().y};
    const Color peak = (dark ? Color{56, 56, 56, 56} : Color{11, 25, 37, 41}).faded(fade);
    ui_toolkit::MeshShape mesh;
    // At a right angle to the direction in which the columns are spaced; reach carries the ends
    // well past the clipped region.
    const Vec2 along{sin25, -cos25};
    for (int col = 0; col < 3; ++col) {
        const Vec2 q = c + Vec2{cos25, sin25} * (h * static_cast<float>(col - 1));
        const Color color = col == 1 ? peak : Color::transparent();
        mesh.positions.push_back(q + along * reach);
        mesh.positions.push_back(q - along * reach);
        mesh.colors.push_back(color);
        mesh.colors.push_back(color);
    }
    mesh.indices = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    const Rect clip = p.clip();
    p.set_clip(clip.intersect(region));
    p.mesh(std::move(mesh));
    // The same painter draws the bar and the texts next, so the old clip must come back.
    p.set_clip(clip);
}

std::shared_ptr<const ui_toolkit::Galley> one_line(ui_toolkit::Ui& ui, std::string text, ui_toolkit::TextFormat f) {
    auto job = ui_toolkit::TextJob::simple(std::move(text), std::move(f));
    job.wrap = false;
    return ui.layout(job);
}

ui_toolkit::TextFormat font(float size, Color color, const char* family = ui_toolkit::proportional_family) {
    ui_toolkit::TextFormat f;
    f.family = family;
    f.size = size;
    f.color = color;
    return f;
}

std::string shown_version(std::string_view version) {
    if (version.starts_with('v') || version.starts_with('V')) version.remove_prefix(1);
    return std::string(version);
}

void paint_texts(ui_toolkit::Ui& ui, ui_toolkit::Painter& p, const SplashState& s, const SplashColors& colors,
                 Rect rect, float version_y, Rect track, float fade) {
    const float cx = (rect.min.x + rect.max.x) * 0.5f;
    auto version =
        one_line(ui, shown_version(s.version), font(12, colors.version.faded(fade), ui_toolkit::monospace_family));
    p.text(Vec2{cx, version_y} - version->size * 0.5f, version);
    if (s.status) {
        // The glyphs of a status in a script whose font is still loading
        // would show as boxes: the line waits for them.
        auto probe = one_line(ui, alphanumerics(*s.status), font(12, colors.caption));
        if (probe->has_missing_glyphs()) {
            ui.request_repaint();
        } else {
            auto status = one_line(ui, *s.status, font(12, colors.caption.faded(fade)));
            p.text({track.center().x - status->size.x / 2, track.max.y + 14}, status);
        }
    }
    auto footer = one_line(ui, std::string(splash::footer_notice), font(12, colors.caption.faded(fade)));
    p.text(Vec2{cx, rect.max.y - 22} - footer->size * 0.5f, footer);
}

}  // namespace

// Does nothing when no textures are held, so load_textures and finished can both call it; the
// reset makes the next load_textures decode again.
void release_textures(SplashState& s, ui_toolkit::Context& ctx) {
    if (!s.textures) return;
    ctx.free_texture(s.textures->logo);
    ctx.free_texture(s.textures->glow);
    s.textures.reset();
}

void paint_splash(SplashState& s, ui_toolkit::Ui& ui) {
    const double now = ui.ctx().now();
    const Rect rect = ui.screen_rect();
    const double t = now - s.started;
    // Goes from 1 to 0 once finished has set ready_at. The background and border are not faded, so
    // the content dissolves into a plain frame.
    const float fade = s.ready_at ? 1 - static_cast<float>(std::min((now - *s.ready_at) / fade_seconds, 1.0)) : 1;
    const bool dark = splash::dark_variant(s.theme_mode, ui.viewport().system_theme);
    const SplashColors colors = splash_colors(dark);
    // Must precede logo_size, which reads the loaded image's size.
    load_textures(s, ui.ctx(), dark);

    ui_toolkit::Painter p = ui.painter();
    p.rect(rect, 0, colors.background);
    const float cx = (rect.min.x + rect.max.x) * 0.5f;
    const Vec2 logo_sz = logo_size(s);
    // Centres a block of logo plus 65 points between a 20 point top and a 44 point bottom margin,
    // never above the top margin. Height 340 with a logo 120 high gives (340 - 64 - 185) / 2 + 20
    // = 65.5.
    const float top = std::max((rect.height() - 44 - 20 - (logo_sz.y + 22 + 14 + 26 + 3)) * 0.5f, 0.0f) + 20;
    const Rect logo = Rect::from_min_size({cx - logo_sz.x / 2, rect.min.y + top}, logo_sz);
    if (s.textures) {
        if (s.animate) paint_glow(p, s, logo, t, fade);
        const auto a = static_cast<std::uint8_t>(fade * 255 + 0.5f);
        p.image(logo, s.textures->logo, {{0, 0}, {1, 1}}, Color{a, a, a, a});
        if (s.animate) paint_sweep(p, s, logo, t, fade, dark);
    }

    // 63.5 is 22 + 14 + 26 plus half the bar's height of 3.
    const float track_y = rect.min.y + top + logo_sz.y + 63.5f;
    const Rect track{{cx - 100, track_y - 1.5f}, {cx + 100, track_y + 1.5f}};
    p.rect(track, 2, colors.track.faded(fade));
    double frac = 0;
    if (s.animate) frac = std::clamp(t / 1.6 - std::floor(t / 1.6), 0.0, 1.0);
    // A piece 76 wide crosses the 200 wide track in 1.6 s, starting wholly left of it and ending
    // wholly right, hence 276; at t = 0.8 it covers 62 to 138. Clipping to the track below leaves
    // nothing to draw at the ends. Without animation it rests at the left end.
    const float x0 = s.animate ? track.min.x + static_cast<float>(frac) * 276 - 76 : track.min.x;
    const float left = std::max(x0, track.min.x), right = std::min(x0 + 76, track.max.x);
    if (right > left)
        p.rect({{left, track.min.y}, {right, std::min(track.max.y, track.min.y + 3)}}, 2, colors.bar.faded(fade));

    paint_texts(ui, p, s, colors, rect, rect.min.y + top + logo_sz.y + 22 + 7, track, fade);
    p.rect(rect.expand(-0.5f), 0, Color::transparent(), {1, colors.border});
    ui.request_repaint();

    // Asks for a visible window once a frame with the logo has been painted, or after 0.3 s when
    // no logo could be loaded. The shown flag keeps this to one request per state.
    if (!s.shown && (s.textures || t > 0.3)) {
        ui.send(ui_toolkit::command::Visible{true});
        s.shown = true;
    }
    const ui_toolkit::Response drag =
        ui.interact(rect, ui.make_id("kestrune_ui_kit::splash"), ui_toolkit::Sense::click_and_drag());
    if (drag.drag_started) ui.send(ui_toolkit::command::StartMove{});
}

}  // namespace kestrune_ui_kit
