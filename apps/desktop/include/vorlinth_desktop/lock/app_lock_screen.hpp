#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/ui.hpp"

// What a locked window shows instead of its contents: the saver face (a
// scene with a short banner) or the prompt face (a centred card to unlock,
// to reset a forgotten password, to read the lock again or to quit). The
// prompt never checks a password itself: it submits requests and shows what
// the controller reports.
namespace vorlinth_desktop {

class DesktopApp;
struct AppLockController;

// Where the prompt card's parts go in a window `window_width` wide; every
// y is relative to the card's top edge.
struct LockCardGeometry {
    float content_width = 0;  // W: window width - 80, clamped to 80..320
    float card_width = 0;     // W + 48
    float card_height = 0;
    float first_field_top = 132;
    float confirm_field_top = 0;  // reset form only
    float error_top = 0;          // with an error only
    float main_button_top = 0;
    float second_button_top = 0;
    float bottom_row_top = 0;
};
// `error_height`: the laid-out error text's height (at least 17 counts), or
// none without an error.
LockCardGeometry lock_card_geometry(float window_width, bool reset_form, std::optional<float> error_height);

// The new password holds 8 to 128 characters, none a control character
// (below U+0020, or U+007F to U+009F), and the confirmation equals it byte
// for byte.
bool reset_passwords_match(std::string_view new_password, std::string_view confirmation);

// A compact button's width: the text's width plus 44, rounded up.
float lock_button_width(ui_toolkit::Ui& ui, std::string_view text);

// The mark before a lock screen button's text; `Spinner` is a 14-point one.
enum class LockButtonIcon : std::uint8_t { Lock, Spinner, Refresh, Close };
// A button in the kit's colours of `kind` (the screen uses primary and
// borderless ones).
ui_toolkit::Response lock_screen_button(ui_toolkit::Ui& ui, ui_toolkit::Rect rect,
                                        const kestrune_ui_kit::Palette& palette, kestrune_ui_kit::ButtonKind kind,
                                        LockButtonIcon icon, std::string_view text, bool enabled);

// The card's brand as every other screen shows it: the square logo and the
// wordmark "VORLINTH" ("VORLI" in the text colour, "NTH" in the accent),
// centred on `centre`.
void draw_lock_brand(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette,
                     ui_toolkit::Vec2 centre);

// The prompt face; over the saver's scene in the built-in dark palette.
void draw_lock_screen(DesktopApp& app, ui_toolkit::Ui& ui, bool with_scene);
// The saver face: the scene with the banner and the work line.
void draw_locked_banner(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
