/*
 * Derives widget ids from record ids and draws a framed box whose height follows its content.
 */
#include "dialog_box.hpp"

#include <algorithm>

namespace vorlinth_desktop::dialogs {

ui_toolkit::Id salted_with(ui_toolkit::Id base, const vorlinth_domain::Uuid& id) {
    // The length is passed explicitly, so a zero byte inside the id does not cut the salt short.
    return base.with(std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));
}

ui_toolkit::Id salted_id(std::string_view name, const vorlinth_domain::Uuid& id) {
    return salted_with(ui_toolkit::Id::from(name), id);
}

ui_toolkit::Rect framed_box(ui_toolkit::Ui& ui, std::string_view id, const BoxLook& look,
                            const std::function<void(ui_toolkit::Ui&)>& body) {
    auto painter = ui.painter();
    // Keeps a place in the paint order before the content is drawn; the frame's size is known only
    // afterwards, and painting it then would cover the content.
    const std::size_t slot = painter.reserve();
    const ui_toolkit::Rect avail = ui.available();
    // Each side stays at least 1 point long: a region 20 wide with margins of 12 gives an inner
    // width of 1, not -4.
    const ui_toolkit::Rect inner{{avail.min.x + look.margin_x, avail.min.y + look.margin_y},
                                 {std::max(avail.min.x + look.margin_x + 1, avail.max.x - look.margin_x),
                                  std::max(avail.min.y + look.margin_y + 1, avail.max.y - look.margin_y)}};
    const ui_toolkit::Rect used = ui.child(inner, ui.make_id(id), body);
    const float height = std::max(used.height(), 0.0f) + 2 * look.margin_y;
    const ui_toolkit::Rect frame = ui.allocate({avail.width(), height});
    painter.replace(
        slot,
        ui_toolkit::RectShape{
            .rect = frame, .radius = look.radius, .fill = look.fill, .stroke = {.width = 1, .color = look.stroke}});
    return frame;
}

}  // namespace vorlinth_desktop::dialogs
