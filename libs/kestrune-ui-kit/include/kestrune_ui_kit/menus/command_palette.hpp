#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

enum class CheckMark : std::uint8_t { Clear = 0, Marked = 1, Absent = 2 };

// What the palette reads of an entry, apart from its command.
struct PaletteEntry {
    std::string title;
    std::string subtitle{};
    std::string keywords{};  // extra search words, never shown
    std::string shortcut{};
    bool enabled = true;
    // Never scored nor filtered out; listed after the matches.
    bool always_listed = false;
    CheckMark check = CheckMark::Absent;
    std::uint8_t icon = 255;  // none
};

template <class Command>
struct PaletteItem : PaletteEntry {
    Command command{};
};

// The palette's state apart from the recent commands.
struct PaletteView {
    std::optional<double> opened_at{};
    std::string query{};
    std::size_t selected = 0;
    float scroll_offset = 0;
    bool open = false;
    bool scroll_to_selected = false;

    // Opens with an empty query and the first entry selected.
    void open_palette() {
        opened_at.reset();
        query.clear();
        selected = 0;
        scroll_offset = 0;
        open = true;
        scroll_to_selected = true;
    }
    void close() { open = false; }
};

template <class Command>
struct PaletteState : PaletteView {
    static constexpr std::size_t max_recent = 8;
    std::vector<Command> recent{};  // most recently chosen first
};

struct PaletteTexts {
    std::string title{};
    std::string placeholder{};
    std::string empty{};
    std::string hint_move{};
    std::string hint_run{};
    std::string hint_close{};
    bool initials_search = false;
};

using IconPainter = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, std::uint8_t icon, Color)>;

namespace palette {

inline constexpr float row_height = 28;
inline constexpr float query_row_height = 34;

// Matches one query word against a text (both lower-cased); the score
// favours contiguous matches at word starts.
std::pair<bool, std::int32_t> match_score(std::string_view text, std::string_view word);
// True for a non-empty word made only of Hangul compatibility initial consonants.
bool is_initial_consonant_query(std::string_view word);
// Every precomposed Hangul syllable replaced by its initial consonant.
std::string initial_consonants(std::string_view text);
// One row of text cut with "…" at `max_width`, breaking anywhere.
std::shared_ptr<const ui_toolkit::Galley> elided_galley(ui_toolkit::Context& ctx, const std::string& text,
                                                        ui_toolkit::TextFormat font, float max_width);
// The key hints under the list: "↑↓", "Enter" and "Esc" in chips, each
// followed by its meaning; never shortened, so a narrow row clips them.
void hint_row(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view move, std::string_view run,
              std::string_view close);
// KESTRUNE_OPEN_PALETTE is "1" (white space around it allowed): open the
// palette at start-up.
bool open_palette_requested();
bool open_palette_requested_from(const char* value);
// The query split at white space, lower-cased.
std::vector<std::string> query_words(std::string_view query);
// The score of an entry for the words, none when some word matches nothing.
std::optional<std::int32_t> score_item(const PaletteEntry& entry, std::span<const std::string> words,
                                       bool initials_search);
// The visible order (catalogue indices): ranked matches, then the
// always-listed entries. `recent_position[i]` is entry i's index in the
// recent commands, or the largest value when absent.
std::vector<std::size_t> rank(std::span<const PaletteEntry* const> entries,
                              std::span<const std::size_t> recent_position, std::span<const std::string> words,
                              bool initials_search);

// Window geometry for a screen: width clamped to 240..560, list box height
// clamped to 34..340, and the number of whole rows per page.
float window_width(ui_toolkit::Rect screen);
float list_box_height(ui_toolkit::Rect screen);
std::size_t page_rows(ui_toolkit::Rect screen);

// The palette for one frame over type-independent entries; returns the
// catalogue index of the entry chosen in this frame.
std::optional<std::size_t> show_entries(PaletteView& state, ui_toolkit::Ui& ui,
                                        std::span<const PaletteEntry* const> entries,
                                        std::span<const std::size_t> recent_position, const KitColors& colors,
                                        const PaletteTexts& texts, const IconPainter& icons);

// Moves `command` to the front of the recent list, at most `max` long.
template <class Command>
void remember(std::vector<Command>& recent, const Command& command, std::size_t max) {
    std::erase(recent, command);
    recent.insert(recent.begin(), command);
    if (recent.size() > max) recent.resize(max);
}

// The command palette for one frame: the command chosen in this frame, if
// any. Draws nothing while closed.
template <class Command>
std::optional<Command> show(PaletteState<Command>& state, ui_toolkit::Ui& ui,
                            std::span<const PaletteItem<Command>> items, const KitColors& colors,
                            const PaletteTexts& texts, const IconPainter& icons) {
    if (!state.open) return std::nullopt;
    std::vector<const PaletteEntry*> entries;
    std::vector<std::size_t> recent_position;
    entries.reserve(items.size());
    recent_position.reserve(items.size());
    for (const auto& item : items) {
        entries.push_back(&item);
        auto it = std::find(state.recent.begin(), state.recent.end(), item.command);
        recent_position.push_back(it == state.recent.end() ? std::numeric_limits<std::size_t>::max()
                                                           : static_cast<std::size_t>(it - state.recent.begin()));
    }
    auto chosen = show_entries(state, ui, entries, recent_position, colors, texts, icons);
    if (!chosen) return std::nullopt;
    const Command& command = items[*chosen].command;
    remember(state.recent, command, PaletteState<Command>::max_recent);
    return command;
}

}  // namespace palette

}  // namespace kestrune_ui_kit
