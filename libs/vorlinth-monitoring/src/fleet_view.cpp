/*
 * Holds the captions, default widths and width limits of the table columns, and brings view
 * settings into a form the table can rely on. normalize_view_settings runs normalize_presentation
 * over the current, saved and working views, and that in turn uses the width functions to fill and
 * bound each column. query_of and apply_query move the filter and sort fields between the console
 * preferences and a query.
 */
#include "vorlinth_monitoring/fleet_view.hpp"

#include <algorithm>
#include <cmath>

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::ColumnPref;

std::string_view column_caption(Column column) {
    switch (column) {
        case Column::Host:
            return "호스트";
        case Column::Group:
            return "그룹";
        case Column::Status:
            return "상태";
        case Column::Cpu:
            return "CPU";
        case Column::Memory:
            return "RAM";
        case Column::Disk:
            return "최대 디스크";
        case Column::Network:
            return "RX / TX";
        case Column::Updated:
            return "마지막 갱신";
    }
    return "";
}

float column_default_width(Column column) {
    switch (column) {
        case Column::Host:
            return 240;
        case Column::Group:
        case Column::Updated:
            return 110;
        case Column::Status:
            return 180;
        case Column::Network:
            return 160;
        case Column::Cpu:
        case Column::Memory:
        case Column::Disk:
            return 90;
    }
    return 90;
}

ColumnWidthRange column_width_range(Column column) {
    return column == Column::Host ? ColumnWidthRange{120, 640} : ColumnWidthRange{60, 480};
}

float clamp_column_width(Column column, float width) {
    // Checked before clamping because std::clamp cannot put a NaN in range. An infinite width also
    // goes to the default, not to the nearest limit.
    if (!std::isfinite(width)) return column_default_width(column);
    const auto range = column_width_range(column);
    // A Host width of 900 becomes 640, and a Cpu width of 20 becomes 60.
    return std::clamp(width, range.min, range.max);
}

std::string_view sort_source_caption(vorlinth_desktop_prefs::Sort sort) {
    using vorlinth_desktop_prefs::Sort;
    switch (sort) {
        case Sort::Attention:
            return "확인 필요 서버";
        case Sort::Name:
            return "호스트";
        case Sort::Cpu:
            return "CPU";
        case Sort::Memory:
            return "RAM";
        case Sort::Disk:
            return "최대 디스크";
        case Sort::Network:
            return "네트워크";
        case Sort::Updated:
            return "마지막 갱신";
    }
    return "";
}

// Afterwards each of the eight columns is present exactly once, Host is first, and the widths are
// finite and within range. Running it again changes nothing.
void normalize_presentation(vorlinth_desktop_prefs::Presentation& presentation) {
    presentation.detail_width = std::isfinite(presentation.detail_width)
                                    ? std::clamp(presentation.detail_width, kDetailWidthMin, kDetailWidthMax)
                                    : kDetailWidthFallback;
    // Must equal the number of Column enumerators, which the casts below take to run from 0
    // without gaps. A new enumerator past this count would be dropped as unknown.
    constexpr std::size_t column_count = 8;
    std::vector<ColumnPref> columns;
    columns.reserve(column_count);
    for (const ColumnPref& entry : presentation.columns) {
        if (static_cast<std::size_t>(entry.column) >= column_count) continue;
        const bool seen = std::ranges::any_of(columns, [&](const ColumnPref& kept) { return kept.column == entry.column; });
        // The first entry for a column wins, so its place, width and visibility are the ones kept.
        if (!seen) columns.push_back(entry);
    }
    // Missing columns are appended in enum order, visible except for Updated, so settings that
    // lack a column still get it.
    for (std::size_t i = 0; i < column_count; ++i) {
        const auto column = static_cast<Column>(i);
        if (std::ranges::none_of(columns, [&](const ColumnPref& kept) { return kept.column == column; }))
            columns.push_back({column, column != Column::Updated, column_default_width(column)});
    }
    // The loop above guarantees a Host entry, so host + 1 is valid. The rotation keeps the order
    // of the others: Cpu, Host, Disk becomes Host, Cpu, Disk.
    const auto host = std::ranges::find(columns, Column::Host, &ColumnPref::column);
    std::rotate(columns.begin(), host, host + 1);
    for (ColumnPref& entry : columns) {
        // Host and Status cannot be hidden, whatever the settings say.
        if (entry.column == Column::Host || entry.column == Column::Status) entry.visible = true;
        entry.width = clamp_column_width(entry.column, entry.width);
    }
    presentation.columns = std::move(columns);
}

void normalize_view_settings(vorlinth_desktop_prefs::ViewSettings& views) {
    normalize_presentation(views.presentation);
    std::vector<vorlinth_desktop_prefs::SavedView> saved;
    for (auto& view : views.saved) {
        // The search runs over the views already kept, so moving entries out of views.saved does
        // not disturb it. The first view with a given id wins.
        if (std::ranges::any_of(saved, [&](const auto& kept) { return kept.id == view.id; })) continue;
        normalize_presentation(view.snapshot.presentation);
        saved.push_back(std::move(view));
    }
    views.saved = std::move(saved);
    std::vector<vorlinth_desktop_prefs::WorkingView> working;
    for (auto& entry : views.working) {
        // There is at most one working view for each value of active; later duplicates are
        // dropped.
        if (std::ranges::any_of(working, [&](const auto& kept) { return kept.active == entry.active; })) continue;
        normalize_presentation(entry.snapshot.presentation);
        working.push_back(std::move(entry));
    }
    views.working = std::move(working);
    // Tested against the list that was just rebuilt, so active cannot name a view that is not in
    // it.
    if (views.active && std::ranges::none_of(views.saved, [&](const auto& view) { return view.id == *views.active; }))
        views.active.reset();
}

// The counterpart of apply_query. A field added to one must be added to the other, or it is lost
// when a query is read, changed and written back.
vorlinth_desktop_prefs::Query query_of(const vorlinth_desktop_prefs::MonitorConsole& p) {
    return {
        .search = p.search,
        .group = p.group,
        .tag = p.tag,
        .os = p.os,
        .status = p.status,
        .attention_only = p.attention_only,
        .sort = p.sort,
        .descending = p.descending,
    };
}

void apply_query(vorlinth_desktop_prefs::MonitorConsole& p, const vorlinth_desktop_prefs::Query& query) {
    p.search = query.search;
    p.group = query.group;
    p.tag = query.tag;
    p.os = query.os;
    p.status = query.status;
    p.attention_only = query.attention_only;
    p.sort = query.sort;
    p.descending = query.descending;
}

}  // namespace vorlinth_monitoring
