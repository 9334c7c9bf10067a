// The system screen-saver row and its section on this platform: the scene
// the saver mode plays, without the registration.
#include "vorlinth_desktop/settings/os_saver_row.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/display_pages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kOsSaverSceneWidth = 160;
constexpr float kOsSaverControlHeight = 32;
constexpr float kOsSaverChoiceHeight = 22;
constexpr std::string_view kOsSaverInTurn = "수학 · 우주 장면 차례로";
constexpr std::string_view kOsSaverModeDescription =
    "화면 보호기 모드(vorlinth /s)가 띄울 연출 장면입니다. 이 시스템에는 화면 보호기 등록이 없습니다.";

ui_toolkit::Response os_saver_combo(ui_toolkit::Ui& area, const kestrune_ui_kit::settings::SettingsColors& colors,
                                    std::string_view salt, float width, const std::string& shown, std::size_t entries,
                                    const std::function<bool(ui_toolkit::Ui&)>& list) {
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = area.make_id(salt);
    auto job = ui_toolkit::TextJob::simple(shown, {.size = 12, .color = colors.text});
    job.wrap = false;
    job.max_rows = 1;
    // A closed text longer than the box (the in-turn entry in several
    // languages) widens the box rather than being cut.
    const float needed = area.layout(job)->size.x + 40;
    spec.width = std::max(width, std::ceil(needed));
    spec.height = kOsSaverControlHeight;
    job.wrap_width = spec.width - 40;
    spec.selected = area.layout(job);
    spec.list_content_height = kOsSaverChoiceHeight * static_cast<float>(entries);
    return kestrune_ui_kit::choice::combo_box(area, kestrune_ui_kit::settings::widget_theme_of(colors), spec, list);
}

}  // namespace

std::string os_saver_scene_label(std::string_view scene) {
    for (const SaverSceneChoice& choice : saver_scene_list())
        if (!scene.empty() && choice.id == scene) return vorlinth_i18n::translate_current(choice.label);
    return vorlinth_i18n::translate_current(kOsSaverInTurn);
}

bool show_os_saver_scene_choice(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                                std::string& scene) {
    const std::string scene_before = scene;
    const std::string in_turn = vorlinth_i18n::translate_current(kOsSaverInTurn);
    os_saver_combo(ui, colors, "os-saver-scene", kOsSaverSceneWidth, os_saver_scene_label(scene),
                   saver_scene_list().size() + 1, [&](ui_toolkit::Ui& list) {
                       const std::string before = scene;
                       saver_scene_choices(scene, in_turn, list);
                       return scene != before;
                   });
    return scene != scene_before;
}

void show_os_screen_saver_section(DesktopApp& app, ui_toolkit::Ui& ui,
                                  const kestrune_ui_kit::settings::SettingsColors& colors) {
    // This platform has no system screen-saver values to register the
    // program under, so neither a register button nor idle minutes (which
    // only a registration hands to the system) are offered: the row chooses
    // the scene that the saver mode ("vorlinth /s") plays.
    bool changed = false;
    auto& prefs = app.session_registry.terminal;
    (void)kestrune_ui_kit::settings::item(
        ui, colors, vorlinth_i18n::translate_current("OS 화면 보호기"),
        vorlinth_i18n::translate_current(kOsSaverModeDescription), std::nullopt,
        kestrune_ui_kit::settings::TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
            area.set_spacing(8);
            changed = show_os_saver_scene_choice(area, colors, prefs.os_saver_scene);
            return ui_toolkit::Response{.id = area.make_id("os-saver-row")};
        });
    if (changed) app.save_prefs();
}

}  // namespace vorlinth_desktop
