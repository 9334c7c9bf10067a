#pragma once

#include <string_view>

#include "vorlinth_desktop_prefs/fleet_console.hpp"
#include "vorlinth_desktop_prefs/view_settings.hpp"

// The fleet page's view records as the page uses them: the columns' captions,
// widths and ranges, the sort captions, and the corrections that make any
// stored presentation one the table can draw.
namespace vorlinth_monitoring {

struct ColumnWidthRange {
    float min = 0;
    float max = 0;
};

// The Korean source text of a column's caption (the header and the column
// menu); "CPU" and "RAM" stay as they are in every language.
std::string_view column_caption(vorlinth_desktop_prefs::Column column);
float column_default_width(vorlinth_desktop_prefs::Column column);
// Host 120 to 640 points, every other column 60 to 480.
ColumnWidthRange column_width_range(vorlinth_desktop_prefs::Column column);
// A width the column can take: its default when not finite, else clamped.
float clamp_column_width(vorlinth_desktop_prefs::Column column, float width);

// The Korean source text of a sort key's caption; "CPU" and "RAM" are never
// translated.
std::string_view sort_source_caption(vorlinth_desktop_prefs::Sort sort);

inline constexpr float kDetailWidthMin = 280;
inline constexpr float kDetailWidthMax = 560;
// What a stored detail width that is not finite becomes.
inline constexpr float kDetailWidthFallback = 360;

// Eight columns, each once, Host first, Host and Status shown, every width
// within its range; the detail width within 280..560 (360 when not finite).
void normalize_presentation(vorlinth_desktop_prefs::Presentation& presentation);

// The start-up repair of the stored view settings: every presentation
// normalised, saved views unique by id and working views by their key (the
// first kept), and `active` cleared when it names no saved view.
void normalize_view_settings(vorlinth_desktop_prefs::ViewSettings& views);

// The query part of the live preferences, and writing one back into them
// (the thresholds and the history switch never travel with a view).
vorlinth_desktop_prefs::Query query_of(const vorlinth_desktop_prefs::MonitorConsole& preferences);
void apply_query(vorlinth_desktop_prefs::MonitorConsole& preferences, const vorlinth_desktop_prefs::Query& query);

}  // namespace vorlinth_monitoring
