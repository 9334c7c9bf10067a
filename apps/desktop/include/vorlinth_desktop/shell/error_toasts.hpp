#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/toasts/toasts.hpp"

// Error toasts that replace each other instead of piling up: a dialog keeps
// the id of its last one, or names its toasts by a key.
namespace vorlinth_desktop {

// The id of a dialog's last error toast, if any.
using ToastSlot = std::optional<std::uint64_t>;

// Removes the slot's toast, queues an error toast with the message and
// keeps its id in the slot.
void replace_tracked_error_toast(kestrune_ui_kit::Toasts& toasts, ToastSlot& slot, std::string message);
// Removes the slot's toast and empties the slot.
void dismiss_tracked_toast(kestrune_ui_kit::Toasts& toasts, ToastSlot& slot);
// Removes every toast under the key.
void dismiss_keyed_toasts(kestrune_ui_kit::Toasts& toasts, std::string_view key);
// Removes the key's toasts and queues an error toast under the key.
void replace_keyed_error_toast(kestrune_ui_kit::Toasts& toasts, std::string_view key, std::string message);

}  // namespace vorlinth_desktop
