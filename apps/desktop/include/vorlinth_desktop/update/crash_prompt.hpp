#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "ui_toolkit/ui.hpp"

// The prompt that asks whether to send the log of the previous run's
// abnormal end.
namespace vorlinth_desktop {

enum class CrashDecision : std::uint8_t { Send = 0, SendAlways = 1, DontSend = 2, Later = 3, Undecided = 255 };

struct CrashPromptState {
    // The waiting report's log; none when nothing waits.
    std::optional<std::string> log;
    bool auto_send = false;
};

// The decision of a frame's dialog response: "보내기" (the second button)
// with the box ticked sends and turns automatic sending on.
CrashDecision crash_decision(const kestrune_ui_kit::dialog::DialogResponse& response, bool auto_send);

// One frame of the prompt while a report waits; Undecided while it stays.
CrashDecision show_crash_prompt(ui_toolkit::Ui& ui, CrashPromptState& state);

}  // namespace vorlinth_desktop
