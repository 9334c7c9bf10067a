/*
 * Builds the app lock page's rows for passwords, idle time, shortcut and work during a lock, and
 * takes the key for the shortcut. The two password rows share one field helper, and the two choice
 * rows share a combo box with a checked list that writes through the caller's reference. The
 * shortcut is handled in two places: one function draws the capture field and another takes the
 * pressed key, both working on the same shortcut, capture flag and error text in the app.
 */
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/settings/app_lock_rows.hpp"

#include <algorithm>
#include <functional>
#include <span>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/shortcut_capture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/workspace/workspace_commands.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::LockWorkPref;

constexpr float kLockIdleComboWidth = 120;
constexpr float kLockWorkComboWidth = 260;
constexpr float kLockComboHeight = 32;
// Height counted for one entry when a list's height is worked out before the list is drawn.
constexpr float kLockChoiceHeight = 22;

std::string lock_row_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Returns untranslated text; callers pass it through `lock_row_text`. Any value other than
// `Disconnect` reads as continuing.
std::string_view lock_work_label(LockWorkPref value) {
    return value == LockWorkPref::Disconnect ? "원격 연결 끊기" : "계속 진행 (권장)";
}

std::shared_ptr<const ui_toolkit::Galley> lock_combo_text(ui_toolkit::Ui& ui, std::string text, ui_toolkit::Color color,
                                                          float box_width) {
    // Room for the chevron at the right end.
    return vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, {.size = 12}, color, box_width - 40);
}

// A password field of the kit: masked with its eye toggle, 128 characters
// at most, the control area's width up to 260 points.
ui_toolkit::Response lock_password_field(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::string& text,
                                         std::string_view hint, std::string_view salt) {
    // The upper limit is applied first and the lower one last, so 40 wins in a very narrow area:
    // room of 500 gives 260, 180 gives 180, and 10 gives 40.
    const float width = std::max(40.0F, std::min(ui.available().width(), kLockPasswordFieldWidth));
    // The salt keeps the current and the new password's fields apart when both are on the page.
    // The id stays in a variable of its own because `field` is moved away before it is needed
    // again.
    const ui_toolkit::Id id = ui.make_id(salt);
    kestrune_ui_kit::TextField field{
        .text = text,
        .kind = kestrune_ui_kit::field_kind::Password{lock_row_text("비밀번호 표시"), lock_row_text("비밀번호 숨기기")},
        .id = id,
        .hint = std::string(hint),
        // 12 points: the longest hint ("New password (leave empty to keep)")
        // fits the 260-point field whole.
        .font = ui_toolkit::TextFormat{.size = 12},
        .max_chars = kLockPasswordMaxChars,
        .width_mode = kestrune_ui_kit::WidthMode::Exact,
        .width = width,
        // A disabled page hides the eye too.
        .enabled = ui.enabled()};
    auto response = kestrune_ui_kit::field::text_edit(ui, std::move(field), kit_rows::widget_theme_of(colors)).response;
    // Disabling the field stops input; this also marks it as disabled for accessibility.
    if (!ui.enabled()) ui.mark_access_disabled(id);
    return response;
}

// A list of the offered values, the current one checked; true when another
// one was chosen.
template <class Value, class Label>
bool lock_row_choices(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::span<const Value> offered,
                      Value& value, const Label& label) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kit_rows::widget_theme_of(colors);
    bool chosen = false;
    for (const Value& entry : offered) {
        // A click on the entry already checked is not a change, so it leaves the value alone and
        // the result false.
        const bool selected = entry == value;
        if (kestrune_ui_kit::menu::choice_item(ui, theme, label(entry), nullptr, selected).clicked && !selected) {
            // The value changes inside the loop, so entries drawn after this one are already
            // compared with the new choice. A value that is not among those offered leaves the
            // whole list unchecked until one is picked.
            value = entry;
            chosen = true;
        }
    }
    return chosen;
}

// A combo box of a row's control area showing `shown`, with `entries` rows in
// its list.
ui_toolkit::Response lock_row_combo(ui_toolkit::Ui& area, const kit_rows::SettingsColors& colors, std::string_view salt,
                                    float width, std::string shown, std::size_t entries,
                                    const std::function<bool(ui_toolkit::Ui&)>& list) {
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = area.make_id(salt);
    spec.width = width;
    spec.height = kLockComboHeight;
    // The text is cut to the box's width less 40: 80 points in the idle combo, 220 in the work
    // combo.
    spec.selected = lock_combo_text(area, std::move(shown), colors.text, width);
    // Worked out from the count, so `entries` has to match what `list` draws: two entries give 22
    // * 2 = 44.
    spec.list_content_height = kLockChoiceHeight * static_cast<float>(entries);
    return kestrune_ui_kit::choice::combo_box(area, kit_rows::widget_theme_of(colors), spec, list);
}

}  // namespace

// Serves a configured lock's current password and, without a lock, the new password; the caller's
// title and hint tell the two apart. What is typed goes straight into `text`.
kit_rows::ItemResponse settings_item_lock_password(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                   std::string_view title, std::string_view description,
                                                   std::string& text, std::string_view hint) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              return lock_password_field(area, colors, text, hint, "app-lock-password");
                          });
}

// Shown beside the current password when a lock exists. An empty field is a valid answer meaning
// that the password stays, which is why the hint says so inside the field.
kit_rows::ItemResponse settings_item_lock_new_password(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                       std::string_view title, std::string_view description,
                                                       std::string& text) {
    const std::string hint = lock_row_text("새 비밀번호 (비우면 유지)");
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              return lock_password_field(area, colors, text, hint, "app-lock-new-password");
                          });
}

// Names a timeout for the combo box and for the page's line on what applies now, so it has to cope
// with values outside the offered list. 0 is off, 3600 is one hour, 300 is "5분", and 7200 is
// "120분" because just a single hour has its own name. 90 is not a whole number of minutes and
// comes out as the bare "90".
std::string lock_idle_label(std::uint64_t seconds) {
    constexpr std::uint64_t kMinute = 60;
    constexpr std::uint64_t kHour = 3600;
    // Has to come before the test for whole minutes: 0 is divisible by 60 and would read as "0분".
    // The one-hour test goes first for the same reason.
    if (seconds == 0) return vorlinth_i18n::translate_current("꺼짐");
    if (seconds == kHour) return vorlinth_i18n::translate_current("1시간");
    if (seconds % kMinute == 0)
        return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0}분", seconds / kMinute);
    return std::to_string(seconds);
}

bool lock_idle_choices(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, std::uint64_t& seconds) {
    return lock_row_choices(ui, colors, std::span<const std::uint64_t>(kLockIdleChoices), seconds,
                            [](std::uint64_t offered) { return lock_idle_label(offered); });
}

// The box shows the label of `seconds` as it was before the list is drawn, and the list then
// writes a new choice into it. On the page this is the edit value, so a choice waits for Save.
kit_rows::ItemResponse settings_item_lock_idle(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description,
                                               std::uint64_t& seconds) {
    return kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            return lock_row_combo(area, colors, "app-lock-idle", kLockIdleComboWidth, lock_idle_label(seconds),
                                  kLockIdleChoices.size(),
                                  [&](ui_toolkit::Ui& list) { return lock_idle_choices(list, colors, seconds); });
        });
}

// Draws the shortcut's field. While a capture runs, the key itself is taken by
// `take_lock_shortcut_capture`, which has to be called too.
kit_rows::ItemResponse settings_item_lock_hotkey(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                                 std::string_view title, std::string_view description,
                                                 DesktopApp& app) {
    return kit_rows::item(ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly,
                          [&](ui_toolkit::Ui& area) {
                              // The chords already bound in the workspace, gathered anew on each
                              // draw so that a changed binding counts at once. Both capture calls
                              // need this same list, or they could judge a key differently.
                              const auto bound = binding_chords(app.workspace.shared->bindings);
                              vorlinth_app_widgets::shortcut_capture_field(
                                  area, kit_rows::widget_theme_of(colors),
                                  {app.session_registry.terminal.lock_shortcut, app.app_lock.capturing_shortcut,
                                   app.app_lock.shortcut_error_text, bound});
                              // The capture field reports through the app's state, so this
                              // response carries an id and no click.
                              return ui_toolkit::Response{.id = area.make_id("app-lock-hotkey")};
                          });
}

// The order of the array is the order in the list. Another entry also needs a label in
// `lock_work_label` and a higher count in `settings_item_lock_work`.
bool lock_work_choices(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors, LockWorkPref& value) {
    static constexpr std::array<LockWorkPref, 2> offered{LockWorkPref::Continue, LockWorkPref::Disconnect};
    return lock_row_choices(ui, colors, std::span<const LockWorkPref>(offered), value,
                            [](LockWorkPref entry) { return lock_row_text(lock_work_label(entry)); });
}

// `shown` and `value` are separate so that the box keeps showing the value the caller also used
// for the description, even when the list changes `value` in the same frame.
kit_rows::ItemResponse settings_item_lock_work(ui_toolkit::Ui& ui, const kit_rows::SettingsColors& colors,
                                               std::string_view title, std::string_view description, LockWorkPref shown,
                                               LockWorkPref& value) {
    return kit_rows::item(
        ui, colors, title, description, std::nullopt, kit_rows::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            // The 2 is the number of entries in `lock_work_choices` and sets the height of the
            // list.
            return lock_row_combo(area, colors, "app-lock-work", kLockWorkComboWidth,
                                  lock_row_text(lock_work_label(shown)), 2,
                                  [&](ui_toolkit::Ui& list) { return lock_work_choices(list, colors, value); });
        });
}

// False straight away when no capture is running. Otherwise it either ends a capture whose page is
// no longer shown, which counts as true, or passes the input on and returns that result.
bool take_lock_shortcut_capture(DesktopApp& app, ui_toolkit::Ui& ui) {
    AppLockController& lock = app.app_lock;
    if (!lock.capturing_shortcut) return false;
    // A capture left running by a page that is gone would take the next key
    // pressed anywhere.
    if (!app.settings_open || app.settings_page != static_cast<std::uint8_t>(SettingsPage::AppLock)) {
        // Just the capture ends; the shortcut set before stays as it was.
        lock.capturing_shortcut = false;
        return true;
    }
    const auto bound = binding_chords(app.workspace.shared->bindings);
    // Works on the same shortcut, flag and error text as the drawn field, so the outcome shows
    // there without being passed along.
    return vorlinth_app_widgets::take_shortcut_capture_key(
        ui, {app.session_registry.terminal.lock_shortcut, lock.capturing_shortcut, lock.shortcut_error_text, bound});
}

}  // namespace vorlinth_desktop
