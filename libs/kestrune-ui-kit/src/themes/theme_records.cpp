/*
 * Reads the colour records of a theme and reads and writes the cached theme record, turning JSON
 * faults into typed errors. A colour set may come as an object or as a plain list, and both routes
 * end in set_field, which maps a position in colors_keys to a member. The cached record carries a
 * digest of its payload, which is worked out anew on reading and compared. Repeated top-level keys
 * are caught during parsing, because the finished document no longer shows them.
 */
#include "kestrune_ui_kit/themes/theme_records.hpp"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <span>

#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

using nlohmann::json;

// The order is part of the format: a colour set written as a list is matched to these keys by
// position. The required keys come first and header_brand must stay last, as set_field relies on
// both.
constexpr std::array<std::string_view, 12> colors_keys = {"bg_surface",  "bg_inset",  "text",           "text_muted",
                                                          "accent",      "border",    "success",        "danger",
                                                          "folder_icon", "file_icon", "focused_header", "header_brand"};
constexpr std::size_t required_colors = 8;
// Goes into the InvalidLength error. The 12 is plain text and has to follow the size of
// colors_keys by hand.
constexpr std::string_view colors_struct = "struct Colors with 12 elements";

std::unexpected<Error> wrong_type(std::string_view key, std::string_view expected) {
    return std::unexpected(Error{Error::WrongType{std::string(key), std::string(expected)}});
}

// A null is a success that holds an empty optional, not an error. The type is tested before get,
// which would throw on a mismatch.
template <class T>
std::expected<std::optional<T>, Error> optional_value(const json& v, std::string_view key, std::string_view expected) {
    if (v.is_null()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return wrong_type(key, expected);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return wrong_type(key, expected);
    } else {
        if (!v.is_number()) return wrong_type(key, expected);
    }
    return v.get<T>();
}

// Unknown keys are skipped and missing ones keep the defaults of TextStyle. The parser stores keys
// sorted, so with several faults the first key in that order is reported: wrong "text" and "bold"
// values give the error for bold.
std::expected<TextStyle, Error> read_text_style(const json& v, std::string_view key) {
    if (!v.is_object()) return wrong_type(key, "a text style object");
    TextStyle t;
    for (const auto& [k, value] : v.items()) {
        if (k == "text" || k == "color") {
            auto r = optional_value<std::string>(value, k, "a text or null");
            if (!r) return std::unexpected(r.error());
            (k == "text" ? t.text : t.color) = *r;
        } else if (k == "size") {
            // Unlike text and color, size may not be null; to keep the default, the key has to be
            // left out.
            if (!value.is_number()) return wrong_type(k, "a number");
            t.size = static_cast<float>(value.get<double>());
        } else if (k == "bold" || k == "monospace") {
            if (!value.is_boolean()) return wrong_type(k, "a bool");
            (k == "bold" ? t.bold : t.monospace) = value.get<bool>();
        }
    }
    return t;
}

// Null means no brand, while an empty object gives a brand with default values. A null "first" or
// "second" is an error, since read_text_style wants an object.
std::expected<std::optional<Brand>, Error> read_brand(const json& v) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_object()) return wrong_type("header_brand", "a brand object or null");
    Brand b;
    for (const auto& [k, value] : v.items()) {
        if (k == "first" || k == "second") {
            auto t = read_text_style(value, k);
            if (!t) return std::unexpected(t.error());
            (k == "first" ? b.first : b.second) = *t;
        } else if (k == "iconPngHex" || k == "iconColor") {
            auto t = optional_value<std::string>(value, k, "a text or null");
            if (!t) return std::unexpected(t.error());
            (k == "iconPngHex" ? b.icon_png_hex : b.icon_color) = *t;
        }
    }
    return b;
}

// Stores field `index` of `Colors` from a JSON value.
std::expected<void, Error> set_field(Colors& c, std::size_t index, const json& v) {
    const std::string_view key = colors_keys[index];
    // The pointer list below must follow the first eight entries of colors_keys, as the index
    // picks from both.
    if (index < required_colors) {
        if (!v.is_string()) return wrong_type(key, "a text");
        std::array<std::string*, required_colors> fields = {&c.bg_surface, &c.bg_inset, &c.text,    &c.text_muted,
                                                            &c.accent,     &c.border,   &c.success, &c.danger};
        *fields[index] = v.get<std::string>();
        return {};
    }
    if (index == colors_keys.size() - 1) {
        auto b = read_brand(v);
        if (!b) return std::unexpected(b.error());
        c.header_brand = *b;
        return {};
    }
    auto t = optional_value<std::string>(v, key, "a text or null");
    if (!t) return std::unexpected(t.error());
    // Indexes 8 to 10 land here. For file_icon, index 9 less the 8 required ones gives entry 1.
    std::array<std::optional<std::string>*, 3> fields = {&c.folder_icon, &c.file_icon, &c.focused_header};
    *fields[index - required_colors] = *t;
    return {};
}

// The parser keeps the last of two equal keys; its callback sees every key
// of the top-level object so a repeated one can be named.
json parse_noting_repeats(std::string_view text, std::optional<std::string>& duplicate) {
    std::set<std::string> seen;
    // The last argument turns exceptions off, so a syntax fault comes back as a discarded value
    // that the callers must test for. Depth 1 is the outermost object; repeats further down are
    // not noted.
    return json::parse(
        text,
        [&](int depth, json::parse_event_t event, json& parsed) {
            if (event == json::parse_event_t::key && depth == 1) {
                auto key = parsed.get<std::string>();
                // The insert runs for each key, but only the first repeat found is kept for the
                // error.
                if (!seen.insert(key).second && !duplicate) duplicate = key;
            }
            return true;
        },
        false);
}

}  // namespace

std::expected<Colors, Error> Colors::deserialize(std::string_view text) {
    std::optional<std::string> duplicate;
    json doc = parse_noting_repeats(text, duplicate);
    if (doc.is_discarded()) return std::unexpected(Error{Error::Syntax{"not a JSON document"}});
    Colors c;
    if (doc.is_array()) {
        // A list may stop early after the required colours. Nine elements set those eight and
        // folder_icon, and the other optional fields stay at their defaults.
        if (doc.size() < required_colors || doc.size() > colors_keys.size())
            return std::unexpected(Error{Error::InvalidLength{doc.size(), std::string(colors_struct)}});
        for (std::size_t i = 0; i < doc.size(); ++i) {
            if (auto ok = set_field(c, i, doc[i]); !ok) return std::unexpected(ok.error());
        }
        return c;
    }
    if (!doc.is_object()) return wrong_type("Colors", "an object or an array");
    // Reported ahead of any missing key or wrong type in the same object.
    if (duplicate) return std::unexpected(Error{Error::DuplicateKey{*duplicate}});
    return colors_from_object(doc);
}

// Walks colors_keys and not the document, so unknown keys are ignored and the first fault follows
// the declared order. It cannot see repeated keys, so callers have to catch those while parsing.
std::expected<Colors, Error> colors_from_object(const nlohmann::json& doc) {
    if (!doc.is_object()) return wrong_type("Colors", "an object");
    Colors c;
    for (std::size_t i = 0; i < colors_keys.size(); ++i) {
        auto it = doc.find(std::string(colors_keys[i]));
        if (it == doc.end()) {
            if (i < required_colors) return std::unexpected(Error{Error::MissingKey{std::string(colors_keys[i])}});
            continue;
        }
        if (auto ok = set_field(c, i, *it); !ok) return std::unexpected(ok.error());
    }
    return c;
}

CachedTheme CachedTheme::for_payload(std::string payload, std::uint64_t version) {
    // The span points into payload, so the digest must be finished before payload is moved into
    // the record.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    std::string digest = vorlinth_secrets::lower_hex(vorlinth_secrets::sha256(bytes));
    return {.schema_version = 1, .payload = std::move(payload), .sha256 = std::move(digest), .version = version};
}

std::expected<std::string, Error> CachedTheme::write() const {
    // The ordered form writes keys in the order they are added, which keeps the output the same
    // for equal records.
    nlohmann::ordered_json doc;
    doc["schemaVersion"] = schema_version;
    doc["payload"] = payload;
    doc["sha256"] = sha256;
    doc["version"] = version;
    try {
        // Throws when the payload is not valid UTF-8, which becomes a Write error.
        return doc.dump();
    } catch (const json::exception& e) {
        return std::unexpected(Error{Error::Write{e.what()}});
    }
}

std::expected<CachedTheme, Error> CachedTheme::read(std::string_view text) {
    std::optional<std::string> duplicate;
    json doc = parse_noting_repeats(text, duplicate);
    if (doc.is_discarded() || !doc.is_object()) return std::unexpected(Error{Error::Syntax{"not a JSON object"}});
    if (duplicate) return std::unexpected(Error{Error::DuplicateKey{*duplicate}});
    // "version" is not in this list because it may be absent, and then counts as 0.
    for (const char* key : {"schemaVersion", "payload", "sha256"}) {
        if (!doc.contains(key)) return std::unexpected(Error{Error::MissingKey{key}});
    }
    // Tested at 64 bits first, so a larger number is an error and is not cut down to fit.
    if (!doc["schemaVersion"].is_number_unsigned() ||
        doc["schemaVersion"].get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return wrong_type("schemaVersion", "an unsigned 32-bit number");
    if (!doc["payload"].is_string()) return wrong_type("payload", "a text");
    if (!doc["sha256"].is_string()) return wrong_type("sha256", "a text");
    std::uint64_t version = 0;
    if (const auto it = doc.find("version"); it != doc.end()) {
        if (!it->is_number_unsigned()) return wrong_type("version", "an unsigned number");
        version = it->get<std::uint64_t>();
    }
    // Builds the record afresh from the payload, so t.sha256 is the computed digest and not the
    // one in the text.
    CachedTheme t = for_payload(doc["payload"].get<std::string>(), version);
    // for_payload sets this to 1, so the number that was read has to be put back.
    t.schema_version = doc["schemaVersion"].get<std::uint32_t>();
    // Byte for byte: a digest in capitals is not the one this writer makes.
    if (doc["sha256"].get<std::string>() != t.sha256) return std::unexpected(Error{Error::DigestMismatch{}});
    return t;
}

}  // namespace kestrune_ui_kit
