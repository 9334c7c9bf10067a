// A run of image copies large enough to be shared among the painting
// threads by stripes of rows leaves the bytes of the copies blended one
// after the other, whatever of it lies off the target: a copy past the last
// row, one above the first row, one beside the target, one whose clip
// leaves nothing of it (a copy that paints nothing, below the last row, was
// counted in a stripe past the table of stripes: at 4 pixels a point the
// program wrote past it and crashed).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qt/painting_threads.hpp"
#include "qt/pixel_blend.hpp"

namespace ui_toolkit::qt {
namespace copy_runs_test {

TEST(UiToolkitCopyRuns, ARunSharedByStripesLeavesTheBytesOfOneCopyAfterAnother) {
    // 100 rows: the last stripe of 16 is short.
    constexpr int kWidth = 300, kHeight = 100;
    const std::vector<std::uint32_t> cell(8 * 8, 0x80204060u);
    // Past the threads' share by its own size, mostly off the target.
    const std::vector<std::uint32_t> large(600 * 500, 0x40102030u);
    const PixelSource small{cell.data(), 8, 8, 8};
    const PixelSource big{large.data(), 600, 500, 600};
    const PixelBounds all{0, 0, kWidth, kHeight};
    std::vector<ImageCopy> copies;
    for (int i = 0; i < 40; ++i)
        copies.push_back({small, (i * 37) % (kWidth - 8), (i * 23) % (kHeight - 8), all});
    copies.push_back({big, -150, -200, all});
    copies.push_back({small, 40, kHeight + 37, all});          // below the last row, not on a stripe's edge
    copies.push_back({small, 40, kHeight + 333, all});         // far below
    copies.push_back({small, 60, -45, all});                   // above the first row
    copies.push_back({small, kWidth + 5, 30, all});            // beside the target
    copies.push_back({small, kWidth + 5, kHeight + 37, all});  // beside it and below
    copies.push_back({small, 70, 50, {0, 0, kWidth, 20}});     // its clip leaves none of it
    copies.push_back({small, 70, kHeight + 45, {0, 0, 60, kHeight + 90}});  // below, its clip beside it
    ASSERT_GE(600L * 500, kCopyPixelsForThreads);

    const auto fresh = [] {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        return pixels;
    };
    std::vector<std::uint32_t> shared = fresh(), one_by_one = fresh();
    blend_image_copies({shared.data(), kWidth, kHeight, kWidth}, copies);
    for (const ImageCopy& c : copies)
        blend_image_over({one_by_one.data(), kWidth, kHeight, kWidth}, c.clip, c.x, c.y, c.src);
    EXPECT_TRUE(shared == one_by_one) << "with " << painting_threads() << " painting threads";
}

}  // namespace copy_runs_test
}  // namespace ui_toolkit::qt
