#include <algorithm>

#include "kestrune_paths/data_home.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_triggers/history.hpp"

namespace vorlinth_triggers {

std::optional<std::filesystem::path> trigger_history_path(const kestrune_paths::AppDirs* dirs) {
    if (dirs == nullptr) return std::nullopt;
    return dirs->file_path(kestrune_paths::file_names::kTriggerHistory);
}

void apply_history_retention(History& history, std::uint64_t now_ms) {
    const std::uint64_t cut_off = now_ms >= kHistoryRetentionMs ? now_ms - kHistoryRetentionMs : 0;
    std::erase_if(history.entries, [&](const HistoryEntry& entry) { return entry.at_ms < cut_off; });
    if (history.entries.size() > kHistoryMaxEntries) {
        const auto excess = static_cast<std::ptrdiff_t>(history.entries.size() - kHistoryMaxEntries);
        history.entries.erase(history.entries.begin(), history.entries.begin() + excess);
    }
}

History load_trigger_history(const std::optional<std::filesystem::path>& file, std::uint64_t now_ms) {
    if (!file) return {};
    // Kept as read, whoever could have written it: the history is only
    // shown, and runs nothing.
    auto loaded = vorlinth_storage::load_settings_with_backup<History>(*file, read_history, {});
    // An unreadable history starts empty; the next save sets a damaged file
    // aside rather than failing on it.
    if (!loaded || !*loaded) return {};
    History history = std::move((*loaded)->value);
    apply_history_retention(history, now_ms);
    return history;
}

std::expected<void, TriggersError> save_trigger_history(const History& history,
                                                        const std::optional<std::filesystem::path>& file) {
    if (!file) return {};
    auto text = write_history(history);
    if (!text) return std::unexpected(TriggersError::HistoryEncode{std::move(text.error())});
    auto saved = vorlinth_storage::save_settings_with_backup<History>(*file, *text, read_history);
    if (!saved) return std::unexpected(TriggersError::Storage{std::move(saved.error())});
    return {};
}

}  // namespace vorlinth_triggers
