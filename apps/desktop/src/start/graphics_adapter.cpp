#include "vorlinth_desktop/start/graphics_adapter.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

std::string_view backend_name(GraphicsBackend backend) {
    static constexpr std::array<std::string_view, 6> names{"Dx12", "Vulkan", "Gl", "Metal", "Noop", "BrowserWebGpu"};
    return names[static_cast<std::size_t>(backend)];
}

std::string_view device_name(GraphicsDevice device) {
    static constexpr std::array<std::string_view, 5> names{"DiscreteGpu", "IntegratedGpu", "VirtualGpu", "Other",
                                                           "Cpu"};
    return names[static_cast<std::size_t>(device)];
}

std::pair<int, int> adapter_rank(GraphicsBackend backend, GraphicsDevice device) {
    const bool software = device == GraphicsDevice::Cpu;
    int backend_rank = 0;
    switch (backend) {
        case GraphicsBackend::Dx12:
            backend_rank = software ? 3 : 0;
            break;
        case GraphicsBackend::Vulkan:
            backend_rank = software ? 5 : 1;
            break;
        case GraphicsBackend::Gl:
            backend_rank = software ? 5 : 2;
            break;
        case GraphicsBackend::Metal:
        case GraphicsBackend::Noop:
        case GraphicsBackend::BrowserWebGpu:
            backend_rank = software ? 5 : 4;
            break;
    }
    return {backend_rank, static_cast<int>(device)};
}

std::expected<std::size_t, std::string> choose_graphics_adapter(std::span<const GraphicsAdapter> adapters) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        if (!adapters[i].presents_to_surface) continue;
        const auto rank = adapter_rank(adapters[i].backend, adapters[i].device);
        if (!best || rank < adapter_rank(adapters[*best].backend, adapters[*best].device)) best = i;
    }
    if (best) return *best;
    std::string text(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                              "창에 그릴 수 있는 그래픽 장치가 없습니다. 찾은 장치: "));
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        if (i > 0) text += ", ";
        text += fmt::format("{} ({}, {})", adapters[i].name, backend_name(adapters[i].backend),
                            device_name(adapters[i].device));
    }
    return std::unexpected(std::move(text));
}

}  // namespace vorlinth_desktop
