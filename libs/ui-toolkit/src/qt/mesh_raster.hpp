#pragma once

#include <cstdint>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/shapes.hpp"

namespace ui_toolkit::qt {

// Maps a layer's points to the pixels of a raster target.
struct PixelMap {
    float sx = 1, sy = 1;
    float dx = 0, dy = 0;
};

// Premultiplied ARGB pixels (0xAARRGGBB), rows `stride` pixels apart.
struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Draws the mesh's triangles as a graphics card does: colours (and texture
// coordinates) blended across each triangle from its vertices, every pixel
// sampled four times so edges are smooth, and a sample on the edge two
// triangles share belonging to one of them only, so no seam shows where they
// meet. The target is painted over (source over).
void rasterize_mesh(const MeshShape& mesh, const PixelMap& map, const Image* texture, RasterTarget target);

}  // namespace ui_toolkit::qt
