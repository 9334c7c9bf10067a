#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kestrune_ui_kit/dialogs/update_dialog.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_error.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"
#include "vorlinth_i18n/ui_language.hpp"

// The new-version dialog over the update controller: the dialog's status
// from the controller's state, its texts in the interface language, and the
// controller's action for the button the user chose. The kit draws it.
namespace vorlinth_desktop {

// The sentence a failure shows: what kind of trouble, and for download and
// install failures the English detail after the colon.
std::string update_failure_sentence(const kestrune_update::UpdateError& error, vorlinth_i18n::UiLanguage language);

// The dialog's status for a state; none while idle.
std::optional<kestrune_ui_kit::update_dialog::UpdateDialogStatus> update_dialog_status(
    UpdateController& controller, vorlinth_i18n::UiLanguage language);

// The texts for the release the state holds; a pending close request's or a
// waiting restart's prompt replaces the title and the install label.
kestrune_ui_kit::update_dialog::UpdateDialogTexts update_dialog_texts(const UpdateController& controller,
                                                                      const kestrune_update::ReleaseInfo& release,
                                                                      vorlinth_i18n::UiLanguage language);

// The dialog's model lives here while the dialog shows; it is made with the
// release notes' summary on the first frame of a showing.
struct UpdateDialogSession {
    std::optional<kestrune_ui_kit::update_dialog::UpdateDialogModel> model{};
};

// One frame: the dialog while the controller is not idle, and the action
// chosen carried out. The controller's exit flag, taken.
bool update_dialog(UpdateController& controller, UpdateDialogSession& session, ui_toolkit::Ui& ui,
                   const kestrune_ui_kit::WidgetTheme& theme, std::optional<ui_toolkit::TextureId> logo,
                   const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint,
                   vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_desktop
