#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The rule by which a GPU renderer picks its graphics adapter: native
// back-ends before portable ones, hardware before software. (The Qt raster
// painter this program draws with on Linux has no adapters to choose from.)
namespace vorlinth_desktop {

enum class GraphicsBackend : std::uint8_t { Dx12, Vulkan, Gl, Metal, Noop, BrowserWebGpu };
enum class GraphicsDevice : std::uint8_t { DiscreteGpu, IntegratedGpu, VirtualGpu, Other, Cpu };

std::string_view backend_name(GraphicsBackend backend);
std::string_view device_name(GraphicsDevice device);

struct GraphicsAdapter {
    std::string name;
    GraphicsBackend backend = GraphicsBackend::Vulkan;
    GraphicsDevice device = GraphicsDevice::Other;
    bool presents_to_surface = true;  // can draw to the window's surface
};

// (back-end rank, device rank): smaller is better, compared in that order.
std::pair<int, int> adapter_rank(GraphicsBackend backend, GraphicsDevice device);

// The index of the best adapter that can draw to the window (the first of
// equal rank), or the translated text naming every adapter found.
std::expected<std::size_t, std::string> choose_graphics_adapter(std::span<const GraphicsAdapter> adapters);

}  // namespace vorlinth_desktop
