// The new-version dialog's flow: the controller's state in, the chosen
// action back to the controller.
#include "vorlinth_desktop/update/update_dialog_flow.hpp"

#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {

namespace kit_update_dialog = kestrune_ui_kit::update_dialog;

namespace {

// The release carried by the state, or null for UpdateIdle. The generic lambda reads `release`
// from every other alternative, so a new state without that member fails to compile here. The
// pointer aims into `state` itself: it is good only until the controller moves on to another
// state.
const kestrune_update::ReleaseInfo* update_dialog_release(const UpdateState& state) {
    return std::visit(
        [](const auto& s) -> const kestrune_update::ReleaseInfo* {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, UpdateIdle>) {
                return nullptr;
            } else {
                return &s.release;
            }
        },
        state);
}

}  // namespace

// Picks one sentence by the error's case. Those with a {0} add update_error_detail(error) to it;
// the others are complete without it, since they tell the user what to do or what did not match.
std::string update_failure_sentence(const kestrune_update::UpdateError& error, vorlinth_i18n::UiLanguage language) {
    using Case = kestrune_update::UpdateErrorCase;
    using vorlinth_i18n::translate;
    using vorlinth_i18n::translate_fmt;
    switch (error.which) {
        case Case::NoUsableAsset:
        case Case::UnsupportedInstall:
            return std::string(
                translate(language, "이 설치 방식은 자동 설치를 지원하지 않습니다. 내려받기 페이지에서 받으세요."));
        case Case::SizeMismatch:
        case Case::DigestMismatch:
            return std::string(translate(language, "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256)."));
        // The file may match its size and digest: what failed is its
        // signature (missing, on another address, or not the release key's).
        case Case::SignatureRejected:
            return translate_fmt(language, "릴리스 서명을 확인하지 못해 설치하지 않았습니다: {0}",
                                 kestrune_update::update_error_detail(error));
        case Case::UntrustedAddress:
            return translate_fmt(language, "새 버전 파일이 릴리스 내려받기 주소 밖에 있어 받지 않았습니다: {0}",
                                 kestrune_update::update_error_detail(error));
        case Case::Denied:
            return std::string(translate(language, "설치 권한을 받지 못했습니다. 내려받은 파일을 직접 열어 설치하세요."));
        case Case::InstallFailed:
            return translate_fmt(language, "설치하지 못했습니다: {0}", kestrune_update::update_error_detail(error));
        // These share the general download sentence after the switch. A value that matches no case
        // ends there too, so the function returns a text for any input.
        case Case::Network:
        case Case::InvalidReleaseList:
        case Case::Io:
            break;
    }
    return translate_fmt(language, "새 버전을 내려받지 못했습니다: {0}", kestrune_update::update_error_detail(error));
}

// Maps the controller's state to what the dialog shows, or nullopt when none of the four states
// below holds; update_dialog then closes. The failure sentence is made here, so it follows the
// language passed with this call.
std::optional<kit_update_dialog::UpdateDialogStatus> update_dialog_status(UpdateController& controller,
                                                            vorlinth_i18n::UiLanguage language) {
    const UpdateState& state = controller.state();
    if (const auto* offer = std::get_if<UpdateAvailable>(&state))
        return kit_update_dialog::UpdateDialogStatus{kit_update_dialog::UpdateDialogStatus::Available{controller.can_install(offer->release)}};
    if (std::holds_alternative<UpdateDownloading>(state)) {
        // The fraction can be missing. The flag keeps that apart from a real zero: a missing
        // fraction gives {false, 0}, a download that has just begun gives {true, 0}.
        const auto fraction = controller.download_fraction();
        return kit_update_dialog::UpdateDialogStatus{kit_update_dialog::UpdateDialogStatus::Downloading{fraction.has_value(), fraction.value_or(0)}};
    }
    if (std::holds_alternative<UpdateInstalling>(state)) return kit_update_dialog::UpdateDialogStatus{kit_update_dialog::UpdateDialogStatus::Installing{}};
    // The second value tells the dialog whether a downloaded file is there to open, as after a
    // failure that came later than the download.
    if (const auto* failed = std::get_if<UpdateFailed>(&state))
        return kit_update_dialog::UpdateDialogStatus{kit_update_dialog::UpdateDialogStatus::Failed{update_failure_sentence(failed->error, language),
                                                                       failed->downloaded_file.has_value()}};
    return std::nullopt;
}

// Builds every label anew at each call, so a changed language, version or percentage shows the
// next time the dialog is drawn.
kit_update_dialog::UpdateDialogTexts update_dialog_texts(const UpdateController& controller,
                                           const kestrune_update::ReleaseInfo& release,
                                           vorlinth_i18n::UiLanguage language) {
    using vorlinth_i18n::translate;
    using vorlinth_i18n::translate_fmt;
    const std::string version = release.version.to_string();
    kit_update_dialog::UpdateDialogTexts texts{
        .title = translate_fmt(language, "새 버전 {0} 이 있습니다", version),
        .current_version = translate_fmt(language, "지금 버전 {0}", std::string(kVersion)),
        .details = std::string(translate(language, "자세히 보기")),
        .install = std::string(translate(language, "지금 설치")),
        .later = std::string(translate(language, "나중에")),
        // Read whether a download runs or not: then it is 0.
        .downloading = translate_fmt(language, "내려받는 중… {0}%", std::to_string(controller.download_percent())),
        .installing = std::string(translate(language, "설치하는 중… 곧 다시 시작합니다")),
        .open_page = std::string(translate(language, "내려받기 페이지 열기")),
        .open_download = std::string(translate(language, "내려받은 파일 열기")),
        .close = std::string(translate(language, "닫기")),
        .product_name = "VORLINTH",
        .new_version = version,
        .notes_heading = std::string(translate(language, "바뀐 점")),
    };
    // When the controller has its own prompt, its title and button replace the two defaults set
    // above; all the other texts stay.
    if (auto prompt = controller.prompt_texts()) {
        texts.title = std::move(prompt->title);
        texts.install = std::move(prompt->button);
    }
    return texts;
}

// Draws the dialog for one frame and carries out the action chosen in it. The result is the
// controller's exit request, not whether the dialog is open. With nothing to show it returns false
// without taking that request, which leaves it to show_update_result.
bool update_dialog(UpdateController& controller, UpdateDialogSession& session, ui_toolkit::Ui& ui,
                   const kestrune_ui_kit::WidgetTheme& theme, std::optional<ui_toolkit::TextureId> logo,
                   const std::shared_ptr<kestrune_update::RepaintNotifier>& repaint,
                   vorlinth_i18n::UiLanguage language) {
    // Points into the controller's state. The texts and notes are therefore read from it before
    // the switch below, whose actions may change that state; nothing uses it afterwards.
    const kestrune_update::ReleaseInfo* release = update_dialog_release(controller.state());
    auto status = update_dialog_status(controller, language);
    // Dropping the model here makes the next showing start afresh, with its notes summarised
    // again.
    if (!release || !status) {
        session.model.reset();
        return false;
    }
    const kit_update_dialog::UpdateDialogTexts texts = update_dialog_texts(controller, *release, language);
    // The notes are summarised once and kept while the model lives, rather than at every frame.
    // Icon, guidance and status can change meanwhile, so they are set again each time.
    if (!session.model) {
        session.model.emplace();
        session.model->notes = release_notes_summary(release->notes);
    }
    kit_update_dialog::UpdateDialogModel& model = *session.model;
    model.icon = logo;
    model.install_note = controller.guidance_text();
    model.set_status(std::move(*status));

    switch (kit_update_dialog::show(ui, model, theme, texts)) {
        case kit_update_dialog::UpdateDialogAction::Install:
            controller.install(repaint);
            break;
        case kit_update_dialog::UpdateDialogAction::Details:
        case kit_update_dialog::UpdateDialogAction::OpenPage:
            controller.show_release_page();
            break;
        case kit_update_dialog::UpdateDialogAction::OpenDownload:
            controller.open_downloaded_file();
            break;
        // Both answers put the update off and drop the model, so a later showing builds a new one.
        case kit_update_dialog::UpdateDialogAction::Later:
        case kit_update_dialog::UpdateDialogAction::Close:
            controller.later();
            session.model.reset();
            break;
        case kit_update_dialog::UpdateDialogAction::None:
            break;
    }
    // Asked after the switch, so that an exit request raised by the action just taken is reported
    // in this same call.
    return controller.take_exit_requested();
}

}  // namespace vorlinth_desktop
