#include "vorlinth_desktop/hosts/hosts_header.hpp"

#include <string>

#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void hosts_title_block(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const auto language = vorlinth_i18n::current_language();
    const float spacing = ui.spacing();
    ui.set_spacing(2);
    ui_toolkit::TextFormat title = hosts_strong_font(ui, 17);
    title.color = palette.text;
    auto heading = ui.layout(ui_toolkit::TextJob::simple(std::string(vorlinth_i18n::translate(language, "호스트")), title));
    auto painter = ui.painter();
    const ui_toolkit::Rect heading_rect = ui.allocate(heading->size);
    painter.text(heading_rect.min, heading);
    auto note = ui.layout(ui_toolkit::TextJob::simple(
        std::string(vorlinth_i18n::translate(language, "저장한 호스트에 연결하거나 새 세션을 시작하세요")),
        {.size = 12, .color = palette.text_muted}));
    const ui_toolkit::Rect note_rect = ui.allocate(note->size);
    painter.text(note_rect.min, note);
    ui.set_spacing(spacing);
}

void group_header_title(ui_toolkit::Ui& ui, const vorlinth_domain::Group& group, const kestrune_ui_kit::Palette& palette,
                        std::size_t host_count) {
    const float spacing = ui.spacing();
    ui.set_spacing(8);
    ui_toolkit::TextFormat name_font = hosts_strong_font(ui, 13);
    name_font.color = palette.text;
    auto painter = ui.painter();
    auto name = ui.layout(ui_toolkit::TextJob::simple(group.name, name_font));
    painter.text(ui.allocate(name->size).min, name);
    auto count = ui.layout(ui_toolkit::TextJob::simple(
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개", host_count),
        {.size = 12, .color = palette.text_faint}));
    painter.text(ui.allocate(count->size).min, count);
    ui.set_spacing(spacing);
}

}  // namespace vorlinth_desktop
