#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/text.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_terminal_view {

// The user-interface languages whose own CJK fonts come before the Korean
// ones.
enum class CjkVariant : std::uint8_t { None, Japanese, SimplifiedChinese, TraditionalChinese };

// Japanese, Simplified and Traditional Chinese have a variant of their own;
// every other language (Korean too) has none.
CjkVariant cjk_variant_for(vorlinth_i18n::UiLanguage language);

// Where font files are looked for.
struct UiFontPlaces {
    // The absolute paths of the candidate lists are looked up below this
    // folder: "/" on a running system, a fixture tree in tests.
    std::filesystem::path root = "/";
    // The Windows fonts folder that bare file names ("malgun.ttf") are
    // joined to; none on Linux, where such names are skipped.
    std::optional<std::filesystem::path> windows_fonts{};
};

// Font data names this installation registers.
namespace ui_font_key {
inline constexpr const char* ui = "ui";
inline constexpr const char* ui_bold = "ui-bold";
inline constexpr const char* ui_medium = "ui-medium";
inline constexpr const char* native = "native";
inline constexpr const char* native_bold = "native-bold";
inline constexpr const char* kr = "kr";
inline constexpr const char* kr_bold = "kr-bold";
inline constexpr const char* mono = "mono";
inline constexpr const char* symbols = "symbols";
}  // namespace ui_font_key

// Named families besides Proportional and Monospace.
inline constexpr const char* bold_family = "bold";
inline constexpr const char* medium_family = "medium";

struct UiFontResult {
    // Each registered font's label, in registration order: "embedded:" and a
    // built-in font's name, or the path of the file it was read from.
    std::vector<std::string> sources{};
    // No font registered for interface text ("ui", "native", "kr") can draw
    // Hangul.
    bool korean_missing = false;
};

struct UiFonts {
    ui_toolkit::FontDefinitions definitions{};
    UiFontResult result{};
};

// The complete user-interface font definitions on top of the toolkit's
// defaults: the built-in fonts, then the operating system's CJK, symbol and
// fallback fonts found by file name, arranged into the Proportional,
// "bold", "medium" and Monospace families. CJK collections give the face
// made for the text's language. Every call reads the files again, but for
// those the fonts of an earlier call still hold unchanged: it shares their
// bytes.
UiFonts build_ui_fonts(const ui_toolkit::FontDefinitions& toolkit_defaults, CjkVariant variant,
                       const UiFontPlaces& places = {});

// `build_ui_fonts` on the engine's defaults, handed to the engine: they
// replace every font, those added for terminal and host fonts too.
UiFontResult install_ui_fonts(ui_toolkit::TextEngine& engine, CjkVariant variant, const UiFontPlaces& places = {});

}  // namespace vorlinth_terminal_view
