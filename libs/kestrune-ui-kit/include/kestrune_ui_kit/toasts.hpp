#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// Ordered: lower levels are evicted first; information and success expire.
enum class ToastLevel : std::uint8_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

namespace toast_action {
struct None {
    bool operator==(const None&) const = default;
};
// An application-defined code that `Toasts::show` returns on a click.
struct Code {
    std::uint8_t code = 0;
    bool operator==(const Code&) const = default;
};
struct Marker {
    bool operator==(const Marker&) const = default;
};
struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
};
struct Pair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const Pair&) const = default;
};
}  // namespace toast_action

using ToastAction =
    std::variant<toast_action::None, toast_action::Code, toast_action::Marker, toast_action::Text, toast_action::Pair>;

struct Toast {
    std::optional<double> shown_at{};  // input time of the first drawn frame
    std::string message;
    std::string detail;
    std::optional<std::string> action_label{};
    ToastAction action{};
    std::uint64_t id = 0;
    ToastLevel level = ToastLevel::Info;
};

// Returned by `Toasts::show` when no action was clicked.
inline constexpr std::uint8_t no_toast_action = 255;

// The app's queue of notifications, drawn in the window's bottom-right
// corner. GUI thread only.
class Toasts {
public:
    static constexpr std::size_t max_items = 4;
    static constexpr double lifetime = 4.0;  // seconds, information and success only

    void push(ToastLevel level, std::string message, std::string detail);
    void push(ToastLevel level, std::string message, std::string detail, std::optional<std::string> action_label,
              ToastAction action);
    void push_action(ToastLevel level, std::string message, std::string detail, std::string label, std::uint8_t code);

    // Ages, draws and reports: the code of the action clicked in this frame,
    // else `no_toast_action`. `extra_bottom` lifts the stack (negative counts
    // as 0).
    std::uint8_t show(ui_toolkit::Ui& ui, float extra_bottom);

    const std::vector<Toast>& items() const { return items_; }
    std::vector<Toast>& items() { return items_; }
    // The close button's label, already translated by the app.
    std::string close_label = "알림 닫기";

private:
    std::vector<Toast> items_{};
    std::uint64_t next_id_ = 0;
    std::optional<double> last_frame_time_{};
};

namespace toast {

struct CardView {
    std::string action_label;  // empty: no action button
    std::string message;
    std::string detail;
    std::optional<double> shown_at{};
    ToastLevel level = ToastLevel::Info;
};

struct CardReport {
    std::optional<std::size_t> hovered{};
    std::optional<std::size_t> closed{};
    std::optional<std::size_t> action{};
};

using StatusIconPainter = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, ToastLevel, Color)>;

inline constexpr float card_width = 320;

// Stores the close buttons' label for `card`.
void set_close_label(ui_toolkit::Context& ctx, std::string text);
// The cards in queue order, the newest at the bottom, the stack's
// bottom-right corner at `anchor`.
CardReport card(ui_toolkit::Ui& ui, const KitColors& colors, ui_toolkit::Vec2 anchor, std::span<const CardView> cards,
                const StatusIconPainter& status_icon, ui_toolkit::Id area);
// The height of one card.
float card_height(const CardView& view);

}  // namespace toast

}  // namespace kestrune_ui_kit
