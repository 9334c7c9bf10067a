/*
 * Turns scene packs, which are JSON documents, into themes for the terminal scene, and puts packs
 * on disk. Storing checks the pack id, size, digest and three required fields before it writes a
 * file under the product's folder. Loading lists such a folder, reads each file under the same
 * size limit and parses it more strictly than storing did. A parsed pack starts as a copy of the
 * first built-in theme, and its own fields replace parts of that copy. A refused pack is an error
 * to the storing caller, but is left out without a word when a folder is loaded.
 */
#include "kestrune_ui_kit/scenes/scene_packs.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;

// These limits count code points, not bytes: a label of 48 Hangul syllables passes whole although
// it takes 144 bytes.
constexpr std::size_t kScenePackLabelChars = 48;
constexpr std::size_t kScenePackGlyphChars = 96;
constexpr std::size_t kScenePackBannerChars = 24;

std::unexpected<Error> scene_pack_refused() {
    return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::InvalidData, "Invalid scene pack"}});
}

// The code points of UTF-8 text; none when it is not valid UTF-8.
std::optional<std::vector<UChar32>> scene_pack_code_points(std::string_view text) {
    // U8_NEXT moves i forward itself, by one to four bytes, which is why the loop header has no
    // step. It sets c below zero on an ill-formed sequence, and then the whole text is rejected
    // rather than repaired. Empty text gives an empty list, not nullopt.
    std::vector<UChar32> points;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return std::nullopt;
        points.push_back(c);
    }
    return points;
}

std::string scene_pack_utf8(const std::vector<UChar32>& points) {
    std::string out;
    for (const UChar32 c : points) {
        std::uint8_t buf[4];
        std::int32_t n = 0;
        // The points came from valid UTF-8, so each fits.
        U8_APPEND_UNSAFE(buf, n, c);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
    return out;
}

// True for the general category Cc, which holds tab, newline and escape. Format characters such as
// the zero-width joiner are not in it and stay in the text.
bool scene_pack_control(UChar32 c) {
    return u_charType(c) == U_CONTROL_CHAR;
}

// The Unicode property also covers the no-break space and the ideographic space U+3000, which a
// test for ASCII blanks would miss.
bool scene_pack_space(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}

// "#" and six bytes read as one hexadecimal number; the number reader lets
// a leading "+" through, which packs in the library may use.
std::optional<ui_toolkit::Color> scene_pack_color(std::string_view text) {
    // The length is in bytes and counts the "#". With a plus sign only five digits remain:
    // "#+12345" reads as 0x012345, which is red 0x01, green 0x23 and blue 0x45.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::string_view digits = text.substr(1);
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        int d = 0;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    // The casts keep the low byte of each shifted value: for "#FFB000" the shift by 8 leaves
    // 0xFFB0, and the cast makes it 0xB0.
    return ui_toolkit::Color::rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                                  static_cast<std::uint8_t>(value));
}

bool is_scene_pack_id(std::string_view id) {
    return account::is_library_id(id);
}

}  // namespace

// The seven values go into colors by position, the same positions scene_theme_from_pack finds
// through scene_color_keys, so each list must follow the order of those keys. The "builtin:"
// prefix keeps these ids apart from the "market:" ids of loaded packs.
SceneTheme SceneTheme::builtin(std::string_view name, std::string_view label, const std::array<std::uint32_t, 7>& rgb,
                               std::string_view glyphs, std::string_view banner, float speed) {
    SceneTheme theme;
    theme.id = "builtin:" + std::string(name);
    theme.label = std::string(label);
    theme.glyphs = std::string(glyphs);
    theme.banner = std::string(banner);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        theme.colors[i] = ui_toolkit::Color::rgb(static_cast<std::uint8_t>(rgb[i] >> 16),
                                                 static_cast<std::uint8_t>(rgb[i] >> 8), static_cast<std::uint8_t>(rgb[i]));
    theme.speed = speed;
    return theme;
}

// The order matters beyond display: scene_theme_from_pack takes the first entry as the base of
// every pack, so moving another theme to the front changes how packs with absent fields look.
std::vector<SceneTheme> builtin_terminal_scene_themes() {
    constexpr std::string_view hex_glyphs = "0123456789ABCDEF#$%&*+<>=/";
    return {
        SceneTheme::builtin("green", "녹색 단말",
                            {0x05090D, 0x39FF88, 0x27D3FF, 0xE6FFF1, 0xFFC857, 0xFF5F6D, 0x1F5A3C}, hex_glyphs,
                            "ACCESS GRANTED", 1.0F),
        SceneTheme::builtin("amber", "호박색 브라운관",
                            {0x0D0802, 0xFFB000, 0xFFD479, 0xFFF1D0, 0xFF7A1A, 0xFF4D3D, 0x5A3D0C}, hex_glyphs,
                            "SYSTEM ONLINE", 0.8F),
        SceneTheme::builtin("ice", "얼음", {0x02070D, 0x5AD8FF, 0xA48BFF, 0xEAF8FF, 0xFFD166, 0xFF6B8B, 0x1B3A52},
                            "01アイウエオカキクケコサシスセソ<>/", "LINK ESTABLISHED", 1.0F),
        SceneTheme::builtin("alert", "적색 경보",
                            {0x0D0204, 0xFF3B4E, 0xFF9F43, 0xFFE3E6, 0xFFD166, 0xFFFFFF, 0x5A1520}, hex_glyphs,
                            "INTRUSION ALERT", 1.4F),
        SceneTheme::builtin("synth", "네온", {0x0B0418, 0xFF4FD8, 0x4FF0FF, 0xFDE8FF, 0xFFE066, 0xFF4F6D, 0x3A1F5A},
                            "▓▒░<>/\\|=+*#0123456789", "WELCOME BACK", 1.1F),
    };
}

// Only the name is required. An optional field that is absent or null keeps the value of the first
// built-in theme, while one of the wrong JSON type refuses the whole pack. The id is taken as
// given, so the caller chooses its prefix.
std::expected<SceneTheme, Error> scene_theme_from_pack(std::string_view id, std::string_view text) {
    auto doc = account::parse_strict_json(text);
    if (!doc || !doc->is_object()) return scene_pack_refused();
    SceneTheme theme = builtin_terminal_scene_themes().front();
    theme.id = std::string(id);

    const auto name = doc->find("name");
    if (name == doc->end() || !name->is_string()) return scene_pack_refused();
    auto label = scene_pack_code_points(name->get_ref<const std::string&>());
    if (!label) return scene_pack_refused();
    // A long name is shortened, not refused. The cut is made on code points, so it cannot leave
    // half a UTF-8 sequence behind.
    if (label->size() > kScenePackLabelChars) label->resize(kScenePackLabelChars);
    theme.label = scene_pack_utf8(*label);

    if (const auto colors = doc->find("colors"); colors != doc->end() && !colors->is_null()) {
        if (!colors->is_object()) return scene_pack_refused();
        // The object keeps its keys in byte order, the order they are checked in.
        for (const auto& [key, value] : colors->items()) {
            // The value is checked before the key is looked up, so a bad colour under an unknown
            // key still refuses the pack. A good colour under an unknown key is ignored.
            if (!value.is_string()) return scene_pack_refused();
            const auto color = scene_pack_color(value.get_ref<const std::string&>());
            if (!color) return scene_pack_refused();
            const auto slot = std::ranges::find(scene_color_keys, key);
            if (slot != scene_color_keys.end())
                theme.colors[static_cast<std::size_t>(slot - scene_color_keys.begin())] = *color;
        }
    }

    if (const auto glyphs = doc->find("glyphs"); glyphs != doc->end() && !glyphs->is_null()) {
        if (!glyphs->is_string()) return scene_pack_refused();
        auto points = scene_pack_code_points(glyphs->get_ref<const std::string&>());
        if (!points) return scene_pack_refused();
        // Removal comes before the cut, so blanks don't use up the limit: ten spaces followed by
        // 96 glyphs keep all 96.
        std::erase_if(*points, [](UChar32 c) { return scene_pack_control(c) || scene_pack_space(c); });
        if (points->size() > kScenePackGlyphChars) points->resize(kScenePackGlyphChars);
        // A string of nothing but blanks leaves no points, and the base theme's glyphs stay. The
        // glyph set of a loaded theme is therefore never empty.
        if (!points->empty()) theme.glyphs = scene_pack_utf8(*points);
    }

    if (const auto banner = doc->find("banner"); banner != doc->end() && !banner->is_null()) {
        if (!banner->is_string()) return scene_pack_refused();
        auto points = scene_pack_code_points(banner->get_ref<const std::string&>());
        if (!points) return scene_pack_refused();
        // Unlike the glyphs, the banner keeps its spaces, since it may hold several words.
        std::erase_if(*points, scene_pack_control);
        if (points->size() > kScenePackBannerChars) points->resize(kScenePackBannerChars);
        // The test is true for an empty list too, so both an empty and a blank banner keep the
        // base text. It looks at the shortened banner: 24 spaces before a word count as blank.
        if (!std::ranges::all_of(*points, scene_pack_space)) theme.banner = scene_pack_utf8(*points);
    }

    if (const auto speed = doc->find("speed"); speed != doc->end() && !speed->is_null()) {
        if (!speed->is_number()) return scene_pack_refused();
        // Kept only when it is finite as the 32-bit value the clock uses.
        const double value = speed->get<double>();
        // The range is tested on the double because converting a value outside float's range is
        // undefined. So 1e39 is passed over and the speed stays 1.0, while 10 becomes 3.0, and 0
        // or a negative number becomes 0.25.
        if (std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max())
            theme.speed = std::clamp(static_cast<float>(value), 0.25F, 3.0F);
    }
    return theme;
}

// The product becomes a folder name, so it must pass the id check before any path is built from
// it. The result lies beside the colour theme store, and nothing is created here.
std::expected<fs::path, Error> scene_pack_dir(std::string_view product) {
    if (!is_scene_pack_id(product)) return scene_pack_refused();
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    // A store path that is a bare file name has no parent, so there is no folder to place the
    // packs beside.
    if (store->parent_path().empty()) {
        // The same refusal as the installed themes' folder gives.
        auto themes = installed_theme_dir();
        return std::unexpected(themes ? Error{Error::Preferences{Error::Preferences::Category::InvalidData,
                                                                 "Invalid theme package"}}
                                      : themes.error());
    }
    return store->parent_path() / "installed-scenes" / std::string(product);
}

// Nothing touches the disk until every check has passed, and the size is checked before the
// costlier hashing and parsing.
std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256) {
    if (!is_scene_pack_id(pack_id) || payload.empty() || payload.size() > scene_pack_max_bytes)
        return scene_pack_refused();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    // The digest covers the exact bytes received and is compared as lowercase hexadecimal, so the
    // same digest in capitals is refused.
    if (sha256.size() != 64 || sha256 != vorlinth_secrets::lower_hex(vorlinth_secrets::sha256(bytes)))
        return scene_pack_refused();
    // A plain reading: a key given twice keeps its last value here; the
    // loader refuses such a pack later.
    const auto doc = nlohmann::json::parse(payload, nullptr, false);
    // With exceptions turned off in the parse call, a syntax error comes back as a discarded value
    // and has to be tested for.
    if (doc.is_discarded() || !doc.is_object()) return scene_pack_refused();
    const auto format = doc.find("format");
    const auto named = doc.find("product");
    const auto name = doc.find("name");
    if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != "kestrune-scene-design")
        return scene_pack_refused();
    // The pack must name the product it is being stored for, so it cannot land in another
    // product's folder.
    if (named == doc.end() || !named->is_string() || named->get_ref<const std::string&>() != product)
        return scene_pack_refused();
    if (name == doc.end() || !name->is_string()) return scene_pack_refused();
    auto dir = scene_pack_dir(product);
    if (!dir) return std::unexpected(dir.error());
    std::error_code ec;
    // A folder that already exists is not an error here, so storing a second pack passes through
    // the same call.
    fs::create_directories(*dir, ec);
    if (ec) return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::System, ec.message()}});
    // The file name carries the pack id: load_scene_pack_file later takes the stem and builds the
    // theme id from it.
    return write_file_atomically(*dir / (std::string(pack_id) + ".json"), payload);
}

// A folder that is missing or cannot be opened gives an empty list, the same as one without packs.
std::vector<SceneTheme> load_installed_scene_themes(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return {};
    std::vector<fs::path> paths;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A read error partway through ends the listing, and the paths found so far are still
        // used.
        if (ec) break;
        const fs::path& path = it->path();
        if (path.extension() == ".json") paths.push_back(path);
    }
    // Directory order is unspecified. Sorting before the cut makes the same files survive the
    // limit on each run.
    std::ranges::sort(paths);
    // The limit counts files, not themes, so a file that later fails to load still uses up a
    // place.
    if (paths.size() > scene_pack_load_limit) paths.resize(scene_pack_load_limit);
    std::vector<SceneTheme> themes;
    for (const fs::path& path : paths) {
        if (auto theme = load_scene_pack_file(path)) themes.push_back(std::move(*theme));
    }
    return themes;
}

// Every failure gives nullopt, whether the file cannot be read, is too large or holds a refused
// pack. The stem must be valid UTF-8 because it becomes part of the theme's id.
std::optional<SceneTheme> load_scene_pack_file(const fs::path& path) {
    const std::string stem = path.stem().string();
    if (stem.empty() || !scene_pack_code_points(stem)) return std::nullopt;
    const auto text = vorlinth_domain::read_regular_file(path, scene_pack_max_bytes);
    if (!text || !scene_pack_code_points(*text)) return std::nullopt;
    auto theme = scene_theme_from_pack("market:" + stem, *text);
    if (!theme) return std::nullopt;
    return std::move(*theme);
}

}  // namespace kestrune_ui_kit
