#include "vorlinth_desktop/scenes/glyph_rain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

// The characters of UTF-8 text, each as its bytes (a stray byte counts as
// one character).
std::vector<std::string_view> rain_glyph_chars(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + n > text.size()) n = 1;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

std::string_view rain_pick(const std::vector<std::string_view>& chars, std::uint64_t seed) {
    if (chars.empty()) return "0";
    return chars[splitmix64(seed) % chars.size()];
}

// Where rain_pick lands: an index into the characters, 0 for none (then
// the character is "0").
std::size_t rain_pick_index(const std::vector<std::string_view>& chars, std::uint64_t seed) {
    return chars.empty() ? 0 : static_cast<std::size_t>(splitmix64(seed) % chars.size());
}

// Each character the rain shows laid out once a frame, as the glyphs'
// shape places them: a frame's 1,700 glyphs cost a layout per character.
class RainGlyphSet {
public:
    RainGlyphSet(SceneCanvas& canvas, const std::vector<std::string_view>& chars)
        : canvas_(canvas), chars_(chars), index_(std::max<std::size_t>(chars.size(), 1), kNone) {}
    std::uint32_t of(std::size_t k) {
        if (index_[k] == kNone) {
            const std::string_view text = chars_.empty() ? std::string_view("0") : chars_[k];
            index_[k] = static_cast<std::uint32_t>(set_.size());
            set_.push_back(canvas_.layout(std::string(text), SceneFont::Monospace, kRainFontSize, kLaidOutColor));
        }
        return index_[k];
    }
    std::vector<std::shared_ptr<const ui_toolkit::Galley>> take() { return std::move(set_); }

private:
    static constexpr std::uint32_t kNone = 0xffffffffU;
    // The shape paints each glyph in its own colour.
    static constexpr ui_toolkit::Color kLaidOutColor{255, 255, 255, 255};
    SceneCanvas& canvas_;
    const std::vector<std::string_view>& chars_;
    std::vector<std::uint32_t> index_;
    std::vector<std::shared_ptr<const ui_toolkit::Galley>> set_;
};

// Each column's row tops as its trail's layout has them, kept from frame to
// frame (a trail never changes; asking the layout for 1,700 rows a frame
// cost more than the rest of the rain's frame).
struct RainRowTops {
    std::vector<std::weak_ptr<const ui_toolkit::Galley>> trails;
    std::vector<std::vector<float>> tops;
};

const std::vector<float>& rain_row_tops(RainRowTops& kept, std::uint64_t c,
                                        const std::shared_ptr<const ui_toolkit::Galley>& trail, std::size_t rows) {
    const auto i = static_cast<std::size_t>(c);
    if (kept.trails.size() <= i) {
        kept.trails.resize(i + 1);
        kept.tops.resize(i + 1);
    }
    if (kept.trails[i].lock() != trail || kept.tops[i].size() != rows) {
        kept.trails[i] = trail;
        kept.tops[i].clear();
        for (std::size_t row = 0; row < rows; ++row)
            kept.tops[i].push_back(trail->caret_rect(2 * row).min.y);
    }
    return kept.tops[i];
}

}  // namespace

RainColumn rain_column(std::uint64_t c) {
    const std::uint64_t s = 977 * c;
    return {
        .length = splitmix64(s + 11) % 18 + 8,
        .speed = splitmix64(s + 12) % 120 + 60,
        .phase = splitmix64(s + 13) % 1000,
        .brightness = static_cast<float>(splitmix64(s + 14) % 55) / 100.0F + 0.45F,
    };
}

std::uint64_t rain_column_count(float width) {
    return scene_whole<std::uint64_t>(std::ceil(static_cast<double>(width) / kRainColumnPitch));
}

std::vector<std::string_view> glyph_text_chars(std::string_view text) {
    return rain_glyph_chars(text);
}

std::string pick_glyph(std::string_view glyphs, std::uint64_t seed) {
    return std::string(rain_pick(rain_glyph_chars(glyphs), seed));
}

void paint_glyph_rain(SceneCanvas& canvas, ui_toolkit::Rect rect, double t, const kestrune_ui_kit::SceneTheme& theme) {
    canvas.painter.rect(rect, 0, theme.colors[0]);
    paint_glyph_rain_columns(canvas, rect, t, theme);
}

void paint_glyph_rain_columns(SceneCanvas& canvas, ui_toolkit::Rect rect, double t,
                              const kestrune_ui_kit::SceneTheme& theme) {
    if (!std::isfinite(t)) t = 0;
    // Columns past the clip would paint nothing that shows.
    const float right = std::min(rect.max.x, canvas.painter.clip().max.x);
    const std::uint64_t columns = std::min(rain_column_count(rect.width()), rain_column_count(right - rect.min.x));
    const ui_toolkit::Color base = lerp_color(theme.colors[1], theme.colors[0], 0.25F);
    const std::uint64_t s8 = scene_whole<std::uint64_t>(std::floor(8 * t));
    const auto chars = rain_glyph_chars(theme.glyphs);
    const double h = rect.height();
    RainGlyphSet set(canvas, chars);
    RainRowTops unkept;
    RainRowTops& kept =
        canvas.memory ? canvas.memory->get_or_default<RainRowTops>(ui_toolkit::Id::from("glyph-rain-rows")) : unkept;
    std::vector<ui_toolkit::GlyphsShape::Placed> placed;
    std::vector<std::size_t> picks;
    std::string trail;
    for (std::uint64_t c = 0; c < columns; ++c) {
        const RainColumn column = rain_column(c);
        trail.clear();
        picks.clear();
        for (std::uint64_t i = 0; i < column.length; ++i) {
            const std::uint64_t seed = i + 31 * 977 * c + 341;
            picks.push_back(rain_pick_index(chars, seed));
            trail += rain_pick(chars, seed);
            trail += '\n';
        }
        // The trail laid out as one text gives each row its top (a row is
        // as high as its character's font makes it); the glyphs themselves
        // are placed one by one.
        const auto block = canvas.layout(trail, SceneFont::Monospace, kRainFontSize, base);
        const double length = static_cast<double>(column.length);
        const double cycle = h + kRainLinePitch * length + kRainLinePitch;
        const double y = std::fmod(static_cast<double>(column.phase) * cycle / 1000.0 +
                                       static_cast<double>(column.speed) * t,
                                   cycle);
        const float x = rect.min.x + kRainColumnPitch * static_cast<float>(c);
        const float top = static_cast<float>(rect.min.y + y - kRainLinePitch * length - kRainLinePitch);
        const ui_toolkit::Color color = scale_color(base, column.brightness);
        const std::vector<float>& tops = rain_row_tops(kept, c, block, picks.size());
        for (std::size_t i = 0; i < picks.size(); ++i)
            placed.push_back({{x, top + tops[i]}, set.of(picks[i]), color});
        placed.push_back({{x, static_cast<float>(rect.min.y + y - kRainLinePitch)},
                          set.of(rain_pick_index(chars, s8 + 7 * (977 * c + 11))),
                          theme.colors[3]});
    }
    canvas.painter.glyphs(set.take(), std::move(placed));
}

}  // namespace vorlinth_desktop
