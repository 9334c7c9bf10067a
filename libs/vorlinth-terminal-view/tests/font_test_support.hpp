#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../font-database/tests/font_folder.hpp"
#include "ui_toolkit/context.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal_view/blocking_tasks.hpp"

namespace vorlinth_terminal_view::testing {

// Keeps the definitions it is given, as the toolkit's engine does; lays
// text out as nothing.
class RecordingTextEngine : public ui_toolkit::TextEngine {
public:
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob&) override { return nullptr; }
    ui_toolkit::FontDefinitions fonts() const override { return current; }
    ui_toolkit::FontDefinitions default_fonts() const override { return defaults(); }
    std::vector<std::string> set_fonts(const ui_toolkit::FontDefinitions& definitions) override {
        current = definitions;
        ++replacements;
        return {};
    }
    // Installed families, as the toolkit's own defaults name them.
    static ui_toolkit::FontDefinitions defaults() {
        ui_toolkit::FontDefinitions d;
        d.families[ui_toolkit::proportional_family] = {"Inter", "Noto Sans CJK KR", "DejaVu Sans"};
        d.families[ui_toolkit::monospace_family] = {"DejaVu Sans Mono", "Noto Sans Mono CJK KR", "DejaVu Sans"};
        return d;
    }
    const std::vector<std::string>& family(const std::string& name) const {
        static const std::vector<std::string> none;
        auto it = current.families.find(name);
        return it == current.families.end() ? none : it->second;
    }

    ui_toolkit::FontDefinitions current = defaults();
    int replacements = 0;
};

// A GUI context on the recording engine with one window whose frames the
// test runs.
struct Frames {
    std::shared_ptr<RecordingTextEngine> engine = std::make_shared<RecordingTextEngine>();
    ui_toolkit::Context ctx{engine};
    ui_toolkit::WindowState window{};
    ui_toolkit::ViewportInfo viewport{.id = ui_toolkit::Id::from("main"), .inner_size = {800, 600}};

    void frame(const std::function<void(ui_toolkit::Ui&)>& update) {
        ui_toolkit::run_frame(ctx, window, {}, viewport, update);
    }
};

// Holds the blocking jobs until the test runs them; refuses them while
// `full`.
class HeldTasks : public BlockingTasks {
public:
    bool spawn_blocking(std::function<void()> job) override {
        if (full) return false;
        jobs.push_back(std::move(job));
        return true;
    }
    void run_all() {
        for (auto& job : std::exchange(jobs, {}))
            job();
    }
    std::vector<std::function<void()>> jobs{};
    bool full = false;
};

// Sets the UI language for a test and puts the old one back.
class LanguageScope {
public:
    explicit LanguageScope(vorlinth_i18n::UiLanguage language) : previous_(vorlinth_i18n::current_language()) {
        vorlinth_i18n::set_ui_language(language);
    }
    ~LanguageScope() { vorlinth_i18n::set_ui_language(previous_); }

private:
    vorlinth_i18n::UiLanguage previous_;
};

// Debian's font files at their own paths below the folder's root, where the
// user-interface installation looks (the large CJK collections linked, the
// others copied). Returns where each went.
inline std::vector<fs::path> place_system_fonts(FontFolder& folder, const std::vector<fs::path>& files) {
    std::vector<fs::path> placed;
    for (const fs::path& file : files) {
        const fs::path target = folder.root() / file.relative_path();
        if (fs::file_size(file) > 4 * 1024 * 1024) {
            folder.link(file, target);
        } else {
            folder.copy(file, target);
        }
        placed.push_back(target);
    }
    return placed;
}

inline const fs::path inter_regular = inter / "Inter-Regular.otf";
inline const fs::path inter_semibold = inter / "Inter-SemiBold.otf";
inline const fs::path inter_medium = inter / "Inter-Medium.otf";
inline const fs::path noto_regular = noto_cjk / "NotoSansCJK-Regular.ttc";
inline const fs::path noto_bold = noto_cjk / "NotoSansCJK-Bold.ttc";
inline const fs::path dejavu_sans = dejavu / "DejaVuSans.ttf";
inline const fs::path dejavu_sans_bold = dejavu / "DejaVuSans-Bold.ttf";
inline const fs::path dejavu_mono = dejavu / "DejaVuSansMono.ttf";

}  // namespace vorlinth_terminal_view::testing
