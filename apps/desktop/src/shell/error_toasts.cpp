/*
 * Keeps repeated errors from piling up by removing the earlier toast before a new one is pushed. A
 * toast is found again either by the id its caller keeps in a slot, or by a key shared between
 * pushes.
 */
#include "vorlinth_desktop/shell/error_toasts.hpp"

#include <algorithm>

namespace vorlinth_desktop {
namespace {

void remove_toast_id(kestrune_ui_kit::Toasts& toasts, const ToastSlot& slot) {
    // An empty slot means nothing is tracked.
    if (!slot) return;
    std::erase_if(toasts.items(), [&](const kestrune_ui_kit::Toast& t) { return t.id == *slot; });
}

}  // namespace

void replace_tracked_error_toast(kestrune_ui_kit::Toasts& toasts, ToastSlot& slot, std::string message) {
    remove_toast_id(toasts, slot);
    // The slot takes the new id, so the next call removes this toast.
    slot = toasts.push_keyed(kestrune_ui_kit::ToastLevel::Error, std::move(message), "", "");
}

void dismiss_tracked_toast(kestrune_ui_kit::Toasts& toasts, ToastSlot& slot) {
    remove_toast_id(toasts, slot);
    slot.reset();
}

void dismiss_keyed_toasts(kestrune_ui_kit::Toasts& toasts, std::string_view key) {
    // Toasts pushed without a key are nobody's to take back.
    if (key.empty()) return;
    std::erase_if(toasts.items(), [&](const kestrune_ui_kit::Toast& t) { return t.key == key; });
}

void replace_keyed_error_toast(kestrune_ui_kit::Toasts& toasts, std::string_view key, std::string message) {
    // With an empty key this removes nothing, and the errors then add up.
    dismiss_keyed_toasts(toasts, key);
    toasts.push_keyed(kestrune_ui_kit::ToastLevel::Error, std::move(message), "", std::string(key));
}

}  // namespace vorlinth_desktop
