/*
 * Keeps menu bookkeeping in the context's memory between calls: the rectangles a layer reports
 * while it is measured, the nav items registered in each frame, and the layer whose first item
 * should be focused. A measurement runs as begin_fit, record_fit, end_fit, and the value begin_fit
 * returned must go back into end_fit. Submenu changes work on the Ui's stack of open popups
 * instead.
 */
#include <algorithm>

#include "kestrune_ui_kit/menus/menu.hpp"

namespace kestrune_ui_kit::menu {
namespace {

using ui_toolkit::Id;
using ui_toolkit::LayerId;
using ui_toolkit::Rect;

const Id nav_fit_collect_id = Id::from("kestrune_ui_kit::menu::fit_collect");
const Id nav_registry_id = Id::from("kestrune_ui_kit::menu::nav");
const Id nav_focus_first_id = Id::from("kestrune_ui_kit::menu::focus_first");

struct NavRegistry {
    std::optional<std::uint64_t> frame{};
    std::vector<NavItem> current{};
    std::vector<NavItem> previous{};
};

// Closes the popups stacked above `parent`.
void close_above(ui_toolkit::Ui& ui, Id parent) {
    // Nothing is closed when the parent is missing from the stack or is already its last entry.
    const auto& stack = ui.open_popups();
    const auto it = std::find(stack.begin(), stack.end(), parent);
    if (it != stack.end() && it + 1 != stack.end()) ui.close_popup(*(it + 1));
}

}  // namespace

std::optional<FitCollection> begin_fit(ui_toolkit::Context& ctx, LayerId layer) {
    // The collection in progress is handed to the caller, so a nested measurement starts empty and
    // end_fit can put the outer one back.
    auto saved = ctx.memory().take<FitCollection>(nav_fit_collect_id);
    ctx.memory().insert(nav_fit_collect_id, FitCollection{{}, layer});
    return saved;
}

void record_fit(ui_toolkit::Context& ctx, LayerId layer, Rect rect) {
    auto* open = ctx.memory().get<FitCollection>(nav_fit_collect_id);
    // Rectangles from other layers are dropped, as are those reported while no measurement is
    // open.
    if (open && open->owner == layer) open->rects.push_back(rect);
}

std::vector<Rect> end_fit(ui_toolkit::Context& ctx, std::optional<FitCollection> saved) {
    auto open = ctx.memory().take<FitCollection>(nav_fit_collect_id);
    if (saved) ctx.memory().insert(nav_fit_collect_id, std::move(*saved));
    return open ? std::move(open->rects) : std::vector<Rect>{};
}

Id last_fit_id() {
    return Id::from("kestrune_ui_kit::menu::last_fit");
}

bool register_nav_item(ui_toolkit::Context& ctx, std::uint64_t frame, const NavItem& entry) {
    auto& registry = ctx.memory().get_or_default<NavRegistry>(nav_registry_id);
    // The first item of a new frame moves the finished list to previous; later items of that frame
    // only append.
    if (registry.frame != frame) {
        registry.previous = std::exchange(registry.current, {});
        registry.frame = frame;
    }
    registry.current.push_back(entry);
    const auto* wanted = ctx.memory().get<LayerId>(nav_focus_first_id);
    if (!wanted || *wanted != entry.layer) return false;
    // The request is used up here, so a single item gets true for it.
    ctx.memory().remove<LayerId>(nav_focus_first_id);
    return true;
}

std::vector<NavItem> nav_items(ui_toolkit::Context& ctx, std::uint64_t frame) {
    const auto* registry = ctx.memory().get<NavRegistry>(nav_registry_id);
    if (!registry || !registry->frame) return {};
    // With frame 7 registered, asking for 7 gives previous because current is still filling, 8
    // gives current, and 9 gives nothing.
    if (*registry->frame == frame) return registry->previous;
    if (*registry->frame + 1 == frame) return registry->current;
    return {};
}

void set_focus_first(ui_toolkit::Context& ctx, LayerId layer) {
    ctx.memory().insert(nav_focus_first_id, layer);
}

void open_submenu_state(ui_toolkit::Ui& ui, Id parent, Id sub) {
    close_above(ui, parent);
    ui.open_child_popup(sub);
}

void close_submenu_state(ui_toolkit::Ui& ui, Id parent) {
    close_above(ui, parent);
}

}  // namespace kestrune_ui_kit::menu
