#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {

// A Korean UI text in the current language.
inline std::string dialog_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// An id salted with the 16 bytes of a record's id.
ui_toolkit::Id salted_id(std::string_view name, const vorlinth_domain::Uuid& id);
ui_toolkit::Id salted_with(ui_toolkit::Id base, const vorlinth_domain::Uuid& id);

struct BoxLook {
    ui_toolkit::Color fill{};
    ui_toolkit::Color stroke{};
    float margin_x = 12;
    float margin_y = 12;
    float radius = 6;
};

// A framed box over the region's available width, as high as what `body`
// draws inside its margins; the frame is painted under the content.
ui_toolkit::Rect framed_box(ui_toolkit::Ui& ui, std::string_view id, const BoxLook& look,
                            const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace vorlinth_desktop::dialogs
