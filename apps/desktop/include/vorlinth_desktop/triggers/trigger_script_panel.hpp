#pragma once

#include <span>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/triggers/trigger_editor_model.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_triggers/trigger.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The script action of rule `index`: its check box and, while the rule has
// a script, the indented panel with the runtime, the path and its browse
// button, the approval status with the approve button, the digest, and
// where the script's output goes.
void script_action_block(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors, std::size_t index,
                         float width, std::span<const SendTargetChoice> choices);

// A drop-down over the send-target choices that edits `target` in place;
// closed it shows the matching choice's label or "호스트를 찾을 수 없습니다".
void terminal_target_picker(ui_toolkit::Ui& ui, std::string_view id_salt, vorlinth_triggers::SendTarget& target,
                            float width, std::span<const SendTargetChoice> choices);

// "찾아보기…": the open-file dialog for the script of the rule `rule`, its
// answer taken by `poll_trigger_file_dialogs` in a later frame.
void browse_trigger_script(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& rule);
// A picked file becomes the script's path (its approval emptied when the
// path differs); a cancelled dialog or a rule gone or without a script
// changes nothing.
void take_trigger_script_pick(DesktopApp& app, const vorlinth_domain::Uuid& rule, const std::filesystem::path& path);

}  // namespace vorlinth_desktop
