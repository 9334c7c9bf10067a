/*
 * Turns a fleet row into what its table cells show: texts, palette indexes, a bar share and the
 * row's action. A missing measurement is shown as a dash, so it cannot be mistaken for zero. The
 * status cell builds on the label and palette helpers, and it translates the labels itself because
 * they come as source text.
 */
#include "vorlinth_monitoring/fleet_cells.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::Status;

std::string_view fleet_status_source_label(Status status) {
    switch (status) {
        case Status::Offline:
            return "연결 없음";
        case Status::Uncollected:
            return "미수집";
        case Status::Preparing:
            return "서버 확인 중";
        case Status::Collecting:
            return "수집 중";
        case Status::Paused:
            return "일시정지";
        case Status::Stopped:
            return "중지";
        case Status::Delayed:
            return "갱신 지연";
        case Status::Failed:
            return "수집 오류";
    }
    return "";
}

std::uint8_t fleet_status_palette_index(Status status) {
    switch (status) {
        case Status::Offline:
            return 11;
        case Status::Uncollected:
        case Status::Stopped:
            return 10;
        case Status::Preparing:
        case Status::Paused:
        case Status::Delayed:
            return 17;
        case Status::Collecting:
            return 16;
        case Status::Failed:
            return 18;
    }
    return 10;
}

FleetStatusCellText fleet_status_cell_text(const FleetRow& row, vorlinth_i18n::UiLanguage language) {
    const auto tr = [&](std::string_view text) { return std::string(vorlinth_i18n::translate(language, text)); };
    FleetStatusCellText cell;
    if (!row.attention.empty()) {
        // Attention outranks the status: the first reason stands in the cell while the hover text
        // lists them all, so the order of row.attention decides what is seen.
        cell.text = tr("주의") + " · " + tr(attention_reason_source_label(row.attention.front()));
        cell.palette_index = 17;
    } else if (row.status == Status::Offline && row.connection_failed) {
        // Right after a failed attempt "no connection" would read as if
        // nothing had been tried.
        cell.text = tr("연결 실패");
        cell.palette_index = 18;
    } else {
        cell.text = tr(fleet_status_source_label(row.status));
        cell.palette_index = fleet_status_palette_index(row.status);
    }
    // A paused row with a stale sample reads "일시정지 · 갱신 지연"; a Delayed one skips the suffix, which
    // would only repeat its label.
    if (row.stale && row.status != Status::Delayed) cell.text += " · " + tr("갱신 지연");
    for (const AttentionReason reason : row.attention) {
        if (!cell.hover.empty()) cell.hover += " · ";
        cell.hover += tr(attention_reason_source_label(reason));
    }
    return cell;
}

std::string percent_cell_text(std::optional<double> percent) {
    if (!percent) return "\u2014";
    return fmt::format("{:.1f}%", *percent);
}

std::optional<float> percent_bar_share(std::optional<double> percent) {
    if (!percent) return std::nullopt;
    // Written as a negated test so that NaN lands here too, along with zero and negatives; a plain
    // <= 0 would let it through.
    if (!(*percent > 0)) return 0.0f;
    // 42 gives 0.42, and 250 is capped at 1.0.
    return static_cast<float>(std::min(*percent / 100.0, 1.0));
}

// Joins each run of white space in the name to one space and drops it at both ends, so "  web \t
// 01 " becomes "web 01". An empty name gives way to the address, and the address is left out when
// it is blank or the same as the name.
HostCellTexts host_cell_texts(const FleetRow& row) {
    std::string name;
    std::size_t pos = 0;
    const std::string_view raw = row.name;
    while (pos < raw.size()) {
        const auto step = vorlinth_domain::next_utf8(raw, pos);
        const std::string_view piece = raw.substr(pos, step.length);
        // Invalid bytes do not count as white space and are copied as they stand; the step's
        // length moves pos past them either way.
        if (step.valid && vorlinth_domain::is_white_space(step.scalar)) {
            if (!name.empty() && name.back() != ' ') name += ' ';
        } else {
            name += piece;
        }
        pos += step.length;
    }
    if (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string address(vorlinth_domain::trim_ws(row.address));
    if (name.empty()) return {address, std::nullopt};
    if (address.empty() || address == name) return {name, std::nullopt};
    return {name, address};
}

std::string network_cell_text(const FleetRow& row) {
    if (!row.network) return "\u2014";
    return format_bytes(row.network->first) + "/s / " + format_bytes(row.network->second) + "/s";
}

std::string updated_cell_text(const FleetRow& row) {
    if (!row.age) return "\u2014";
    // Cuts down instead of rounding: 3.9 s shows as 3s.
    return fmt::format("{}s", std::chrono::duration_cast<std::chrono::seconds>(*row.age).count());
}

RowAction row_action_for(Status status) {
    switch (status) {
        case Status::Offline:
            return RowAction::Connect;
        case Status::Preparing:
        case Status::Collecting:
        case Status::Delayed:
            return RowAction::Pause;
        case Status::Paused:
            return RowAction::Continue;
        case Status::Uncollected:
        case Status::Stopped:
        case Status::Failed:
            return RowAction::Start;
    }
    return RowAction::Start;
}

}  // namespace vorlinth_monitoring
