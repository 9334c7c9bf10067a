/*
 * Records the layers shown during a frame and answers stacking questions about them. Entries
 * gather in `current_` as layers are shown; `end_frame` turns them into `last_`, which hit testing
 * and modal blocking read, so those answers describe the last finished frame while `paint_order`
 * follows the one being built. A pass that is to be laid out again ends in `keep_pass_sizes`
 * instead, which leaves `last_` alone.
 */
#include "ui_toolkit/layers.hpp"

#include <algorithm>

namespace ui_toolkit {

void LayerStack::show(LayerId layer, Rect rect, bool interactable, bool modal) {
    for (Entry& e : current_) {
        if (e.layer == layer) {
            // A layer shown again in the same frame grows to cover both rects and keeps the flags
            // of its first call.
            e.rect = e.rect.union_with(rect);
            return;
        }
    }
    // Only a layer without a rank gets one, so showing it every frame does not bring it to the
    // front.
    if (!raised_.contains(layer.id)) raised_[layer.id] = ++raise_counter_;
    current_.push_back({layer, rect, interactable, modal});
}

void LayerStack::set_sublayer(LayerId parent, LayerId child) {
    sublayer_parent_[child.id] = parent;
}

void LayerStack::raise(LayerId layer) {
    raised_[layer.id] = ++raise_counter_;
}

std::vector<LayerId> LayerStack::sorted(const std::vector<Entry>& entries) const {
    std::vector<LayerId> roots;
    for (const Entry& e : entries) {
        if (!sublayer_parent_.contains(e.layer.id)) roots.push_back(e.layer);
    }
    auto rank = [this](const LayerId& l) {
        auto it = raised_.find(l.id);
        return it == raised_.end() ? 0 : it->second;
    };
    std::stable_sort(roots.begin(), roots.end(), [&](const LayerId& a, const LayerId& b) {
        // A raise counts only among layers of equal order: order 1 with rank 9 still sorts below
        // order 2 with rank 3.
        if (a.order != b.order) return a.order < b.order;
        return rank(a) < rank(b);
    });
    // Each sublayer follows its parent (and the parent's earlier sublayers).
    std::vector<LayerId> out;
    auto append = [&](auto&& self, const LayerId& parent) -> void {
        out.push_back(parent);
        for (const Entry& e : entries) {
            auto it = sublayer_parent_.find(e.layer.id);
            if (it != sublayer_parent_.end() && it->second == parent) self(self, e.layer);
        }
    };
    for (const LayerId& root : roots)
        append(append, root);
    return out;
}

std::vector<LayerId> LayerStack::paint_order() const {
    return sorted(current_);
}

std::optional<Rect> LayerStack::last_rect(Id area) const {
    // Sizes from an earlier pass of this frame are newer than those of the last frame, so they
    // win.
    for (const Entry& e : measured_) {
        if (e.layer.id == area) return e.rect;
    }
    for (const Entry& e : last_) {
        if (e.layer.id == area) return e.rect;
    }
    return std::nullopt;
}

std::optional<LayerId> LayerStack::top_layer_at(Vec2 pos) const {
    std::vector<LayerId> order = sorted(last_);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // Always finds an entry, as `order` was built from `last_`.
        auto e = std::find_if(last_.begin(), last_.end(), [&](const Entry& x) { return x.layer == *it; });
        if (e->modal) return e->layer;  // nothing below a modal surface is reachable
        if (e->interactable && e->rect.contains(pos)) return e->layer;
    }
    return std::nullopt;
}

bool LayerStack::blocked(LayerId layer) const {
    std::vector<LayerId> order = sorted(last_);
    auto modal = std::find_if(order.rbegin(), order.rend(), [&](const LayerId& l) {
        return std::find_if(last_.begin(), last_.end(), [&](const Entry& e) { return e.layer == l && e.modal; }) !=
               last_.end();
    });
    if (modal == order.rend() || *modal == layer) return false;
    auto self = std::find(order.begin(), order.end(), layer);
    // A layer that is new in this frame goes on top of its order.
    if (self == order.end()) return layer.order < modal->order;
    // `base()` points one past the modal layer, hence the step back. With order A, M, B and M
    // modal, A is blocked and B is not.
    return self < modal.base() - 1;
}

void LayerStack::end_frame() {
    last_ = std::move(current_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    current_.clear();
    measured_.clear();
    // Areas not shown any more keep no raise rank or parent: ids of passing
    // popups and tooltips would otherwise pile up.
    auto shown = [this](Id id) {
        return std::any_of(last_.begin(), last_.end(), [&](const Entry& e) { return e.layer.id == id; });
    };
    std::erase_if(raised_, [&](const auto& e) { return !shown(e.first); });
    std::erase_if(sublayer_parent_, [&](const auto& e) { return !shown(e.first); });
}

void LayerStack::keep_pass_sizes() {
    for (const Entry& e : current_) {
        auto it = std::find_if(measured_.begin(), measured_.end(), [&](const Entry& x) { return x.layer == e.layer; });
        if (it == measured_.end()) {
            measured_.push_back(e);
        } else {
            *it = e;
        }
    }
    current_.clear();
}

}  // namespace ui_toolkit
