#include "vorlinth_desktop/shell/shell_callbacks.hpp"

#include <utility>

#include "vorlinth_app_widgets/ui_closures.hpp"

namespace vorlinth_desktop {

kestrune_ui_kit::Icon shell_kit_icon(ShellIcon icon) {
    using kestrune_ui_kit::Icon;
    switch (icon) {
        case ShellIcon::Close:
            return Icon::Close;
        case ShellIcon::Rename:
            return Icon::Rename;
        case ShellIcon::Paste:
            return Icon::Paste;
        case ShellIcon::Warning:
            return Icon::Warning;
        case ShellIcon::Bell:
            return Icon::Bell;
        case ShellIcon::Refresh:
            return Icon::Refresh;
    }
    return Icon::Close;
}

kestrune_ui_kit::IconCallback shell_icon_painter(ui_toolkit::Context& ctx, ShellIcon icon) {
    return kestrune_ui_kit::icon_callback(ctx, shell_kit_icon(icon));
}

kestrune_ui_kit::IconCallback app_icon_painter(ui_toolkit::Context& ctx, vorlinth_app_widgets::AppIcon icon) {
    return vorlinth_app_widgets::paint_menu_icon(ctx, icon);
}

float measure_galley_width(ui_toolkit::Context& ctx, std::string text, const ui_toolkit::TextFormat& font) {
    if (text.empty()) return 0;
    return ctx.text().layout(ui_toolkit::TextJob::simple(std::move(text), font))->size.x;
}

}  // namespace vorlinth_desktop
