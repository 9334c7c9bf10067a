#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"
#include "vorlinth_monitoring/monitor_status.hpp"

// What the fleet table's cells show of a row, decided without a window.
namespace vorlinth_monitoring {

// The Korean source text and palette entry of a row status without
// reasons.
std::string_view fleet_status_source_label(vorlinth_desktop_prefs::Status status);
std::uint8_t fleet_status_palette_index(vorlinth_desktop_prefs::Status status);

struct FleetStatusCellText {
    std::string text;
    // The labels of every reason joined with " · "; empty without reasons.
    std::string hover;
    std::uint8_t palette_index = 10;
};
// "주의 · <first reason>" in amber for a row with reasons, else its status
// text in its colour; " · 갱신 지연" follows for a stale row that is not
// Delayed already. Translated into `language`.
FleetStatusCellText fleet_status_cell_text(const FleetRow& row, vorlinth_i18n::UiLanguage language);

// One decimal and "%" ("150.0%", "-5.0%"), or "—" without a value.
std::string percent_cell_text(std::optional<double> percent);
// The filled share of the bar, 0 to 1; none without a value (no bar).
std::optional<float> percent_bar_share(std::optional<double> percent);
inline constexpr float kPercentCellMaxWidth = 110;

// The host cell's texts: the name with its white space runs made single
// blanks, else the trimmed address; the address below it unless empty or
// the same text.
struct HostCellTexts {
    std::string primary;
    std::optional<std::string> secondary;
};
HostCellTexts host_cell_texts(const FleetRow& row);

// "<rx>/s / <tx>/s" or "—".
std::string network_cell_text(const FleetRow& row);
// Whole seconds and "s", or "—".
std::string updated_cell_text(const FleetRow& row);

// What a row's action control asks for.
enum class RowAction : std::uint8_t { Connect = 0, Start = 1, Pause = 2, Continue = 3 };
RowAction row_action_for(vorlinth_desktop_prefs::Status status);

}  // namespace vorlinth_monitoring
