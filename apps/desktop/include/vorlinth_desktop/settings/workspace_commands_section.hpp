#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/workspace/settings.hpp"

// The key-binding section of the workspace settings (also the end of the
// app settings' keyboard page): a command, a chord, "단축키 등록", and the
// list of bindings with their delete buttons.
namespace vorlinth_desktop {

class DesktopApp;

struct WorkspaceCommandChoice {
    std::string_view label;
    workspace_records::WorkspaceCommand::Kind kind;
};
// The section's command list; the last applies the chosen configuration.
inline constexpr std::array<WorkspaceCommandChoice, 6> kWorkspaceCommandChoices{{
    {"작업 공간 열기", workspace_records::WorkspaceCommand::Kind::Open},
    {"설정 패널", workspace_records::WorkspaceCommand::Kind::Settings},
    {"전체 일시 중지", workspace_records::WorkspaceCommand::Kind::Pause},
    {"다음 영역", workspace_records::WorkspaceCommand::Kind::NextPane},
    {"영역 확대·복원", workspace_records::WorkspaceCommand::Kind::Zoom},
    {"저장된 구성 적용", workspace_records::WorkspaceCommand::Kind::Apply},
}};

// What the form holds when "단축키 등록" is clicked.
struct BindingForm {
    std::uint8_t command = 0;
    std::optional<Uuid> configuration;
    std::string_view chord;
};
// What a click did: nothing at all (no configuration chosen for "저장된 구성
// 적용"), or a check whose refusal (a Korean source text) is `message`, the
// binding appended when there is none.
struct BindingRegistration {
    bool checked = false;
    std::optional<std::string_view> message;
};
// The chord is trimmed and checked against the live bindings and then the
// app lock's chord (the same chord however written is taken).
BindingRegistration register_binding(std::vector<workspace_records::Binding>& live, const BindingForm& form,
                                     std::string_view lock_shortcut);

// A binding's row text: the command's translated label (for Apply the
// configuration's name, or "사용할 수 없는 구성" when it is gone), " · ",
// the chord as stored.
std::string binding_row_text(const workspace_records::Binding& binding,
                             std::span<const workspace_records::SavedLayout> saved);
// One binding's row with "삭제"; whether that was clicked.
bool binding_row(ui_toolkit::Ui& ui, const workspace_records::Binding& binding,
                 std::span<const workspace_records::SavedLayout> saved);

// The section on the current workspace; the settings' bindings take a copy
// of the live list each frame it is drawn.
void workspace_commands_section(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
