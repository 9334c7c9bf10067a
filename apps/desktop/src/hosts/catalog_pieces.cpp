#include "vorlinth_desktop/hosts/catalog_pieces.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/shell/shell_closures.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kCatalogCardRadius = 8;

struct CatalogPointerMark {
    std::uint64_t frame = 0;
    bool down = false;
};

ui_toolkit::TextFormat hosts_strong_font_in(ui_toolkit::Ui& ui, float size, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format = hosts_strong_font(ui, size);
    format.color = color;
    return format;
}

}  // namespace

bool catalog_primary_down(ui_toolkit::Ui& ui) {
    auto& mark = ui.memory().get_or_default<CatalogPointerMark>(ui_toolkit::Id::from("catalog-primary-down"));
    if (mark.frame == ui.frame() + 1) return mark.down;
    for (const auto& event : ui.input().events()) {
        if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
            button && button->button == ui_toolkit::PointerButton::Primary)
            mark.down = button->pressed;
    }
    mark.frame = ui.frame() + 1;
    return mark.down;
}

float catalog_ghost_title_width(float card_width) {
    return std::max(card_width - 54, 0.0f);
}

float catalog_ghost_inset(float ghost_height, float item_height) {
    return std::clamp((ghost_height - item_height) / 2, 0.0f, 14.0f);
}

void draw_catalog_drag_ghost(ui_toolkit::Ui& ui) {
    const auto outline = vorlinth_app_widgets::get_catalog_drag_outline(ui.ctx());
    const auto pointer = ui.input().pointer();
    if (!outline || !pointer || !catalog_primary_down(ui)) return;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.painter().rect(outline->card, kCatalogCardRadius, ui_toolkit::Color::transparent(),
                      {.width = 2, .color = palette.accent});
    const ui_toolkit::Vec2 top_left{pointer->x - outline->grab_offset.x, pointer->y - outline->grab_offset.y};
    const ui_toolkit::Rect ghost{top_left, {top_left.x + outline->card.width(), top_left.y + outline->card.height()}};
    const ui_toolkit::AreaOptions options{.id = ui_toolkit::Id::from("catalog-drag-ghost"),
                                          .order = ui_toolkit::Order::Foreground,
                                          .fixed_pos = ghost.min,
                                          .size = ghost.size(),
                                          .interactable = false};
    ui.area(options, [&](ui_toolkit::Ui& layer) {
        auto painter = layer.painter();
        painter.rect(ghost, kCatalogCardRadius, palette.bg_surface.faded(0.92f), {.width = 2, .color = palette.accent});
        const float icon_top = ghost.min.y + catalog_ghost_inset(ghost.height(), 18);
        const ui_toolkit::Rect icon{{ghost.min.x + 12, icon_top}, {ghost.min.x + 30, icon_top + 18}};
        vorlinth_app_widgets::paint_app_icon(layer.ctx(), painter, icon, outline->icon, palette.accent);
        ui_toolkit::TextJob job =
            ui_toolkit::TextJob::simple(outline->title, hosts_strong_font_in(layer, 13, palette.text));
        job.wrap_width = catalog_ghost_title_width(ghost.width());
        job.max_rows = 1;
        job.wrap = false;
        const auto title = layer.layout(job);
        painter.text({ghost.min.x + 40, ghost.min.y + catalog_ghost_inset(ghost.height(), title->size.y)}, title);
        layer.mark_used(ghost);
    });
}

float storage_notice_width(float area_width) {
    return std::clamp(area_width - 48, 120.0f, 520.0f);
}

void storage_unwritable_notice(ui_toolkit::Ui& ui, std::string_view detail) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect area = ui.max_rect();
    const float width = storage_notice_width(area.width());
    const ui_toolkit::TextFormat detail_font{
        .family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted};
    ui_toolkit::TextJob detail_job = ui_toolkit::TextJob::simple(std::string(detail), detail_font);
    detail_job.wrap_width = width - 26;
    const float box_height = ui.layout(detail_job)->size.y + 18;
    const float top = area.center().y - (70 + box_height) / 2;
    const float cx = area.center().x;

    auto painter = ui.painter();
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{cx - 15, top}, {cx + 15, top + 30}},
                                kestrune_ui_kit::Icon::Warning, palette.warning);
    auto title = ui.layout(ui_toolkit::TextJob::simple(
        std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "저장소를 쓸 수 없음")),
        hosts_strong_font_in(ui, 13, palette.text)));
    painter.text({cx - title->size.x / 2, top + 30 + 10}, title);

    const ui_toolkit::Rect box{{cx - width / 2, top + 70}, {cx + width / 2, top + 70 + box_height}};
    painter.rect(box, kCatalogCardRadius, palette.bg_inset, {.width = 1, .color = palette.border});
    const ui_toolkit::Rect inner{{box.min.x + 13, box.min.y + 9}, {box.max.x - 13, box.max.y - 9}};
    const std::string text(detail);
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    ui.child(inner, ui.make_id("storage-notice-detail"),
             detail_text_field(text, detail_font, theme, palette.text_muted));
    ui.mark_used(area);
}

std::expected<void, std::string> send_serial_input(
    const std::optional<vorlinth_sessions::QueueSender<vorlinth_sessions::InputChunk>>& input, std::string_view bytes) {
    if (!input || input->is_closed())
        return std::unexpected(
            std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "시리얼 세션이 닫혔습니다")));
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    auto queued =
        vorlinth_sessions::queue_session_input(*input, vorlinth_sessions::InputChunk(data, data + bytes.size()));
    if (!queued) return std::unexpected(queued.error().message());
    return {};
}

}  // namespace vorlinth_desktop
