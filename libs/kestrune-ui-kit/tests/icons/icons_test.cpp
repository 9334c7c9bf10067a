/*
 * Checks the shapes that icon painting produces, without rendering pixels. A Canvas joins a draw
 * list, a painter writing into it and a context; a test paints an icon, then reads the paths,
 * discs and rectangles back through all(). The active icon package lives in the context, so it
 * affects later paint_icon calls on that Canvas until it is replaced. Tests that paint several
 * times on one Canvas clear the list in between, or the indices would still refer to earlier
 * shapes. Expected sizes follow from a 24-unit grid: in a 24-point square at scale 1, one unit is
 * one point.
 */
#include "kestrune_ui_kit/icons/icons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "kestrune_ui_kit/icons/lucide.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::CircleShape;
using ui_toolkit::PathShape;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Vec2;

constexpr Color black = Color::rgb(0, 0, 0);

// A painter whose shapes the test reads back.
struct Canvas {
    // Must be declared before `painter`, which is built with it; members are initialised in
    // declaration order.
    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter{list, Rect::everything()};
    ui_toolkit::Context ctx;

    // `ppp` is the number of pixels per point. It decides where the pixel grid lies that icons
    // snap to.
    explicit Canvas(float ppp = 1) { painter.set_pixels_per_point(ppp); }

    // Copies out the shapes of type T in drawing order and skips the others. The copies stay valid
    // after the list is cleared.
    template <class T>
    std::vector<T> all() const {
        std::vector<T> out;
        for (const auto& s : list)
            if (auto* t = std::get_if<T>(&s.shape)) out.push_back(*t);
        return out;
    }
    // Every point the icon's strokes and discs touch.
    Rect extent() const {
        // Starts inside out, so the first point replaces every bound. If nothing was drawn the
        // width stays hugely negative, and a comparison with a real width fails.
        Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const auto& p : all<PathShape>())
            for (Vec2 v : p.points)
                r = r.union_with({v, v});
        // Only centres count. Neither disc radius nor stroke width widens the result, so it
        // measures the icon's centre lines.
        for (const auto& c : all<CircleShape>())
            r = r.union_with({c.center, c.center});
        return r;
    }
};

TEST(IconSquare, SnapsToWholePixelsAroundTheCentre) {
    struct Case {
        Rect in;
        float scale;
        Rect out;
    };
    // The result is a square on the shorter side, placed on whole pixels near the old centre. At
    // scale 2, 10.3 to 27.1 is 33.6 pixels wide around 37.4; the answer is pixels 21 to 54, 33
    // wide around 37.5, which is 10.5 to 27 points. An even side needs a centre on a pixel edge
    // and an odd one a centre in mid-pixel, so 0.5 to 10.5 becomes 11 wide. An empty square still
    // yields 2 pixels.
    const Case cases[] = {
        {{{0, 0}, {20.5f, 20.5f}}, 1, {{0, 0}, {21, 21}}},        // equal errors: the larger side
        {{{0.5f, 0.5f}, {10.5f, 10.5f}}, 1, {{0, 0}, {11, 11}}},  // off the grid: the other parity
        {{{0, 0}, {24, 40}}, 1, {{0, 8}, {24, 32}}},
        {{{0, 0}, {0, 0}}, 1, {{-1, -1}, {1, 1}}},
        {{{10.3f, 10.3f}, {27.1f, 27.1f}}, 2, {{10.5f, 10.5f}, {27, 27}}},
        {{{3.2f, 0}, {19.2f, 16}}, 1.5f, {{8.0f / 3, -2.0f / 3}, {58.0f / 3, 16}}},  // 25 pixels, not 23
    };
    for (const Case& c : cases) {
        const Rect got = snap_icon_square(c.in, c.scale);
        // Edges are divided back by the scale, and values such as 8/3 have no exact float, hence
        // the tolerance.
        EXPECT_NEAR(got.min.x, c.out.min.x, 1e-4) << c.in.min.x << " " << c.in.max.x << " at " << c.scale;
        EXPECT_NEAR(got.min.y, c.out.min.y, 1e-4) << c.in.min.x << " " << c.in.max.x << " at " << c.scale;
        EXPECT_NEAR(got.max.x, c.out.max.x, 1e-4) << c.in.min.x << " " << c.in.max.x << " at " << c.scale;
        EXPECT_NEAR(got.max.y, c.out.max.y, 1e-4);
        // A snapped square stays as it is.
        EXPECT_EQ(snap_icon_square(got, c.scale), got);
    }
}

TEST(IconStyle, WidthFollowsTheGridWithinTheLimits) {
    // The fields are the width in grid units, the minimum in points and an upper limit, where 0
    // means no limit.
    const IconStyle ordinary{2.0f, 1.5f, 0};
    EXPECT_FLOAT_EQ(ordinary.width(1), 2.0f);
    // 2 units at 0.5 points give 1, which the minimum raises to 1.5.
    EXPECT_FLOAT_EQ(ordinary.width(0.5f), 1.5f);
    // The limit is stronger than the minimum: 2 x 3 = 6 is cut to 1, even though the minimum is
    // 1.5.
    EXPECT_FLOAT_EQ((IconStyle{2.0f, 1.5f, 1.0f}.width(3)), 1.0f);
    // A NaN minimum is ignored, leaving 2 x 0.25 = 0.5.
    EXPECT_FLOAT_EQ((IconStyle{2.0f, std::numeric_limits<float>::quiet_NaN(), 0}.width(0.25f)), 0.5f);
    EXPECT_FLOAT_EQ(IconStyle::caption().width(5), 1.0f);

    // The shorter side picks the minimum: 17.5 points get 1.5 and 17.4 get 1.2.
    EXPECT_EQ(IconStyle::ordinary({{0, 0}, {17.5f, 40}}).min_width, 1.5f);
    EXPECT_EQ(IconStyle::ordinary({{0, 0}, {17.4f, 40}}).min_width, 1.2f);
    // A NaN height leaves the width of 20 to decide, but a NaN width gives the smaller minimum.
    // Swapping the operands of the comparison could change these results.
    EXPECT_EQ(IconStyle::ordinary({{0, 0}, {20, std::numeric_limits<float>::quiet_NaN()}}).min_width, 1.5f);
    EXPECT_EQ(IconStyle::ordinary({{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 20}}).min_width, 1.2f);
}

TEST(IconTable, NamesAndGlyphRecords) {
    for (int i = 0; i < icon_count; ++i) {
        const Icon icon = static_cast<Icon>(i);
        // The round trip also proves the names distinct, since two icons with one name could not
        // both come back as themselves.
        EXPECT_EQ(icon_from_name(icon_name(icon)), icon) << i;
    }
    EXPECT_EQ(icon_name(Icon::ResizeGrip), "ResizeGrip");
    EXPECT_EQ(icon_from_name("resizegrip"), std::nullopt);

    std::set<const GlyphRecord*> records;
    int filled = 0;
    for (int i = 0; i < icon_count; ++i) {
        const GlyphRecord* g = lucide_glyph_path(static_cast<Icon>(i));
        // Icons 148 and 150 upwards have no glyph record; code draws them.
        const bool by_code = i == 148 || i >= 150;
        EXPECT_EQ(g == nullptr, by_code) << i;
        // A record shared by several icons is examined once, so its filled subpaths are not
        // counted twice.
        if (!g || !records.insert(g).second) continue;
        EXPECT_FALSE(g->subpaths.empty()) << g->name;
        for (const GlyphSubpath& s : g->subpaths) {
            filled += s.filled;
            EXPECT_FALSE(s.points.empty()) << g->name;
            for (Vec2 p : s.points) {
                EXPECT_TRUE(p.x >= 0 && p.x <= 24 && p.y >= 0 && p.y <= 24) << g->name;
            }
        }
    }
    // Indices 0 to 149 without 148 make 149 icons with a record. Nine of them reuse another icon's
    // record, which leaves 140.
    EXPECT_EQ(records.size(), 140u);
    EXPECT_EQ(filled, 9);  // the dots of "palette", "vault" and "key-round"
    const std::pair<int, int> shared[] = {{5, 0},    {6, 1},    {117, 24}, {123, 23}, {144, 111},
                                          {145, 43}, {146, 58}, {147, 70}, {149, 56}};
    // Compares pointers: the pair must share one record, not two equal ones.
    for (auto [a, b] : shared)
        EXPECT_EQ(lucide_glyph_path(static_cast<Icon>(a)), lucide_glyph_path(static_cast<Icon>(b))) << a;
    EXPECT_EQ(lucide_glyph_path(Icon::Search)->name, "search");
    EXPECT_EQ(lucide_glyph_path(Icon::Fingerprint)->name, "fingerprint-pattern");
}

TEST(LucideGlyph, SearchHasDiscsOnTheHandleOnly) {
    Canvas c;
    paint_icon(c.ctx, c.painter, {{0, 0}, {16, 16}}, Icon::Search, black);
    const auto paths = c.all<PathShape>();
    const auto discs = c.all<CircleShape>();
    // u = 16/24: the grid's 2 units give 4/3 points, above the 1.2 minimum.
    const float w = 16.0f / 24 * 2;
    // The counts are asserted first because the lines below index into both vectors.
    ASSERT_EQ(paths.size(), 2u);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_FALSE(paths[0].closed);  // the handle
    EXPECT_EQ(paths[0].points.size(), 2u);
    EXPECT_TRUE(paths[1].closed);  // the lens: 40 points turning 9 degrees each, no disc
    EXPECT_EQ(paths[1].points.size(), 40u);
    for (const auto& p : paths)
        EXPECT_FLOAT_EQ(p.stroke.width, w);
    for (std::size_t i = 0; i < 2; ++i) {
        // Half the stroke width, so a disc rounds off the end of the line without sticking out
        // sideways.
        EXPECT_FLOAT_EQ(discs[i].radius, w / 2);
        EXPECT_EQ(discs[i].center, paths[0].points[i]);
    }
}

TEST(LucideGlyph, RunsAndDiscsByTurnAndOpacity) {
    struct Case {
        Icon icon;
        Color color;
        std::size_t paths;
        std::size_t discs;
    };
    // Opaque strokes split at sharp turns and get discs at ends and corners: Check has two ends
    // and one corner, hence 3. A closed, gently turning outline has neither. Any alpha below 255
    // turns this off, even 254, because overlapping translucent shapes would show darker spots.
    const Case cases[] = {
        {Icon::Check, black, 2, 3},                // a turn of 90 degrees splits it
        {Icon::Check, Color{0, 0, 0, 128}, 1, 0},  // translucent: one path, nothing covered twice
        {Icon::Menu, black, 3, 6},                 // three lines, a disc at each end
        {Icon::Stop, black, 1, 0},                 // a rounded square turns gently everywhere
        {Icon::Plus, Color{0, 0, 0, 254}, 2, 0},
    };
    for (const Case& k : cases) {
        Canvas c;
        paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, k.icon, k.color);
        EXPECT_EQ(c.all<PathShape>().size(), k.paths) << icon_name(k.icon) << " alpha " << int(k.color.a);
        EXPECT_EQ(c.all<CircleShape>().size(), k.discs) << icon_name(k.icon) << " alpha " << int(k.color.a);
    }
}

TEST(LucideGlyph, ShortSegmentsBecomeDots) {
    Canvas c;
    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Question, black);
    // The circle (no turn), the curl (two ends) and the dot (one disc).
    const auto discs = c.all<CircleShape>();
    ASSERT_EQ(discs.size(), 3u);
    // Half of the 2-unit stroke, at one point per unit.
    EXPECT_FLOAT_EQ(discs[2].radius, 1.0f);
    EXPECT_NEAR(discs[2].center.x, 12, 1e-4);
    EXPECT_NEAR(discs[2].center.y, 17, 1e-4);

    // Filled subpaths are polygons without a stroke.
    Canvas palette;
    paint_icon(palette.ctx, palette.painter, {{0, 0}, {24, 24}}, Icon::Palette, black);
    int filled = 0;
    for (const auto& p : palette.all<PathShape>())
        filled += p.closed && p.fill == black && p.stroke.width == 0;
    // Four of the nine filled subpaths that the table test counts across the records.
    EXPECT_EQ(filled, 4);
}

TEST(LucideGlyph, JoinVertices) {
    // The direction turns by atan(1/10), about 5.7 degrees, at point 1 and by the remaining 84.3
    // at point 2. The ends of an open path are joins whatever the angle. When closed, the edge
    // from (20, 10) back to (0, 0) counts too, giving turns of about 153 degrees at point 0 and
    // 117 at point 3.
    const Vec2 open[] = {{0, 0}, {10, 0}, {20, 1}, {20, 10}};
    EXPECT_TRUE(is_join_vertex(open, false, 0));
    EXPECT_FALSE(is_join_vertex(open, false, 1));  // under 6 degrees
    EXPECT_TRUE(is_join_vertex(open, false, 2));   // about 84 degrees
    EXPECT_TRUE(is_join_vertex(open, false, 3));
    EXPECT_TRUE(is_join_vertex(open, true, 0));  // closed: the turn from the last point
    EXPECT_TRUE(is_join_vertex(open, true, 3));
    const Vec2 repeated[] = {{0, 0}, {0, 0}, {5, 0}};
    EXPECT_TRUE(is_join_vertex(repeated, false, 1));  // no direction to compare counts as a turn
}

TEST(CaptionGlyphs, SpanTheSameWidthWithHairlines) {
    for (Icon icon : {Icon::WinMinimize, Icon::WinMaximize, Icon::WinClose, Icon::WinRestore}) {
        // A wide caption button, a square of ordinary size and a small one. The shorter side sets
        // the scale, so 46 by 32 is drawn like a 32-point square.
        for (Vec2 size : {Vec2{46, 32}, Vec2{16, 16}, Vec2{10, 10}}) {
            Canvas c;
            paint_icon(c.ctx, c.painter, {{0, 0}, size}, icon, black);
            for (const auto& p : c.all<PathShape>())
                EXPECT_FLOAT_EQ(p.stroke.width, 1.0f) << icon_name(icon);
            for (const auto& d : c.all<CircleShape>())
                EXPECT_FLOAT_EQ(d.radius, 0.5f) << icon_name(icon);
            // The span is 13.33 of 24 units, whichever glyph it is: about 17.8 points for 32, 8.9
            // for 16 and 5.6 for 10.
            const float m = std::min(size.x, size.y);
            // A whole pixel of snapping either way, scaled by the grid.
            EXPECT_NEAR(c.extent().width(), 13.333334f / 24 * m, 0.6f) << icon_name(icon) << " " << m;
        }
    }
    // Packages do not thicken them.
    Canvas c;
    auto package = std::make_shared<IconPackage>();
    package->stroke_width = 3;
    // A package stroke does change ordinary glyphs, as Check shows in the package test below;
    // caption glyphs must stay at one point.
    set_active_icon_package(c.ctx, package);
    paint_icon(c.ctx, c.painter, {{0, 0}, {46, 32}}, Icon::WinClose, black);
    for (const auto& p : c.all<PathShape>())
        EXPECT_FLOAT_EQ(p.stroke.width, 1.0f);
}

TEST(DrawnIcons, GripLogoFolderFileAndDot) {
    {
        Canvas c;
        paint_icon(c.ctx, c.painter, {{0, 0}, {14, 14}}, Icon::ResizeGrip, black);
        const auto lines = c.all<PathShape>();
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // The reaches are 4, 8 and 12, so the first line runs from (10, 12) to (12, 10) and
            // the last from (2, 12) to (12, 2). The ends stay 2 points inside the right and bottom
            // edges.
            const float reach = 4.0f * static_cast<float>(i + 1);
            EXPECT_FLOAT_EQ(lines[i].stroke.width, 1.2f);
            EXPECT_EQ(lines[i].points[0], (Vec2{14 - reach, 12}));
            EXPECT_EQ(lines[i].points[1], (Vec2{12, 14 - reach}));
        }
    }
    // The corner radius grows with the side, 1 at 24 and 2 at 48, and stays at 2 from there on.
    const std::pair<float, float> logos[] = {{24, 1}, {48, 2}, {96, 2}};
    for (auto [side, radius] : logos) {
        Canvas c;
        paint_icon(c.ctx, c.painter, {{0, 0}, {side, side}}, Icon::BrandWindows, black);
        const auto panes = c.all<RectShape>();
        ASSERT_EQ(panes.size(), 4u);
        for (const auto& p : panes)
            EXPECT_EQ(p.radius, radius) << side;
    }
    {
        Canvas c;
        const Color blue = Color::rgb(0, 0, 200);
        paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::FolderFilled, blue);
        ASSERT_EQ(c.all<PathShape>().size(), 1u);
        // Colours are premultiplied, so the opacity scales the channels too: 200 x 0.8 = 160 and
        // 255 x 0.8 = 204.
        EXPECT_EQ(c.all<PathShape>()[0].fill, (Color{0, 0, 160, 204}));  // the tab at 80 %
        ASSERT_EQ(c.all<RectShape>().size(), 1u);
        EXPECT_EQ(c.all<RectShape>()[0].radius, 2);
    }
    {
        Canvas c;
        paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::FileFilled, black);
        const auto paths = c.all<PathShape>();
        ASSERT_EQ(paths.size(), 2u);
        // 255 x 0.12 = 30.6, rounded to 31.
        EXPECT_EQ(paths[0].fill, (Color{0, 0, 0, 31}));  // the sheet at 12 %
        EXPECT_FLOAT_EQ(paths[0].stroke.width, 1.4f);
        EXPECT_FALSE(paths[1].closed);  // the fold
    }
    {
        Canvas c;
        paint_unread_badge(c.ctx, c.painter, {{0, 0}, {34, 34}}, black, Color::rgb(255, 255, 255));
        const auto discs = c.all<CircleShape>();
        ASSERT_EQ(discs.size(), 2u);
        // The centre lies 7.5 points in from the top right corner: 34 - 7.5 = 26.5. This larger
        // disc comes first, so the dot is painted over it.
        EXPECT_EQ(discs[0].center, (Vec2{26.5f, 7.5f}));
        EXPECT_EQ(discs[0].radius, 5);
        // The dot's 12-point square snaps to 13 pixels around the same centre.
        EXPECT_EQ(discs[1].center, (Vec2{26.5f, 7.5f}));
        // 7 units at 13/24 points each, about 3.79; without snapping, 12 points would give 3.5.
        EXPECT_FLOAT_EQ(discs[1].radius, 7.0f * 13 / 24);
    }
}

TEST(Chevrons, LieOnPixelCentres) {
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        for (Icon icon : {Icon::ChevronDown, Icon::ChevronUp, Icon::ChevronLeft, Icon::ChevronRight}) {
            Canvas c(scale);
            paint_icon(c.ctx, c.painter, {{3, 5}, {19, 21}}, icon, black);
            const auto paths = c.all<PathShape>();
            // The chevron stays one path despite its sharp corner, whereas Check is split into
            // two.
            ASSERT_EQ(paths.size(), 1u);
            EXPECT_EQ(paths[0].stroke.width, 1.5f);
            EXPECT_EQ(c.all<CircleShape>().size(), 3u);
            for (Vec2 p : paths[0].points) {
                // Multiplying by the scale turns points into pixels, where a fraction of 0.5 is
                // the middle of a pixel. Points on pixel edges would blur the thin line.
                EXPECT_FLOAT_EQ(p.x * scale - std::floor(p.x * scale), 0.5f) << icon_name(icon) << " " << scale;
                EXPECT_FLOAT_EQ(p.y * scale - std::floor(p.y * scale), 0.5f) << icon_name(icon) << " " << scale;
            }
        }
    }
    Canvas c;
    paint_chevron(c.painter, {{0, 0}, {16, 16}}, Icon::ChevronDown, black);
    // Both arms run 3 points across and 3 down, an exact diagonal.
    EXPECT_EQ(c.all<PathShape>()[0].points, (std::vector<Vec2>{{5.5f, 6.5f}, {8.5f, 9.5f}, {11.5f, 6.5f}}));
    // A translucent chevron has no caps to overlap.
    Canvas faint;
    paint_chevron(faint.painter, {{0, 0}, {16, 16}}, Icon::ChevronDown, Color{0, 0, 0, 100});
    EXPECT_TRUE(faint.all<CircleShape>().empty());
}

TEST(IconPackages, StrokePicturesAndRemaps) {
    Canvas c;
    // 2 x 2 pixels of 4 bytes each make 16; 255 throughout is opaque white.
    auto folder = ui_toolkit::Image{2, 2, std::vector<std::uint8_t>(16, 255)};
    auto package = std::make_shared<IconPackage>();
    package->id = "file:/tmp/pack.json";
    package->stroke_width = 2.75f;
    package->pictures[Icon::Folder] = folder;
    package->remap[Icon::Folder] = Icon::FolderFilled;
    package->remap[Icon::Back] = Icon::ChevronDown;
    // Folder has both a picture and a remap, so the order of lookup shows in what gets drawn.
    set_active_icon_package(c.ctx, package);

    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Check, black);
    for (const auto& p : c.all<PathShape>())
        EXPECT_FLOAT_EQ(p.stroke.width, 2.75f);

    // The picture is found before the remap.
    c.list.clear();
    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Folder, black);
    ASSERT_EQ(c.all<RectShape>().size(), 1u);
    const ui_toolkit::TextureId first = c.all<RectShape>()[0].texture;
    // FolderFilled also draws one rectangle, so the count above cannot tell the two apart. The
    // nonzero texture proves that the picture was used.
    EXPECT_NE(first.value, 0u);
    EXPECT_EQ(c.all<RectShape>()[0].fill, black);  // the tint

    // A remap to a chevron draws the pixel chevron.
    c.list.clear();
    paint_icon(c.ctx, c.painter, {{0, 0}, {16, 16}}, Icon::Back, black);
    ASSERT_EQ(c.all<PathShape>().size(), 1u);
    EXPECT_EQ(c.all<PathShape>()[0].points.size(), 3u);
    // Half of the chevron's own 1.5 stroke: the package's 2.75 does not apply to it.
    EXPECT_EQ(c.all<CircleShape>()[0].radius, 0.75f);

    // The same picture is uploaded once, and again under a new package.
    c.list.clear();
    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Folder, black);
    EXPECT_EQ(c.all<RectShape>()[0].texture, first);
    // The copy has the same id and the same pictures, so it is the switch itself that drops the
    // old texture, not a difference in content.
    set_active_icon_package(c.ctx, std::make_shared<IconPackage>(*package));
    EXPECT_EQ(c.ctx.texture(first), nullptr);
    c.list.clear();
    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Folder, black);
    // The new texture must also have a new id, or a stale reference to the first one would quietly
    // show another upload.
    EXPECT_NE(c.all<RectShape>()[0].texture, first);
    ASSERT_NE(c.ctx.texture(c.all<RectShape>()[0].texture), nullptr);

    // Without a package the built-in glyphs show as they are.
    set_active_icon_package(c.ctx, nullptr);
    c.list.clear();
    paint_icon(c.ctx, c.painter, {{0, 0}, {24, 24}}, Icon::Folder, black);
    EXPECT_TRUE(c.all<RectShape>().empty());
    // Back to the glyph's own 2 units, with the picture, the remap and the package stroke all
    // gone.
    EXPECT_FLOAT_EQ(c.all<PathShape>()[0].stroke.width, 2.0f);
}

TEST(SmallIcons, SpinnerAndSmallChevron) {
    Canvas c;
    // The shorter side is 10, so the radius is 4 around (10, 5): the arc starts at (14, 5). 25
    // points make 24 steps of 11.25 degrees, 270 in total, and y grows downwards, so it ends at
    // (10, 1).
    paint_spinner(c.painter, {{0, 0}, {20, 10}}, black, 0.0);
    auto arc = c.all<PathShape>();
    ASSERT_EQ(arc.size(), 1u);
    ASSERT_EQ(arc[0].points.size(), 25u);
    EXPECT_NEAR(arc[0].points[0].x, 14, 1e-4);  // radius 0.4 of the shorter side, from angle 0
    EXPECT_NEAR(arc[0].points[24].y, 1, 1e-4);  // three quarters of a turn on: straight up
    c.list.clear();
    paint_small_chevron(c.painter, {{0, 0}, {12, 12}}, black, 2.4f);
    // Unlike paint_chevron, the small one is split at its corner: two arms, with discs at both
    // ends and at the corner.
    ASSERT_EQ(c.all<PathShape>().size(), 2u);
    EXPECT_FLOAT_EQ(c.all<PathShape>()[0].stroke.width, 1.2f);
    EXPECT_EQ(c.all<CircleShape>().size(), 3u);
}

}  // namespace
}  // namespace kestrune_ui_kit
