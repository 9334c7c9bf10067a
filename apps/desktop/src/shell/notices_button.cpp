#include "vorlinth_desktop/shell/notices_button.hpp"

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

std::string notices_hover_text(std::size_t unread) {
    const auto language = vorlinth_i18n::current_language();
    if (unread > 0) return vorlinth_i18n::translate_fmt(language, "공지사항 (안 읽음 {0}건)", unread);
    return std::string(vorlinth_i18n::translate(language, "공지사항"));
}

ui_toolkit::Response notices_button(ui_toolkit::Ui& ui, std::size_t unread, bool highlight, ui_toolkit::Color outline) {
    const ui_toolkit::Response r = vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Bell,
                                                                         notices_hover_text(unread), true, 34, false);
    if (unread > 0) {
        const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
        auto painter = ui.painter();
        kestrune_ui_kit::paint_unread_badge(ui.ctx(), painter, r.rect, highlight ? palette.danger : palette.accent,
                                            outline);
    }
    return r;
}

}  // namespace vorlinth_desktop
