/*
 * Reads and writes the preference values that need a form of their own: the language, the maps
 * keyed by host id and the set of texts. Errors pass through the cursor, so they can name the
 * place in the input.
 */
#include "ui_prefs_codecs.hpp"

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/messages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop_prefs::codecs {

namespace messages = json::messages;

json::Result<void> Language::read(json::Cursor& c, std::optional<vorlinth_i18n::UiLanguage>& out) {
    // Checked before reading so that null is refused too, although out is an optional.
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::String) return std::unexpected(c.invalid_type("a string"));
    std::string scratch;
    out = vorlinth_i18n::parse_language_code(VL_JSON_TRY(c.read_string_view(scratch)));
    return {};
}

void Language::write(json::Writer& w, const std::optional<vorlinth_i18n::UiLanguage>& value) {
    w.string(vorlinth_i18n::write_ui_language(value));
}

template <class T>
json::Result<void> HostIdMap<T>::read(json::Cursor& c, HostMap<T>& out) {
    // The kind is checked first so that the error names a map as the expected type.
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) return std::unexpected(c.invalid_type("a map"));
    VL_JSON_CHECK(c.begin_object());
    out.clear();
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        auto id = Uuid::parse(key);
        // One bad id fails the whole map; entries read before it are already in out.
        if (!id) return std::unexpected(c.error(messages::uuid_parsing_failed(id.error())));
        T value{};
        VL_JSON_CHECK(json::Codec<T>::read(c, value));
        out.insert_or_assign(*id, std::move(value));
    }
    return {};
}

template <class T>
void HostIdMap<T>::write(json::Writer& w, const HostMap<T>& value) {
    w.begin_object();
    for (const auto& [id, item] : value) {
        // Ids are written in the hyphenated form whatever form they were read from, so saving can
        // change the text of a key.
        const auto chars = id.hyphenated_chars();
        w.key(std::string_view(chars.data(), chars.size()));
        json::Codec<T>::write(w, item);
    }
    w.end_object();
}

// The template bodies are visible only in this source file, so a map with another value type needs
// its own line here or it does not link.
template struct HostIdMap<HostTerminalFont>;
template struct HostIdMap<std::string>;

json::Result<void> TextSet::read(json::Cursor& c, std::set<std::string>& out) {
    // The array is read in full before out is replaced, so an error leaves the old set. Duplicates
    // collapse and the order is lost: ["b","a","b"] is written back as ["a","b"].
    std::vector<std::string> texts;
    VL_JSON_CHECK(json::Codec<std::vector<std::string>>::read(c, texts));
    out = std::set<std::string>(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    return {};
}

void TextSet::write(json::Writer& w, const std::set<std::string>& value) {
    w.begin_array();
    for (const auto& text : value)
        w.string(text);
    w.end_array();
}

}  // namespace vorlinth_desktop_prefs::codecs
