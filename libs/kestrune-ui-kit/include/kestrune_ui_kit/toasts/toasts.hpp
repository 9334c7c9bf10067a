#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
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
    // A caller's name for its toasts (empty: none), so that it can take
    // them back without knowing their ids.
    std::string key{};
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
    // A toast under a key. Like every push, an equal toast already queued
    // (the key included) becomes the newest instead of a second copy. The
    // id of the toast that now holds the message.
    std::uint64_t push_keyed(ToastLevel level, std::string message, std::string detail, std::string key);

    // Ages, draws and reports: the code of the action clicked in this frame,
    // else `no_toast_action`. `extra_bottom` lifts the stack (negative counts
    // as 0).
    std::uint8_t show(ui_toolkit::Ui& ui, float extra_bottom);

    const std::vector<Toast>& items() const { return items_; }
    std::vector<Toast>& items() { return items_; }
    // The close button's label, already translated by the app.
    std::string close_label = "알림 닫기";

private:
    // Queues the toast (or moves an equal one to the end); its id.
    std::uint64_t add(Toast toast);

    std::vector<Toast> items_{};
    std::uint64_t next_id_ = 0;
    std::optional<double> last_frame_time_{};
};

namespace toast {

// One card of the stack, top to bottom in list order.
struct ToastView {
    std::optional<std::string> action_label{};  // none: no action button
    std::optional<std::string> hover_text{};    // the card's tooltip
    std::string message;
    std::string detail{};  // empty: none
    double shown_at = 0;   // input-clock seconds
    std::uint8_t level = 0;  // 0 to 3: icon, colour and lifetime
    bool pinned = false;     // never expires
};

// A card's parts relative to its top-left corner.
struct CardLayout {
    std::shared_ptr<const ui_toolkit::Galley> message{};
    std::shared_ptr<const ui_toolkit::Galley> detail{};  // none without a detail
    ui_toolkit::Vec2 message_pos{};
    ui_toolkit::Vec2 detail_pos{};
    ui_toolkit::Rect icon{};
    ui_toolkit::Rect close{};
    std::optional<ui_toolkit::Rect> action{};
    std::shared_ptr<const ui_toolkit::Galley> action_label{};
    float height = 0;
};

enum class ToastClick : std::uint8_t { Dismiss = 0, Action = 1, None = 2 };

struct ToastStackResult {
    std::optional<std::size_t> hovered{};
    std::optional<std::pair<std::size_t, ToastClick>> click{};  // Dismiss or Action only
};

using StatusIconPainter = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, std::uint8_t level, Color)>;

// Seconds a card of `level` lives; none for warnings and errors.
std::optional<double> lifetime_of(std::uint8_t level);
// The screen width less 24, between 200 and 340.
float card_width(float screen_width);
// The card's opacity at `now`: a 0.15-second fade in, and for an expiring
// card a 0.15-second fade out; 0 once it has expired.
float card_opacity(const ToastView& view, double now, bool reduced);

void set_close_label(ui_toolkit::Context& ctx, std::string text);
std::optional<std::string> close_label(ui_toolkit::Context& ctx);

CardLayout layout_card(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width, const ToastView& view);
// Draws one card into the stack's region; whether it is hovered and its click.
std::pair<bool, ToastClick> paint_card(ui_toolkit::Ui& ui, const WidgetTheme& theme, float width,
                                       const ToastView& view, float opacity, std::size_t index,
                                       const StatusIconPainter& icon);
// The stack with its bottom-right corner at `anchor`, growing upwards.
ToastStackResult card(ui_toolkit::Ui& ui, const WidgetTheme& theme, ui_toolkit::Vec2 anchor,
                      std::span<const ToastView> views, const StatusIconPainter& icon,
                      const std::function<void(ui_toolkit::Ui&)>& extra, ui_toolkit::Id area);
// The stack 12 points from the right edge and `bottom` above the bottom one.
ToastStackResult show_bottom_right(ui_toolkit::Ui& ui, float bottom, const WidgetTheme& theme,
                                   std::span<const ToastView> views, const StatusIconPainter& icon);

}  // namespace toast

}  // namespace kestrune_ui_kit
