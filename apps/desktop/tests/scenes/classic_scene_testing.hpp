#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "scene_test_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_painter.hpp"
#include "vorlinth_i18n/ui_language.hpp"

// Reading the classic scenes' draw lists: their texts, circles and paths
// in painted order, and feeds built by hand.
namespace vorlinth_desktop::scene_testing {

struct PaintedText {
    ui_toolkit::Vec2 pos;   // top left
    ui_toolkit::Vec2 size;  // of the test engine's box
    std::string text;
    ui_toolkit::Color color;
    float font_size = 0;
    bool monospace = true;
};

inline std::vector<PaintedText> painted_texts(const ui_toolkit::DrawList& list) {
    std::vector<PaintedText> texts;
    for (const auto& shape : list) {
        // Texts placed by a glyphs shape (the rain's) count each as painted
        // where and in the colour it is placed.
        if (const auto* glyphs = std::get_if<ui_toolkit::GlyphsShape>(&shape.shape)) {
            for (const auto& placed : glyphs->glyphs) {
                if (placed.index >= glyphs->set.size()) continue;
                const auto* g = dynamic_cast<const SceneTestGalley*>(glyphs->set[placed.index].get());
                if (!g) continue;
                texts.push_back({placed.pos, g->size, g->text, placed.color, g->format.size,
                                 g->format.family == ui_toolkit::monospace_family});
            }
            continue;
        }
        const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape);
        if (!text) continue;
        const auto* g = dynamic_cast<const SceneTestGalley*>(text->galley.get());
        if (!g) continue;
        texts.push_back({text->pos, g->size, g->text, g->format.color, g->format.size,
                         g->format.family == ui_toolkit::monospace_family});
    }
    return texts;
}

// The first painted text that reads exactly `text`.
inline std::optional<PaintedText> find_text(const ui_toolkit::DrawList& list, std::string_view text) {
    for (auto& t : painted_texts(list))
        if (t.text == text) return t;
    return std::nullopt;
}

template <class S>
std::vector<S> painted(const ui_toolkit::DrawList& list) {
    std::vector<S> shapes;
    for (const auto& shape : list)
        if (const auto* s = std::get_if<S>(&shape.shape)) shapes.push_back(*s);
    return shapes;
}

inline kestrune_ui_kit::SceneTheme classic_green() {
    return kestrune_ui_kit::builtin_terminal_scene_themes().front();
}

inline constexpr vorlinth_triggers::StateColor kTestConnected{57, 255, 136, 255};
inline constexpr vorlinth_triggers::StateColor kTestConnecting{255, 200, 87, 255};
inline constexpr vorlinth_triggers::StateColor kTestClosed{255, 95, 109, 255};

inline vorlinth_triggers::SessionMetricsRow test_session(std::string title,
                                                         vorlinth_triggers::StateColor state = kTestConnected) {
    vorlinth_triggers::SessionMetricsRow row;
    row.title = std::move(title);
    row.state_color = state;
    row.state_label = state == kTestConnected ? "연결됨" : state == kTestConnecting ? "연결 중" : "닫힘";
    return row;
}

// `n` connected sessions "s0", "s1", ...
inline SceneFeed feed_of(std::size_t n) {
    SceneFeed feed;
    for (std::size_t i = 0; i < n; ++i)
        feed.sessions.push_back(test_session("s" + std::to_string(i)));
    return feed;
}

// Shows the UI in one language for the life of the value, then the one
// before.
class ScopedSceneLanguage {
public:
    explicit ScopedSceneLanguage(vorlinth_i18n::UiLanguage language) : before_(vorlinth_i18n::current_language()) {
        vorlinth_i18n::set_ui_language(language);
    }
    ~ScopedSceneLanguage() { vorlinth_i18n::set_ui_language(before_); }
    ScopedSceneLanguage(const ScopedSceneLanguage&) = delete;
    ScopedSceneLanguage& operator=(const ScopedSceneLanguage&) = delete;

private:
    vorlinth_i18n::UiLanguage before_;
};

}  // namespace vorlinth_desktop::scene_testing
