#include "vorlinth_terminal_view/ui_fonts.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <system_error>

#include "ui_font_tables.hpp"

namespace vorlinth_terminal_view {
namespace {

namespace fs = std::filesystem;
namespace key = ui_font_key;
using ui_toolkit::FontData;
using ui_toolkit::FontDefinitions;

// Larger files are skipped even when they are fonts.
constexpr std::uintmax_t max_font_file_size = 64 * 1024 * 1024;

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The bytes of the font files the fonts in use were read from, shared by
// every installation while any of them holds a file: installing the fonts
// again (each terminal font installation does) then gives the engine the
// same font data, which it keeps loaded, instead of a second copy of every
// file (tens of megabytes for the CJK collections) and of every face in Qt
// beside the first. A file changed since it was read is read again.
class SharedFontFiles {
public:
    Bytes read(const fs::path& path) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        const auto written = ec ? fs::file_time_type{} : fs::last_write_time(path, ec);
        if (ec) return nullptr;
        return shared(path.string(), size, written, [&]() -> Bytes {
            auto bytes = read_font_file(path, max_font_file_size);
            return bytes ? std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)) : nullptr;
        });
    }

    // A font compiled into the program, copied out once while it is in use.
    Bytes embedded(std::string_view name, std::span<const std::uint8_t> bytes) {
        return shared("embedded:" + std::string(name), bytes.size(), {},
                      [&] { return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()); });
    }

private:
    struct Entry {
        std::weak_ptr<const std::vector<std::uint8_t>> bytes{};
        std::uintmax_t size = 0;
        fs::file_time_type written{};
    };

    Bytes shared(const std::string& key, std::uintmax_t size, fs::file_time_type written,
                 const std::function<Bytes()>& read) {
        const std::lock_guard lock(mutex_);
        std::erase_if(files_, [](const auto& entry) { return entry.second.bytes.expired(); });
        if (auto it = files_.find(key);
            it != files_.end() && it->second.size == size && it->second.written == written) {
            if (Bytes held = it->second.bytes.lock()) return held;
        }
        Bytes bytes = read();
        if (bytes) files_[key] = Entry{bytes, size, written};
        return bytes;
    }

    std::mutex mutex_{};
    std::map<std::string, Entry> files_{};
};

SharedFontFiles& shared_font_files() {
    static SharedFontFiles files;
    return files;
}

struct Candidate {
    std::string label;
    Bytes bytes;
};

// Finds candidates; a file that several fonts use is read once per
// installation (the Korean and the native font often share a collection).
class CandidateFinder {
public:
    explicit CandidateFinder(const UiFontPlaces& places) : places_(places) {}

    std::optional<Candidate> builtin(const BuiltinFont& font) {
        if (!font.embedded.empty()) {
            if (!has_font_signature(font.embedded)) return std::nullopt;
            return Candidate{"embedded:" + std::string(font.name),
                             shared_font_files().embedded(font.name, font.embedded)};
        }
        return file(font.package_path);
    }

    std::optional<Candidate> first_of(CandidateList list) {
        for (std::string_view entry : list)
            if (auto found = file(entry)) return found;
        return std::nullopt;
    }

private:
    std::optional<fs::path> place_of(std::string_view entry) const {
        const fs::path path(entry);
        if (path.is_absolute()) return places_.root / path.relative_path();
        if (places_.windows_fonts) return *places_.windows_fonts / path;
        return std::nullopt;
    }

    std::optional<Candidate> file(std::string_view entry) {
        const auto path = place_of(entry);
        if (!path) return std::nullopt;
        auto [it, inserted] = read_.try_emplace(*path);
        if (inserted) it->second = shared_font_files().read(*path);
        if (!it->second) return std::nullopt;
        return Candidate{path->string(), it->second};
    }

    const UiFontPlaces& places_;
    std::map<fs::path, Bytes> read_{};
};

class Builder {
public:
    explicit Builder(const FontDefinitions& defaults) { fonts_.definitions = defaults; }

    // Of a collection, the face made for the region's text where one is
    // given, else the first.
    void add(const char* name, const std::optional<Candidate>& candidate, std::optional<CjkRegion> region,
             float offset = 0) {
        if (!candidate) return;
        const std::uint32_t face = region ? face_for_region(*candidate->bytes, *region) : 0;
        fonts_.definitions.data[name] = FontData{candidate->bytes, face, offset};
        fonts_.result.sources.push_back(candidate->label);
    }

    bool draws_hangul(const char* name) const {
        auto it = fonts_.definitions.data.find(name);
        return it != fonts_.definitions.data.end() &&
               face_has_character(*it->second.bytes, it->second.face_index, U'가');
    }

    // The registered fonts of `names`, then `tail`, each name once.
    std::vector<std::string> family(std::initializer_list<const char*> names,
                                    const std::vector<std::string>& tail) const {
        std::vector<std::string> list;
        const auto append = [&](const std::string& name) {
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        };
        for (const char* name : names)
            if (fonts_.definitions.data.contains(name)) append(name);
        for (const std::string& name : tail)
            append(name);
        return list;
    }

    UiFonts& fonts() { return fonts_; }

private:
    UiFonts fonts_{};
};

std::vector<std::string> family_of(const FontDefinitions& definitions, const char* name) {
    auto it = definitions.families.find(name);
    return it == definitions.families.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace

CjkVariant cjk_variant_for(vorlinth_i18n::UiLanguage language) {
    switch (language) {
        case vorlinth_i18n::UiLanguage::Ja:
            return CjkVariant::Japanese;
        case vorlinth_i18n::UiLanguage::Zh:
            return CjkVariant::SimplifiedChinese;
        case vorlinth_i18n::UiLanguage::ZhHant:
            return CjkVariant::TraditionalChinese;
        default:
            return CjkVariant::None;
    }
}

UiFonts build_ui_fonts(const FontDefinitions& toolkit_defaults, CjkVariant variant, const UiFontPlaces& places) {
    CandidateFinder find(places);
    const auto builtin_or = [&](const BuiltinFont& font, CandidateList fallback) {
        auto found = find.builtin(font);
        return found ? found : find.first_of(fallback);
    };
    Builder build(toolkit_defaults);
    // The interface font is Korean: of a collection, its Korean face.
    build.add(key::ui, builtin_or(builtin_ui_regular(), system_ui_regular_fonts()), CjkRegion::Korean);
    build.add(key::ui_bold, builtin_or(builtin_ui_semibold(), system_ui_bold_fonts()), CjkRegion::Korean);
    build.add(key::ui_medium, builtin_or(builtin_ui_medium(), system_ui_regular_fonts()), CjkRegion::Korean);
    if (const CjkFontTable* table = cjk_table(variant)) {
        build.add(key::native, find.first_of(table->regular), table->region, table->vertical_offset);
        build.add(key::native_bold, find.first_of(table->bold), table->region, table->vertical_offset);
    }
    const CjkFontTable& ko = korean_table();
    build.add(key::kr, find.first_of(ko.regular), ko.region);
    build.add(key::kr_bold, find.first_of(ko.bold), ko.region);
    build.add(key::mono, builtin_or(builtin_monospace(), monospace_fonts()), std::nullopt);
    build.add(key::symbols, find.first_of(symbol_fonts()), std::nullopt);

    UiFonts& fonts = build.fonts();
    // Whether Hangul can be drawn is asked of the fonts themselves: a
    // system font standing in for a missing built-in one may have none.
    fonts.result.korean_missing =
        !build.draws_hangul(key::ui) && !build.draws_hangul(key::kr) && !build.draws_hangul(key::native);

    auto& families = fonts.definitions.families;
    const auto proportional = build.family({key::ui, key::native, key::kr, key::symbols},
                                           family_of(toolkit_defaults, ui_toolkit::proportional_family));
    families[bold_family] = build.family({key::ui_bold, key::native_bold, key::kr_bold}, proportional);
    families[medium_family] = build.family({key::ui_medium, key::native, key::kr}, proportional);
    families[ui_toolkit::monospace_family] = build.family({key::mono, key::native, key::kr, key::symbols},
                                                          family_of(toolkit_defaults, ui_toolkit::monospace_family));
    families[ui_toolkit::proportional_family] = proportional;
    return std::move(fonts);
}

UiFontResult install_ui_fonts(ui_toolkit::TextEngine& engine, CjkVariant variant, const UiFontPlaces& places) {
    UiFonts fonts = build_ui_fonts(engine.default_fonts(), variant, places);
    engine.set_fonts(fonts.definitions);
    return std::move(fonts.result);
}

}  // namespace vorlinth_terminal_view
