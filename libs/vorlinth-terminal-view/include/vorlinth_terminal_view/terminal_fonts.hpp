#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/blocking_tasks.hpp"
#include "vorlinth_terminal_view/mono_families.hpp"
#include "vorlinth_terminal_view/ui_fonts.hpp"

namespace vorlinth_terminal_view {

// The terminal font's name while no system font draws the terminal (a UI
// text: shown translated).
inline constexpr std::string_view builtin_monospace_name = "내장 고정폭";

// Written to standard error by every installation while no font can draw
// Hangul.
inline constexpr std::string_view korean_font_missing_line =
    "[VORLINTH] Korean font not found; install e.g. fonts-noto-cjk (한글 글꼴이 없어 □ 로 보일 수 있습니다)\n";

// The terminal's fonts, one object for the life of the program: the
// system's monospace families (scanned once, in the background), the chosen
// terminal font at the front of the Monospace family, per-host font
// families, and the name of the current terminal font.
//
// Everything runs on the GUI thread except the scan, which fills a
// write-once cell and asks the context for a repaint; the GUI never waits
// for it. The blocking tasks that run the scan must end before the GUI
// context does.
class TerminalFonts {
public:
    struct Options {
        // Runs once, on a blocking task.
        std::function<SystemFontSet()> load_system_fonts = load_system_font_set;
        UiFontPlaces places{};
        // Takes the missing-Korean-font line; none writes it to standard
        // error.
        std::function<void(std::string_view)> warn{};
    };

    TerminalFonts() : TerminalFonts(Options{}) {}
    explicit TerminalFonts(Options options);
    TerminalFonts(const TerminalFonts&) = delete;
    TerminalFonts& operator=(const TerminalFonts&) = delete;

    // Re-installs the user-interface fonts for the current UI language and
    // makes the monospace family of that name (ASCII letters in any case)
    // the terminal font; none, or a name no family has, leaves the terminal
    // to the Monospace family's own fonts. Before the system fonts are
    // loaded the request waits (the last one wins) and the built-in font
    // shows. Called on the first frame, on every change of the terminal font
    // preference and of the UI language.
    void install_terminal_font(ui_toolkit::Ui& ui, const std::optional<std::string>& family);

    // Called at the start of every frame: starts loading the system fonts
    // once, and installs a waiting request in the first frame after they are
    // ready.
    void apply_pending_terminal_font(ui_toolkit::Ui& ui, BlockingTasks& tasks);

    // The family a host's terminal draws with: the host's font in front of
    // the Monospace family's fonts. None while it is not usable yet (the
    // caller then draws with the Monospace family): in the pass of a
    // re-installation, before the system fonts are loaded, for a name no
    // family has, and in the pass that adds it (it works from the next).
    std::optional<std::string> load_host_fonts(ui_toolkit::Ui& ui, const std::optional<std::string>& family);

    // The current terminal font's name, translated when it is the built-in
    // font's.
    std::string terminal_font_display_name() const;

    // Set by every installation: no font found can draw Hangul.
    bool korean_font_missing() const { return korean_missing_.load(); }

    // The system fonts once loaded (the settings page lists their monospace
    // families); null before.
    std::shared_ptr<const SystemFontSet> system_fonts() const;

private:
    struct Cell;
    void set_current(std::string name);
    std::string fallback_name(const SystemFontSet& set, const std::vector<std::string>& sources) const;

    Options options_;
    std::shared_ptr<Cell> cell_;
    std::atomic<bool> loading_started_{false};
    mutable std::shared_mutex current_mutex_{};
    std::string current_{builtin_monospace_name};
    std::atomic<std::uint32_t> term_mono_counter_{0};
    std::atomic<bool> korean_missing_{false};
};

}  // namespace vorlinth_terminal_view
