/*
 * Checks which graphics adapter is chosen from a list, and the error when none can present. The
 * choice comes back as an index into the given list, or as an error holding a message in the UI
 * language.
 */
#include "vorlinth_desktop/start/graphics_adapter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using B = GraphicsBackend;
using D = GraphicsDevice;

TEST(DesktopGraphicsAdapter, BackEndRanksBeforeDeviceAndTheFirstOfEqualRankWins) {
    struct Case {
        const char* what;
        std::vector<GraphicsAdapter> adapters;
        std::size_t chosen;
    };
    // `chosen` is the expected index. A fourth value of false marks an adapter that cannot
    // present. In the Metal row the discrete GPU at index 0 loses to the virtual one on Gl at
    // index 1, because device kinds are compared only within one back-end.
    const std::vector<Case> cases = {
        {"integrated Dx12 beats discrete Vulkan",
         {{"nv", B::Vulkan, D::DiscreteGpu}, {"intel", B::Dx12, D::IntegratedGpu}},
         1},
        {"hardware Gl beats the software Dx12 device",
         {{"warp", B::Dx12, D::Cpu}, {"mesa", B::Gl, D::IntegratedGpu}},
         1},
        {"software Dx12 beats software Vulkan", {{"llvmpipe", B::Vulkan, D::Cpu}, {"warp", B::Dx12, D::Cpu}}, 1},
        {"equal rank: the first listed", {{"a", B::Vulkan, D::DiscreteGpu}, {"b", B::Vulkan, D::DiscreteGpu}}, 0},
        {"device rank decides within a back-end",
         {{"virt", B::Vulkan, D::VirtualGpu}, {"other", B::Vulkan, D::Other}, {"igpu", B::Vulkan, D::IntegratedGpu}},
         2},
        {"Metal ranks after Gl", {{"m", B::Metal, D::DiscreteGpu}, {"g", B::Gl, D::VirtualGpu}}, 1},
        {"an adapter that cannot present is skipped",
         {{"dx", B::Dx12, D::DiscreteGpu, false}, {"vk", B::Vulkan, D::Cpu}},
         1},
    };
    for (const Case& c : cases) {
        const auto chosen = choose_graphics_adapter(c.adapters);
        // Ends the test on an error, since the next line dereferences the result.
        ASSERT_TRUE(chosen) << c.what;
        EXPECT_EQ(*chosen, c.chosen) << c.what;
    }
}

TEST(DesktopGraphicsAdapter, NoUsableAdapterNamesEveryOneFound) {
    // The message expected below is Korean, so the language is set before the choice builds it.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    const std::vector<GraphicsAdapter> adapters = {{"Radeon", B::Vulkan, D::DiscreteGpu, false},
                                                   {"WARP", B::Dx12, D::Cpu, false}};
    const auto chosen = choose_graphics_adapter(adapters);
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error(),
              "창에 그릴 수 있는 그래픽 장치가 없습니다. 찾은 장치: Radeon (Vulkan, DiscreteGpu), WARP (Dx12, Cpu)");
    // An empty list gives an error too, not index 0.
    EXPECT_FALSE(choose_graphics_adapter({}));
}

}  // namespace
}  // namespace vorlinth_desktop
