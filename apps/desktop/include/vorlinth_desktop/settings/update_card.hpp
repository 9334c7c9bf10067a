#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"
#include "vorlinth_i18n/ui_language.hpp"

// The software-update card of the "업데이트" page and of the software-update
// dialog: the installed version with the update controller's state, and the
// buttons that fit it. Rebuilt from the controller every frame.
namespace vorlinth_desktop {

class DesktopApp;

struct UpdateCardDownload {
    // None when the download's total size is not known.
    std::optional<float> fraction{};
    std::uint32_t percent = 0;
    friend bool operator==(const UpdateCardDownload&, const UpdateCardDownload&) = default;
};

struct UpdateCardProgress {
    std::optional<UpdateCardDownload> download{};
    bool installing = false;
    // True when no release is known.
    bool can_install_itself = true;
    std::optional<UpdateClock::time_point> last_check{};
};

struct UpdateCardStatus {
    enum class Kind : std::uint8_t { NotChecked, Checking, UpToDate, Available, ManualOnly, Downloading, Installing, Failed };
    Kind kind = Kind::NotChecked;
    // UpToDate: "HH:MM" of the last check's start, local time.
    std::optional<std::string> last_checked{};
    // Available, ManualOnly.
    std::string version{};
    std::string published{};
    std::string notes{};
    std::string page_url{};
    // Downloading.
    std::optional<float> fraction{};
    std::uint32_t percent = 0;
    // Failed.
    std::string detail{};
    friend bool operator==(const UpdateCardStatus&, const UpdateCardStatus&) = default;
};

// The default progress without a controller.
UpdateCardProgress update_card_progress(UpdateController* controller);
UpdateCardStatus update_card_status(const UpdateStatus& status, const UpdateCardProgress& progress);
// "HH:MM" in local time.
std::string update_card_clock_text(std::chrono::system_clock::time_point time);
// The controller's clock runs on its own: a time of it on the wall clock.
std::chrono::system_clock::time_point update_card_wall_time(UpdateClock::time_point time);
std::string update_card_status_text(const UpdateCardStatus& status, vorlinth_i18n::UiLanguage language);

struct UpdateCardLook {
    kestrune_ui_kit::Icon icon = kestrune_ui_kit::Icon::Refresh;
    ui_toolkit::Color icon_color{};
    ui_toolkit::Color status_color{};
    bool busy = false;
};
UpdateCardLook update_card_look(const UpdateCardStatus& status, const kestrune_ui_kit::Palette& palette);
// 0 to 1: the fraction, else the percent as a fraction; none unless downloading.
std::optional<float> update_card_progress_value(const UpdateCardStatus& status);
// "바뀐 점" with the notes: only for an available release whose notes are
// more than white space.
bool update_card_has_notes(const UpdateCardStatus& status);

// What the card's buttons asked for in this frame.
struct UpdateCardClicks {
    bool check_now = false;
    bool install_now = false;
};

// The card, then what a button asked for: a check, or the release offered
// for installation (which closes the settings window).
void show_update_card(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
