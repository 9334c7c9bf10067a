// What the update card shows, from the update controller.
#include "vorlinth_desktop/settings/update_card.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "kestrune_update/update_error.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {

// Turns the update controller's state into plain values that the card can draw.
// update_card_progress gathers what the controller is doing, update_card_status merges that with
// an UpdateStatus into one UpdateCardStatus, and the text, look, progress value and notes test are
// derived from that result. Those later functions choose by the status kind, so a caller that
// changes the kind has to do so before calling them. A null controller gives default progress.
UpdateCardProgress update_card_progress(UpdateController* controller) {
    UpdateCardProgress progress;
    if (!controller) return progress;
    if (controller->downloading())
        progress.download = UpdateCardDownload{controller->download_fraction(), controller->download_percent()};
    progress.installing = std::holds_alternative<UpdateInstalling>(controller->state());
    if (controller->available()) progress.can_install_itself = controller->can_install(*controller->available());
    progress.last_check = controller->last_check_started();
    return progress;
}

// The two clocks need not share an epoch, so only the distance from now is carried over: a check
// started ten minutes ago, seen at 14:30, gives 14:20.
std::chrono::system_clock::time_point update_card_wall_time(UpdateClock::time_point time) {
    const auto since = time - UpdateClock::now();
    return std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

// Gives local time as hours and minutes, or an empty string if the conversion fails, which the
// caller takes as no time to show.
std::string update_card_clock_text(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    // "14:20" needs six bytes with its terminator, so it fits.
    char text[8] = {};
    if (std::strftime(text, sizeof text, "%H:%M", &local) == 0) return {};
    return text;
}

// Work under way outranks the check result: a download comes first, then an installation, and only
// then the status kind.
UpdateCardStatus update_card_status(const UpdateStatus& status, const UpdateCardProgress& progress) {
    using Kind = UpdateCardStatus::Kind;
    UpdateCardStatus out;
    if (progress.download) {
        out.kind = Kind::Downloading;
        out.fraction = progress.download->fraction;
        out.percent = progress.download->percent;
        return out;
    }
    if (progress.installing) {
        out.kind = Kind::Installing;
        return out;
    }
    switch (status.kind) {
        case UpdateStatus::Kind::Checking:
            out.kind = Kind::Checking;
            break;
        case UpdateStatus::Kind::UpToDate:
            out.kind = Kind::UpToDate;
            if (progress.last_check) {
                auto text = update_card_clock_text(update_card_wall_time(*progress.last_check));
                // Left unset when the time could not be formatted, so the text drops the
                // last-check part instead of showing a gap.
                if (!text.empty()) out.last_checked = std::move(text);
            }
            break;
        case UpdateStatus::Kind::Available:
            // Without a release there is no version to show, so the default status is returned.
            if (!status.release) break;
            out.kind = progress.can_install_itself ? Kind::Available : Kind::ManualOnly;
            out.version = status.release->version.to_string();
            out.page_url = status.release->page_url;
            // The date and notes are filled only when the app can install the release itself; the
            // manual case keeps just the version and page.
            if (out.kind == Kind::Available) {
                out.published = status.release->published;
                out.notes = release_notes_summary(status.release->notes);
            }
            break;
        case UpdateStatus::Kind::Failed:
            out.kind = Kind::Failed;
            if (status.error) out.detail = kestrune_update::update_error_detail(*status.error);
            break;
        case UpdateStatus::Kind::NoResult:
            break;
    }
    return out;
}

std::string update_card_status_text(const UpdateCardStatus& status, vorlinth_i18n::UiLanguage language) {
    using Kind = UpdateCardStatus::Kind;
    using vorlinth_i18n::translate;
    using vorlinth_i18n::translate_fmt;
    switch (status.kind) {
        case Kind::NotChecked:
            return std::string(translate(language, "업데이트를 확인하지 않았습니다"));
        case Kind::Checking:
            return std::string(translate(language, "확인 중…"));
        case Kind::UpToDate:
            if (status.last_checked) return translate_fmt(language, "최신 버전입니다 · 마지막 확인 {0}", *status.last_checked);
            return std::string(translate(language, "최신 버전입니다"));
        case Kind::Available:
            // An empty date would leave bare brackets, so it has its own wording.
            if (status.published.empty()) return translate_fmt(language, "새 버전 {0}", status.version);
            return translate_fmt(language, "새 버전 {0} ({1})", status.version, status.published);
        case Kind::ManualOnly:
            return translate_fmt(language, "새 버전 {0} · 이 설치 방식은 자동 설치를 지원하지 않습니다", status.version);
        case Kind::Downloading:
            return translate_fmt(language, "내려받는 중… {0}%", std::to_string(status.percent));
        case Kind::Installing:
            return std::string(translate(language, "설치하는 중… 곧 다시 시작합니다"));
        case Kind::Failed:
            return translate_fmt(language, "확인하지 못했습니다 · {0}", status.detail);
    }
    return {};
}

// The busy flag is true only for checking and installing, the two running states that have no
// progress value.
UpdateCardLook update_card_look(const UpdateCardStatus& status, const kestrune_ui_kit::Palette& palette) {
    using Kind = UpdateCardStatus::Kind;
    using kestrune_ui_kit::Icon;
    switch (status.kind) {
        case Kind::NotChecked:
            return {Icon::Refresh, palette.text_muted, palette.text_muted, false};
        case Kind::Checking:
            return {Icon::Refresh, palette.accent, palette.text_muted, true};
        case Kind::UpToDate:
            return {Icon::CheckCircle, palette.success, palette.text_muted, false};
        case Kind::Available:
        case Kind::ManualOnly:
            return {Icon::Download, palette.accent, palette.accent, false};
        case Kind::Downloading:
            return {Icon::Download, palette.accent, palette.text_muted, false};
        case Kind::Installing:
            return {Icon::Download, palette.accent, palette.text_muted, true};
        case Kind::Failed:
            return {Icon::Warning, palette.warning, palette.text, false};
    }
    return {};
}

std::optional<float> update_card_progress_value(const UpdateCardStatus& status) {
    if (status.kind != UpdateCardStatus::Kind::Downloading) return std::nullopt;
    // The exact fraction is preferred; without it a percent of 45 becomes 0.45.
    const float value = status.fraction ? *status.fraction : static_cast<float>(status.percent) / 100.0F;
    // NaN is caught first because clamp would pass it through. Other values are held to the range,
    // so 1.2 becomes 1.
    return std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, 1.0F);
}

// Notes made up only of spaces, tabs and line breaks count as none, so no empty notes section is
// offered.
bool update_card_has_notes(const UpdateCardStatus& status) {
    if (status.kind != UpdateCardStatus::Kind::Available) return false;
    return std::ranges::any_of(status.notes, [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
}

}  // namespace vorlinth_desktop
