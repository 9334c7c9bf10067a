#include "vorlinth_terminal_view/terminal_fonts.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_terminal_view {
namespace {

namespace fs = std::filesystem;
using ui_toolkit::FontData;
using ui_toolkit::FontDefinitions;
using ui_toolkit::Id;

// One pass of one window's frame. The context's memory is shared by all
// windows, and each counts its own frames.
struct PassStamp {
    Id viewport{};
    std::uint64_t frame = 0;
    int pass = 0;
    bool operator==(const PassStamp&) const = default;
};

PassStamp pass_of(const ui_toolkit::Ui& ui) {
    return {ui.viewport().id, ui.frame(), ui.pass()};
}

// Entries of the context's memory, kept for the life of the context.
struct PendingTerminalFont {
    std::optional<std::string> family{};
};
struct HostFontReloadPass {
    PassStamp pass{};
};

Id pending_font_id() {
    return Id::from("pending-os-terminal-font");
}
Id reload_pass_id() {
    return Id::from("host-font-reload-pass");
}

struct ChosenFamily {
    const MonoFamily* family = nullptr;
    FaceBytes face{};
};

// The monospace family of that name (ASCII letters in any case) with its
// face's bytes; none when there is no such family or its file is gone.
std::optional<ChosenFamily> choose_family(const SystemFontSet& set, const std::optional<std::string>& name) {
    if (!name || set.mono_families.empty()) return std::nullopt;
    const MonoFamily* family = find_mono_family(set.mono_families, *name);
    if (!family) return std::nullopt;
    auto face = face_font_data(set.database, family->face);
    if (!face) return std::nullopt;
    return ChosenFamily{family, std::move(*face)};
}

FontData font_data_of(FaceBytes face) {
    return FontData{std::make_shared<const std::vector<std::uint8_t>>(std::move(face.bytes)), face.face_index};
}

void write_standard_error(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

struct TerminalFonts::Cell {
    std::atomic<std::shared_ptr<const SystemFontSet>> set{};
};

TerminalFonts::TerminalFonts(Options options) : options_(std::move(options)), cell_(std::make_shared<Cell>()) {
    if (!options_.warn) options_.warn = write_standard_error;
}

std::shared_ptr<const SystemFontSet> TerminalFonts::system_fonts() const {
    return cell_->set.load();
}

void TerminalFonts::set_current(std::string name) {
    const std::unique_lock lock(current_mutex_);
    current_ = std::move(name);
}

std::string TerminalFonts::terminal_font_display_name() const {
    const std::shared_lock lock(current_mutex_);
    if (current_ == builtin_monospace_name) {
        return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), builtin_monospace_name));
    }
    return current_;
}

// The first monospace family whose chosen face lives in a file the
// user-interface fonts were read from: the terminal draws with it when no
// terminal font is chosen. Built-in fonts have no file.
std::string TerminalFonts::fallback_name(const SystemFontSet& set, const std::vector<std::string>& sources) const {
    std::vector<fs::path> files;
    for (const std::string& source : sources) {
        std::error_code ec;
        fs::path file = fs::canonical(source, ec);
        if (!ec) files.push_back(std::move(file));
    }
    for (const MonoFamily& family : set.mono_families) {
        const FontFaceInfo* face = set.database.face(family.face);
        if (face && std::find(files.begin(), files.end(), face->source) != files.end()) return family.name;
    }
    return std::string(builtin_monospace_name);
}

void TerminalFonts::install_terminal_font(ui_toolkit::Ui& ui, const std::optional<std::string>& family) {
    ui.memory().insert(reload_pass_id(), HostFontReloadPass{pass_of(ui)});
    ui_toolkit::TextEngine& engine = ui.ctx().text();
    UiFonts fonts =
        build_ui_fonts(engine.default_fonts(), cjk_variant_for(vorlinth_i18n::current_language()), options_.places);
    korean_missing_ = fonts.result.korean_missing;
    if (fonts.result.korean_missing) options_.warn(korean_font_missing_line);

    std::string name(builtin_monospace_name);
    if (const auto set = system_fonts(); !set) {
        ui.memory().insert(pending_font_id(), PendingTerminalFont{family});
    } else if (auto chosen = choose_family(*set, family)) {
        // A new name each time: two installations in one pass stay apart.
        const std::string data_name = "term-mono-" + std::to_string(term_mono_counter_.fetch_add(1));
        fonts.definitions.data[data_name] = font_data_of(std::move(chosen->face));
        auto& monospace = fonts.definitions.families[ui_toolkit::monospace_family];
        monospace.insert(monospace.begin(), data_name);
        name = chosen->family->name;
    } else {
        name = fallback_name(*set, fonts.result.sources);
    }
    engine.set_fonts(fonts.definitions);
    set_current(std::move(name));
    ui.request_repaint();
}

void TerminalFonts::apply_pending_terminal_font(ui_toolkit::Ui& ui, BlockingTasks& tasks) {
    if (!system_fonts() && !loading_started_.exchange(true)) {
        const bool started =
            tasks.spawn_blocking([cell = cell_, load = options_.load_system_fonts, repaint = &ui.ctx().repaint()] {
                if (!cell->set.load()) cell->set.store(std::make_shared<const SystemFontSet>(load()));
                // The next frame applies a waiting request, input or not.
                repaint->request();
            });
        // A later frame tries again.
        if (!started) loading_started_ = false;
    }
    if (!system_fonts()) return;
    if (auto pending = ui.memory().take<PendingTerminalFont>(pending_font_id())) {
        install_terminal_font(ui, pending->family);
    }
}

std::optional<std::string> TerminalFonts::load_host_fonts(ui_toolkit::Ui& ui,
                                                          const std::optional<std::string>& family) {
    const PassStamp pass = pass_of(ui);
    ui_toolkit::Memory& memory = ui.memory();
    const auto* reload = memory.get<HostFontReloadPass>(reload_pass_id());
    const auto set = system_fonts();
    if ((reload && reload->pass == pass) || !set || set->mono_families.empty() || !family) return std::nullopt;
    const MonoFamily* entry = find_mono_family(set->mono_families, *family);
    if (!entry) return std::nullopt;

    // The engine takes new definitions at once, so host fonts first asked
    // for in one pass each add to what the earlier ones made.
    ui_toolkit::TextEngine& engine = ui.ctx().text();
    FontDefinitions working = engine.fonts();
    if (working.families.contains(entry->name)) return entry->name;
    auto face = face_font_data(set->database, entry->face);
    if (!face) return std::nullopt;

    const std::string data_name = "host-terminal-" + entry->name;
    working.data[data_name] = font_data_of(std::move(*face));
    std::vector<std::string> chain{data_name};
    if (auto mono = working.families.find(ui_toolkit::monospace_family); mono != working.families.end()) {
        chain.insert(chain.end(), mono->second.begin(), mono->second.end());
    }
    working.families[entry->name] = std::move(chain);
    engine.set_fonts(working);
    ui.request_repaint();
    return std::nullopt;
}

}  // namespace vorlinth_terminal_view
