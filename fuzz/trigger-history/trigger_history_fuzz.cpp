// Feeds arbitrary bytes to the reader of "trigger-history.json". A refusal
// must name its place; a history that reads must write compact JSON that
// reads back equal and writes the same bytes again, and must survive the
// retention and the time labels of its entries. A summary that reads as an
// earlier build's case is put into words (never shown as the stored text) in
// the language its first byte picks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_triggers/history.hpp"
#include "vorlinth_triggers/history_summary.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vorlinth_triggers::read_history(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    const auto written = vorlinth_triggers::write_history(*read);
    if (!written) __builtin_trap();  // the reader checked every text
    if (written->find_first_of("\n\t") != std::string::npos) __builtin_trap();
    const auto again = vorlinth_triggers::read_history(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    const auto rewritten = vorlinth_triggers::write_history(*again);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    vorlinth_triggers::History kept = *read;
    vorlinth_triggers::apply_history_retention(kept, 1'704'877'200'000);
    if (kept.entries.size() > vorlinth_triggers::kHistoryMaxEntries) __builtin_trap();
    for (const auto& entry : kept.entries)
        (void)vorlinth_triggers::history_time_label(entry.at_ms, 1'704'877'200'000);
    // Each input is put into words in one language, chosen by its first byte:
    // over the run every language gets its share, and an input costs one
    // rendering, not one per language.
    const std::size_t pick = size == 0 ? 0 : data[0];
    const auto language = static_cast<vorlinth_i18n::UiLanguage>(pick % vorlinth_i18n::kLanguageCount);
    for (const auto& entry : read->entries) {
        const std::string shown = vorlinth_triggers::shown_history_summary(entry, language);
        if (vorlinth_triggers::read_stored_summary(entry.summary) && shown == entry.summary) __builtin_trap();
        (void)vorlinth_triggers::shown_history_terminal(entry, language);
    }
    return 0;
}
