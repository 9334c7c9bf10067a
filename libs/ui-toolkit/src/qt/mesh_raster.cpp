/*
 * Draws a triangle mesh in software with four samples per pixel and blends it over the target. The
 * mesh's vertices are mapped to pixels and its triangles blended, in index order, into a sample
 * buffer of the rasterizer's own. Only the final resolve() touches the target, so it must run
 * once, after the last triangle. Colours are premultiplied with channels from 0 to 255, as floats
 * in the arithmetic and as alpha, red, green and blue from the top byte down when packed.
 */
#include "qt/mesh_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ui_toolkit::qt {
namespace {

// A rotated grid: no two samples share a row or a column.
constexpr std::array<std::array<float, 2>, 4> samples = {{{0.375f, 0.125f}, {0.875f, 0.375f}, {0.125f, 0.625f},
                                                           {0.625f, 0.875f}}};

// Premultiplied: white at half opacity is about 128 in all four channels.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// A position in target pixels, with texture coordinates that run from 0 to 1 across the image.
struct Vertex {
    float x = 0, y = 0;
    Rgba color{};
    float u = 0, v = 0;
};

// Twice the signed area of the triangle a, b, p, and 0 when p lies on the line. For a (0,0), b
// (4,0) and p (0,4) it is 4 * 4 - 0 = 16.
float edge(const Vertex& a, const Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Of the two triangles that share an edge, each walks it the other way: the
// direction decides which one owns samples lying exactly on it.
bool owns_edge(const Vertex& a, const Vertex& b) {
    // Exactly one of the two directions passes, with x deciding for horizontal edges. A
    // translucent mesh would otherwise show a seam where a sample is blended twice or not at all.
    return b.y > a.y || (b.y == a.y && b.x < a.x);
}

// Coordinates outside the image repeat its border texels. The image must be at least 1 by 1, which
// shade() checks before sampling.
Rgba texel(const Image& img, int x, int y) {
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    const float a = p[3] / 255.0f;
    return {p[0] * a, p[1] * a, p[2] * a, static_cast<float>(p[3])};
}

// Bilinear sample of a straight-alpha texture, premultiplied.
Rgba sample(const Image& img, float u, float v) {
    // Texel centres lie at half positions, hence the 0.5: u = 0.5 in an image 4 wide gives x =
    // 1.5, an equal mix of texels 1 and 2.
    const float x = u * static_cast<float>(img.width) - 0.5f;
    const float y = v * static_cast<float>(img.height) - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // The texels are premultiplied before they are mixed, so the colour stored in a fully
    // transparent one does not bleed into its neighbours.
    const Rgba a = texel(img, ix, iy), b = texel(img, ix + 1, iy), c = texel(img, ix, iy + 1),
               d = texel(img, ix + 1, iy + 1);
    auto lerp2 = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - tx) + pb * tx) * (1 - ty) + (pc * (1 - tx) + pd * tx) * ty;
    };
    return {lerp2(a.r, b.r, c.r, d.r), lerp2(a.g, b.g, c.g, d.g), lerp2(a.b, b.b, c.b, d.b), lerp2(a.a, b.a, c.a, d.a)};
}

std::uint32_t pack(float r, float g, float b, float a) {
    // Adding 0.5 before the cut rounds to nearest: 127.6 becomes 128. The clamp stops a channel
    // from spilling into the next one's bits.
    auto q = [](float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    return q(a) << 24 | q(r) << 16 | q(g) << 8 | q(b);
}

// Source over, both premultiplied.
std::uint32_t over(std::uint32_t dst, const Rgba& src) {
    const float keep = 1 - src.a / 255.0f;
    const float a = static_cast<float>(dst >> 24), r = static_cast<float>((dst >> 16) & 0xff),
                g = static_cast<float>((dst >> 8) & 0xff), b = static_cast<float>(dst & 0xff);
    return pack(src.r + r * keep, src.g + g * keep, src.b + b * keep, src.a + a * keep);
}

// Holds one mesh's samples, which start out transparent. Keeping them apart from the target lets
// neighbouring triangles fill a shared pixel sample by sample before it is blended once.
class Rasterizer {
public:
    Rasterizer(RasterTarget target, const Image* texture)
        : target_(target), texture_(texture),
          samples_(static_cast<std::size_t>(target.width) * target.height * samples.size(), 0) {}

    void triangle(Vertex v0, Vertex v1, Vertex v2) {
        float area = edge(v0, v1, v2.x, v2.y);
        // A triangle without area covers nothing, and shade() divides by the area. The finite test
        // also drops vertices that are NaN or infinite.
        if (area == 0 || !std::isfinite(area)) return;
        // Swapping two vertices reverses the winding, so triangles of either winding are drawn and
        // the inside of every edge is the positive side.
        if (area < 0) {
            std::swap(v1, v2);
            area = -area;
        }
        // The bounding box is cut to the target, with x1 and y1 exclusive; a triangle wholly
        // outside leaves the loops empty.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
        const int x1 = std::min(target_.width, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
        const int y1 = std::min(target_.height, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
        // Edge i is the one opposite vertex i, the same pairing shade() uses for its weights.
        const bool own0 = owns_edge(v1, v2), own1 = owns_edge(v2, v0), own2 = owns_edge(v0, v1);
        auto inside = [](float w, bool own) { return w > 0 || (w == 0 && own); };
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                unsigned covered = 0;
                for (std::size_t s = 0; s < samples.size(); ++s) {
                    const float px = static_cast<float>(x) + samples[s][0], py = static_cast<float>(y) + samples[s][1];
                    if (inside(edge(v1, v2, px, py), own0) && inside(edge(v2, v0, px, py), own1) &&
                        inside(edge(v0, v1, px, py), own2)) {
                        covered |= 1u << s;
                    }
                }
                if (!covered) continue;
                // The colour is worked out once per pixel and given to each covered sample; only
                // coverage is tested four times.
                const Rgba c = shade(v0, v1, v2, area, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                std::uint32_t* px = &samples_[(static_cast<std::size_t>(y) * target_.width + x) * samples.size()];
                for (std::size_t s = 0; s < samples.size(); ++s)
                    if (covered & (1u << s)) px[s] = over(px[s], c);
            }
        }
    }

    // Averages each pixel's samples and paints the result over the target.
    void resolve() {
        for (int y = 0; y < target_.height; ++y) {
            for (int x = 0; x < target_.width; ++x) {
                const std::uint32_t* px = &samples_[(static_cast<std::size_t>(y) * target_.width + x) * samples.size()];
                Rgba sum;
                for (std::size_t s = 0; s < samples.size(); ++s) {
                    sum.a += static_cast<float>(px[s] >> 24);
                    sum.r += static_cast<float>((px[s] >> 16) & 0xff);
                    sum.g += static_cast<float>((px[s] >> 8) & 0xff);
                    sum.b += static_cast<float>(px[s] & 0xff);
                }
                // A pixel the mesh left empty is skipped, so the target keeps its exact value.
                if (sum.a == 0 && sum.r == 0 && sum.g == 0 && sum.b == 0) continue;
                const float n = static_cast<float>(samples.size());
                // The target's rows are stride pixels apart, while the sample buffer is packed by
                // width.
                std::uint32_t& dst = target_.pixels[static_cast<std::size_t>(y) * target_.stride + x];
                // Dividing by all four samples turns coverage into opacity: two samples of opaque
                // white sum to 510 per channel and give 127.5, half-transparent white.
                dst = over(dst, {sum.r / n, sum.g / n, sum.b / n, sum.a / n});
            }
        }
    }

private:
    // The colour at a pixel's centre; at the rim the centre may lie outside
    // the triangle, so the weights are held to it.
    Rgba shade(const Vertex& v0, const Vertex& v1, const Vertex& v2, float area, float px, float py) const {
        // Negative weights are cut to 0 and the rest scaled back to a sum of 1: -0.1, 0.5 and 0.6
        // become 0, 0.45 and 0.55. Without this, colours at the rim could leave the range of the
        // vertices.
        float l0 = std::max(0.0f, edge(v1, v2, px, py) / area);
        float l1 = std::max(0.0f, edge(v2, v0, px, py) / area);
        float l2 = std::max(0.0f, edge(v0, v1, px, py) / area);
        const float sum = l0 + l1 + l2;
        if (sum > 0) {
            l0 /= sum;
            l1 /= sum;
            l2 /= sum;
        }
        Rgba c{v0.color.r * l0 + v1.color.r * l1 + v2.color.r * l2, v0.color.g * l0 + v1.color.g * l1 + v2.color.g * l2,
               v0.color.b * l0 + v1.color.b * l1 + v2.color.b * l2, v0.color.a * l0 + v1.color.a * l1 + v2.color.a * l2};
        if (texture_ && texture_->width > 0 && texture_->height > 0) {
            const Rgba t = sample(*texture_, v0.u * l0 + v1.u * l1 + v2.u * l2, v0.v * l0 + v1.v * l1 + v2.v * l2);
            // Both factors run to 255, so one division restores the scale; a white vertex leaves
            // the texel as it is.
            c = {c.r * t.r / 255, c.g * t.g / 255, c.b * t.b / 255, c.a * t.a / 255};
        }
        return c;
    }

    RasterTarget target_;
    // Borrowed, and null when the mesh is drawn with its vertex colours alone.
    const Image* texture_;
    // Four consecutive entries per pixel, row by row.
    std::vector<std::uint32_t> samples_;
};

}  // namespace

void rasterize_mesh(const MeshShape& mesh, const PixelMap& map, const Image* texture, RasterTarget target) {
    // Tested before the rasterizer is built, because a negative size would turn into a huge buffer
    // length.
    if (target.width <= 0 || target.height <= 0) return;
    Rasterizer raster(target, mesh.texture.value != 0 ? texture : nullptr);
    auto vertex = [&](std::uint32_t i) {
        Vertex v;
        const Vec2 p = mesh.positions[i];
        v.x = p.x * map.sx + map.dx;
        v.y = p.y * map.sy + map.dy;
        // A vertex without a colour is white, so a texture shows unchanged there. Colours are
        // taken as already premultiplied.
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::rgb(255, 255, 255);
        v.color = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
        if (i < mesh.uvs.size()) {
            v.u = mesh.uvs[i].x;
            v.v = mesh.uvs[i].y;
        }
        return v;
    };
    const std::size_t n = mesh.positions.size();
    // One or two indices left over at the end are ignored. Later triangles are blended over
    // earlier ones.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;  // a bad index draws nothing rather than reading past the end
        raster.triangle(vertex(a), vertex(b), vertex(c));
    }
    raster.resolve();
}

}  // namespace ui_toolkit::qt
