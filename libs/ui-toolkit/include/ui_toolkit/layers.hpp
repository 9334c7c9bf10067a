#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"

namespace ui_toolkit {

// Orders paint bottom to top.
enum class Order : std::uint8_t { Background, Middle, Foreground, Tooltip, Debug };

struct LayerId {
    Order order = Order::Background;
    Id id{};
    bool operator==(const LayerId&) const = default;
};

// Layer order and the area rectangles of one window. Pointer hit tests use
// the rectangles of the last frame; this frame's are collected as the areas
// are laid out and become "last" at the end of the frame.
class LayerStack {
public:
    static LayerId background() { return {Order::Background, Id::from("background")}; }

    // Registers a layer shown in this frame, with its rectangle.
    void show(LayerId layer, Rect rect, bool interactable, bool modal);
    // Paints `child` right above `parent`, whatever their orders.
    void set_sublayer(LayerId parent, LayerId child);
    // Moves a layer to the top of its order.
    void raise(LayerId layer);

    std::optional<Rect> last_rect(Id area) const;
    // The top interactable layer under `pos` in the last frame.
    std::optional<LayerId> top_layer_at(Vec2 pos) const;
    // True when a modal layer of the last frame lies above `layer`.
    bool blocked(LayerId layer) const;
    // Layers of this frame from bottom to top.
    std::vector<LayerId> paint_order() const;
    void end_frame();
    // Throws this pass's layers away but keeps their rectangles, so the next
    // pass places areas from their measured sizes; pointer hit tests still
    // see the last frame's.
    void keep_pass_sizes();

private:
    struct Entry {
        LayerId layer{};
        Rect rect{};
        bool interactable = true;
        bool modal = false;
    };
    std::vector<LayerId> sorted(const std::vector<Entry>& entries) const;
    std::vector<Entry> last_{};
    std::vector<Entry> current_{};
    std::vector<Entry> measured_{};  // by a pass that was thrown away
    // Raise order within an order: higher is nearer the top.
    std::unordered_map<Id, std::uint64_t> raised_{};
    std::uint64_t raise_counter_ = 0;
    std::unordered_map<Id, LayerId> sublayer_parent_{};
};

}  // namespace ui_toolkit
