/*
 * Shows six constellations in turn, 14 seconds each, over a twinkling starfield. The clock gives
 * both the constellation and the phase within its slot; myth_stages turns the phase into how far
 * the lines, the figure and the story have come, and paint_myth_scene draws with those values.
 * Stars appear first, then the lines between them, then the mythical figure and last the story,
 * before they all fade out together. The slot length is written out in constellation_at,
 * myth_stages and paint_myth_scene, and has to agree in all three.
 */
#include "vorlinth_desktop/scenes/space/constellation_myths.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {

// Each entry holds a title, a story, stars as x, y and brightness, lines as pairs of star indices,
// and the figure as polylines. Coordinates are fractions of one shared box with y downward, so
// figure and stars stay aligned. The painter uses the indices unchecked, so each must be below the
// entry's star count. The order of the lines is the order in which they are drawn, and a closed
// outline repeats its first point.
const std::array<Constellation, 6> CONSTELLATIONS{{
    {"Orion · the Hunter",
     "A giant hunter who boasted he could slay any beast, until a scorpion stung him.",
     {{0.3F, 0.22F, 1},
      {0.62F, 0.26F, 0.8F},
      {0.42F, 0.52F, 0.7F},
      {0.48F, 0.5F, 0.75F},
      {0.55F, 0.48F, 0.7F},
      {0.38F, 0.82F, 0.7F},
      {0.68F, 0.8F, 1},
      {0.47F, 0.11F, 0.5F},
      {0.2F, 0.06F, 0.45F},
      {0.8F, 0.18F, 0.45F},
      {0.84F, 0.3F, 0.45F},
      {0.82F, 0.42F, 0.45F}},
     {{7, 0}, {7, 1}, {0, 2}, {1, 4}, {2, 3}, {3, 4}, {2, 5}, {4, 6}, {0, 8}, {9, 10}, {10, 11}, {1, 10}},
     {{{0.47F, 0.03F}, {0.53F, 0.08F}, {0.52F, 0.16F}, {0.44F, 0.17F}, {0.41F, 0.09F}, {0.47F, 0.03F}},
      {{0.3F, 0.22F}, {0.24F, 0.12F}, {0.18F, 0.02F}},
      {{0.78F, 0.1F}, {0.88F, 0.22F}, {0.89F, 0.36F}, {0.84F, 0.48F}},
      {{0.48F, 0.55F}, {0.47F, 0.64F}, {0.46F, 0.72F}},
      {{0.42F, 0.52F}, {0.36F, 0.66F}, {0.33F, 0.92F}},
      {{0.55F, 0.48F}, {0.64F, 0.66F}, {0.72F, 0.92F}}}},
    {"Ursa Major · the Great Bear",
     "Callisto, turned into a bear and lifted into the sky to circle the pole forever.",
     {{0.3F, 0.34F, 0.9F},
      {0.3F, 0.5F, 0.8F},
      {0.47F, 0.55F, 0.7F},
      {0.48F, 0.4F, 0.6F},
      {0.6F, 0.37F, 0.85F},
      {0.72F, 0.34F, 0.8F},
      {0.86F, 0.42F, 0.85F},
      {0.16F, 0.3F, 0.4F},
      {0.12F, 0.62F, 0.4F},
      {0.4F, 0.78F, 0.45F}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}, {4, 5}, {5, 6}, {0, 7}, {1, 8}, {2, 9}},
     {{{0.1F, 0.28F},
       {0.2F, 0.2F},
       {0.34F, 0.26F},
       {0.5F, 0.3F},
       {0.56F, 0.36F},
       {0.5F, 0.58F},
       {0.36F, 0.62F},
       {0.22F, 0.58F},
       {0.1F, 0.48F},
       {0.1F, 0.28F}},
      {{0.22F, 0.58F}, {0.12F, 0.66F}, {0.1F, 0.76F}},
      {{0.4F, 0.62F}, {0.4F, 0.8F}, {0.44F, 0.88F}},
      {{0.56F, 0.36F}, {0.72F, 0.34F}, {0.88F, 0.44F}}}},
    {"Cassiopeia · the Queen",
     "A vain queen bound to her throne, spinning upside down half of every night.",
     {{0.15F, 0.4F, 0.8F}, {0.32F, 0.62F, 0.9F}, {0.48F, 0.46F, 0.9F}, {0.65F, 0.64F, 0.8F}, {0.85F, 0.38F, 0.75F}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}},
     {{{0.3F, 0.3F}, {0.38F, 0.22F}, {0.46F, 0.3F}, {0.38F, 0.38F}, {0.3F, 0.3F}},
      {{0.38F, 0.38F}, {0.4F, 0.56F}, {0.3F, 0.78F}, {0.56F, 0.78F}, {0.48F, 0.56F}},
      {{0.58F, 0.4F}, {0.62F, 0.86F}, {0.18F, 0.86F}, {0.2F, 0.4F}}}},
    {"Cygnus · the Swan",
     "Zeus in the shape of a swan, flying down the river of the Milky Way.",
     {{0.5F, 0.12F, 1},
      {0.5F, 0.42F, 0.8F},
      {0.5F, 0.88F, 0.7F},
      {0.2F, 0.38F, 0.7F},
      {0.8F, 0.36F, 0.7F},
      {0.5F, 0.65F, 0.5F}},
     {{0, 1}, {1, 5}, {5, 2}, {3, 1}, {1, 4}},
     {{{0.06F, 0.3F}, {0.2F, 0.38F}, {0.36F, 0.4F}, {0.5F, 0.42F}, {0.64F, 0.4F}, {0.8F, 0.36F}, {0.94F, 0.26F}},
      {{0.06F, 0.3F}, {0.18F, 0.46F}, {0.36F, 0.48F}, {0.5F, 0.46F}},
      {{0.94F, 0.26F}, {0.82F, 0.44F}, {0.64F, 0.48F}, {0.5F, 0.46F}},
      {{0.5F, 0.12F}, {0.46F, 0.06F}, {0.54F, 0.04F}},
      {{0.5F, 0.46F}, {0.5F, 0.88F}, {0.46F, 0.94F}}}},
    {"Scorpius · the Scorpion",
     "Sent to stop Orion. The two were set on opposite sides of the sky, never to meet.",
     {{0.36F, 0.36F, 1},
      {0.2F, 0.2F, 0.6F},
      {0.24F, 0.12F, 0.55F},
      {0.28F, 0.26F, 0.55F},
      {0.42F, 0.46F, 0.6F},
      {0.46F, 0.58F, 0.6F},
      {0.5F, 0.7F, 0.6F},
      {0.6F, 0.8F, 0.65F},
      {0.72F, 0.82F, 0.65F},
      {0.82F, 0.76F, 0.7F},
      {0.8F, 0.64F, 0.8F}},
     {{2, 1}, {1, 3}, {3, 0}, {0, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}},
     {{{0.14F, 0.1F}, {0.1F, 0.2F}, {0.16F, 0.28F}},
      {{0.3F, 0.06F}, {0.36F, 0.14F}, {0.34F, 0.22F}},
      {{0.8F, 0.64F}, {0.86F, 0.56F}, {0.82F, 0.5F}}}},
    {"Leo · the Lion",
     "The Nemean lion whose hide no blade could pierce, defeated by Heracles.",
     {{0.3F, 0.66F, 1},
      {0.28F, 0.5F, 0.7F},
      {0.33F, 0.38F, 0.75F},
      {0.42F, 0.32F, 0.6F},
      {0.5F, 0.36F, 0.55F},
      {0.86F, 0.6F, 0.85F},
      {0.66F, 0.56F, 0.6F},
      {0.68F, 0.42F, 0.7F}},
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 6}, {6, 5}, {5, 7}, {7, 2}},
     {{{0.26F, 0.3F}, {0.36F, 0.2F}, {0.52F, 0.26F}, {0.56F, 0.4F}, {0.46F, 0.5F}, {0.3F, 0.48F}, {0.22F, 0.4F},
       {0.26F, 0.3F}},
      {{0.46F, 0.5F}, {0.7F, 0.44F}, {0.88F, 0.54F}, {0.96F, 0.44F}},
      {{0.32F, 0.66F}, {0.3F, 0.86F}},
      {{0.8F, 0.6F}, {0.82F, 0.86F}}}},
}};

namespace myth_scene {

std::size_t constellation_at(double t) {
    // Whole slots since 0, wrapped round the table: t = 30 is slot 2, Cassiopeia, and t = 84
    // starts again with Orion.
    return static_cast<std::size_t>(scene_whole<std::uint64_t>(std::floor(t / 14)) % CONSTELLATIONS.size());
}

float story_font_size(float scene_width) {
    // Widths from 460 to 736 scale the text between 10 and 16; 600 gives about 13.
    return std::clamp(scene_width / 46, 10.0F, 16.0F);
}

// Takes the phase in seconds, 0 to 14, and the number of lines to draw. At phase 10 the figure,
// the story and fade_out are all at 1; at 13.25 fade_out has halved them.
MythStages myth_stages(float phase, std::size_t lines) {
    MythStages stages;
    // Everything but the starfield and the caption goes in the last 1.5 s.
    stages.fade_out = std::clamp((14 - phase) / 1.5F, 0.0F, 1.0F);
    // fade_out is worked out first because the figure and the story are both multiplied by it.
    stages.figure = std::clamp((phase - 6) / 2.5F, 0.0F, 1.0F) * stages.fade_out;
    // The lines are drawn one after another between 2 s and 6 s.
    stages.line_front = std::clamp((phase - 2) / 4, 0.0F, 1.0F) * static_cast<float>(lines);
    // The story starts at 8 s, shortly before the figure is complete at 8.5 s.
    stages.story = std::clamp((phase - 8) / 1.2F, 0.0F, 1.0F) * stages.fade_out;
    return stages;
}

float myth_star_fade(float phase, std::size_t star, float fade_out) {
    // Each star starts 0.15 s after the one before and takes 0.6 s to appear, so star 10 is at
    // half strength at 1.8 s. The twelfth star of Orion is complete at 2.25 s, just after the
    // lines begin.
    return std::clamp((phase - 0.15F * static_cast<float>(star)) / 0.6F, 0.0F, 1.0F) * fade_out;
}

}  // namespace myth_scene

void paint_myth_scene(SceneCanvas& canvas, ui_toolkit::Rect rect, double t) {
    const auto tau = static_cast<float>(t);
    const float scene_w = rect.width();
    const float scene_h = rect.height();
    // The starfield depends on the rect alone, so it stays put while the
    // constellations change; each star twinkles at its own rate.
    for (int i = 0; i < myth_scene::kStarfieldStars; ++i) {
        const auto n = static_cast<std::uint64_t>(i);
        // Different hash inputs for x, y, size and rate keep these from following one another in a
        // visible pattern.
        const ui_toolkit::Vec2 at{rect.min.x + unit_hash(3 * n + 1) * scene_w, rect.min.y + unit_hash(3 * n + 2) * scene_h};
        const float radius = unit_hash(7 * n) * 0.9F + 0.6F;
        const float rate = unit_hash(n) * 1.6F + 0.6F;
        // The sine swings between 0 and 0.5, and the floor of 0.05 keeps a star from going out
        // completely. The index shifts each star's starting point.
        const float brightness = std::max(0.25F * std::sin(static_cast<float>(i) + rate * tau) + 0.25F, 0.05F);
        canvas.painter.circle(at, radius, scale_color(kCaptionWhite, brightness));
    }

    const Constellation& shown = CONSTELLATIONS[myth_scene::constellation_at(t)];
    // The remainder is taken in double before narrowing, so the stage timing stays smooth when the
    // clock has run for long.
    const auto phase = static_cast<float>(std::fmod(t, 14.0));
    const ui_toolkit::Rect content = draw_scene_caption(canvas, rect, shown.title);
    const float w = content.width();
    const float h = content.height();
    const float cx = content.center().x;

    // The box is size wide and 0.78 of that high, fitted to the tighter of width and height. In a
    // content area 1200 by 500, size is 559 and the box 436 high; moved up by 25, it spans 7 to
    // 443 and leaves the bottom for the story.
    const float size = 0.86F * std::min(1.3F * h, w);
    const ui_toolkit::Vec2 box_center{cx, (content.min.y + content.max.y) / 2 - 0.05F * h};
    const ui_toolkit::Vec2 box_min{box_center.x - size / 2, box_center.y - 0.78F * size / 2};
    // A slow sway of up to 4 points each way. It is added inside map, so figure, lines and stars
    // move as one.
    const ui_toolkit::Vec2 drift{4 * std::sin(0.05F * tau), 4 * std::cos(0.04F * tau)};
    const auto map = [&](float x, float y) {
        return ui_toolkit::Vec2{box_min.x + x * size + drift.x, box_min.y + y * 0.78F * size + drift.y};
    };

    const myth_scene::MythStages stages = myth_scene::myth_stages(phase, shown.lines.size());
    if (stages.figure > 0) {
        for (const auto& polyline : shown.figure) {
            std::vector<ui_toolkit::Vec2> mapped;
            mapped.reserve(polyline.size());
            for (const ui_toolkit::Vec2 p : polyline)
                mapped.push_back(map(p.x, p.y));
            // A wide faint stroke under a thin bright one makes the glow. This first call passes a
            // copy, since the second still needs the points and only then gives them up.
            canvas.painter.path(mapped, false, {}, {7.0F, scale_color(myth_scene::kMythLavender, 0.08F * stages.figure)});
            canvas.painter.path(std::move(mapped), false, {},
                                {1.4F, scale_color(myth_scene::kMythLavender, 0.7F * stages.figure)});
        }
    }

    for (std::size_t k = 0; k < shown.lines.size(); ++k) {
        const float q = std::clamp(stages.line_front - static_cast<float>(k), 0.0F, 1.0F);
        if (!(q > 0)) continue;
        const ConstellationStar& from = shown.stars[shown.lines[k].first];
        const ConstellationStar& to = shown.stars[shown.lines[k].second];
        const ui_toolkit::Vec2 a = map(from.x, from.y);
        const ui_toolkit::Vec2 end = a + (map(to.x, to.y) - a) * q;
        // line_front isn't faded in myth_stages, so fade_out is applied here: the lines dim at the
        // end and do not shrink back.
        canvas.painter.line(a, end, {4.0F, scale_color(myth_scene::kMythCyan, 0.1F * stages.fade_out)});
        canvas.painter.line(a, end, {1.3F, scale_color(myth_scene::kMythCyan, 0.8F * stages.fade_out)});
    }

    const ui_toolkit::Color star_color = lerp_color(kSunYellow, kCaptionWhite, 0.6F);
    // Stars come after the lines so that they cover the line ends.
    for (std::size_t j = 0; j < shown.stars.size(); ++j) {
        const float fade = myth_scene::myth_star_fade(phase, j, stages.fade_out);
        if (!(fade > 0)) continue;
        const ConstellationStar& star = shown.stars[j];
        // Full brightness gives a radius of 5, pulsing between 4.25 and 5.75; the index keeps the
        // stars out of step.
        const float radius = (star.brightness * 3 + 2) * (1 + 0.15F * std::sin(static_cast<float>(j) + 2 * tau));
        draw_glow_dot(canvas, map(star.x, star.y), radius, scale_color(star_color, fade));
    }

    if (stages.story > 0) {
        ui_toolkit::TextFormat format;
        format.family = ui_toolkit::proportional_family;
        format.size = myth_scene::story_font_size(scene_w);
        format.color = scale_color(kSceneGold, stages.story);
        auto job = ui_toolkit::TextJob::simple(std::string(shown.story), std::move(format));
        // The floor of 1 keeps the wrap width positive in a very narrow rect.
        job.wrap_width = std::max(0.9F * w, 1.0F);
        job.align = ui_toolkit::TextAlign::Center;
        const auto galley = canvas.text->layout(job);
        // Anchored by its bottom edge, so a story that wraps to more lines grows upward and
        // doesn't leave the content area below.
        canvas.painter.text({cx - galley->size.x / 2, content.max.y - galley->size.y}, galley);
    }
}

}  // namespace vorlinth_desktop
