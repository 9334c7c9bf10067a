#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The app's own head of its form dialogs: title, subtitle on the same line,
// a close button at the right and a hairline under it.
struct FormModalHeader {
    std::string title{};
    std::string subtitle{};
    std::string close_hint{};  // already translated
    ui_toolkit::Color title_color{};
    ui_toolkit::Color subtitle_color{};
    ui_toolkit::Color line_color{};
};

// The header's colours from a palette: text, faint text, separator.
FormModalHeader form_modal_header_style(const kestrune_ui_kit::Palette& palette, std::string title,
                                        std::string subtitle, std::string close_hint);

// Draws the header inside `head`; true when the user asked to close this
// frame (a click, or the primary button released over the close button even
// when the press began elsewhere).
bool form_modal_header(ui_toolkit::Ui& ui, ui_toolkit::Rect head, const FormModalHeader& header);

// Whether the primary pointer button went up in this frame.
bool primary_released(ui_toolkit::Ui& ui);

// The ten form dialogs that share one look.
enum class AppModal : std::uint8_t {
    QuickConnect,
    ConnectionPassword,
    NewHost,
    NewGroup,
    NewForward,
    NewSnippet,
    ImportKnown,
    NewIdentity,
    IdentityRename,
    // The path typed where no file dialog can be shown.
    TypedPath,
};

// "quick-connect-modal", "connection-password", …
std::string_view app_modal_id(AppModal modal);
// 640 for quick connect and the host dialog, 480 for the typed path (a
// path reads as one line), 400 for the others.
float app_modal_width(AppModal modal);
// The kit's distances, with 4 points between head and body for the host
// dialog.
kestrune_ui_kit::dialog::DialogStyle app_modal_style(AppModal modal);

// What an app modal returns for the frame: the footer button activated (by
// click, or Enter for the default one) and whether the user dismissed it
// (Esc or the header's close button).
struct AppModalResponse {
    std::optional<std::size_t> chosen{};
    bool dismissed = false;
    ui_toolkit::Rect body_rect = kestrune_ui_kit::dialog::no_rect;
};

// The dialog options of one frame: the app's header, the footer buttons,
// the width and, for quick connect and the host dialog, Enter off while a
// pop-up of the body is open.
kestrune_ui_kit::dialog::DialogOptions app_modal_options(
    ui_toolkit::Ui& ui, AppModal modal, std::string title, std::string subtitle,
    std::span<const kestrune_ui_kit::dialog::DialogButton> buttons);

// One frame of an app form dialog; call it every frame while it is open.
AppModalResponse app_modal(ui_toolkit::Ui& ui, AppModal modal, std::string title, std::string subtitle,
                           std::span<const kestrune_ui_kit::dialog::DialogButton> buttons,
                           const kestrune_ui_kit::dialog::Body& body);

}  // namespace vorlinth_app_widgets
