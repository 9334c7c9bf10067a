/*
 * Turns changes in session status into timestamped log lines. It compares each session with what
 * was recorded for it on the previous call, appends lines for the differences, and trims the
 * oldest lines past the limit.
 */
#include "vorlinth_desktop/scenes/scene_event_log.hpp"

#include <chrono>
#include <ctime>
#include <optional>

#include "vorlinth_desktop/scenes/hacker_console.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

void update_event_log(SceneEventLog& log, SessionStatusMap& seen, std::span<const EventLogSession> sessions,
                      std::span<const vorlinth_triggers::SessionMetricsRow> rows,
                      const std::function<std::string()>& stamp) {
    // The stamp is made on first need and reused, so lines from one call share one time and a call
    // without news never asks for it.
    std::optional<std::string> stamped;
    const auto stamp_now = [&]() -> const std::string& {
        if (!stamped) stamped = stamp();
        return *stamped;
    };
    // Sessions and rows are paired by index, so callers must pass both in the same order; a
    // surplus on either side is ignored.
    const std::size_t count = std::min(sessions.size(), rows.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& row = rows[i];
        const bool collecting = row.cpu.has_value() || row.memory.has_value();
        const SessionStatusSeen now{.state = sessions[i].state, .collecting = collecting};
        auto found = seen.find(sessions[i].id);
        const bool first = found == seen.end();
        // Copied before the entry is overwritten below, since found points at the stored value.
        const SessionStatusSeen before = first ? SessionStatusSeen{} : found->second;
        seen.insert_or_assign(sessions[i].id, now);
        if (first || before.state != now.state) {
            const auto& c = row.state_color;
            log.push_back({stamp_now() + ' ' + row.title + ' ' + row.state_label,
                           ui_toolkit::Color{c.r, c.g, c.b, c.a}});
        }
        // Logs only the start of collecting. A stop writes no line but is recorded, so a later
        // start is logged again.
        if (collecting && (first || !before.collecting)) {
            log.push_back({stamp_now() + ' ' +
                               vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 수집 중", row.title),
                           kConsoleMint});
        }
    }
    while (log.size() > kSceneEventLogLimit)
        log.pop_front();
}

std::string event_log_stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose result lives in shared storage.
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace vorlinth_desktop
