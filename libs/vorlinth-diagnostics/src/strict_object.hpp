#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"
#include "vorlinth_domain/wire_names.hpp"

// Small strict readers shared by the diagnostics records. They sit on the
// domain's strict JSON text reader and add what these records need: only the
// object form, each key at most once, and unknown keys refused or skipped.
namespace vorlinth_diagnostics::detail {

namespace json = vorlinth_domain::json;
using vorlinth_domain::JsonError;

enum class UnknownKeys : std::uint8_t { Refuse, Skip };

// Reads one object; `read_value(index)` reads the value of keys[index].
// Gives a bit per key that was present.
json::Result<std::uint64_t> read_object(json::Cursor& c, std::span<const std::string_view> keys, UnknownKeys unknown,
                                        const std::function<json::Result<void>(std::size_t)>& read_value);

json::Result<std::string> read_text(json::Cursor& c);
json::Result<bool> read_flag(json::Cursor& c);
json::Result<std::vector<std::string>> read_text_list(json::Cursor& c);

// An enumeration by its exact wire name (strings only).
template <vorlinth_domain::WireEnum E>
json::Result<E> read_wire(json::Cursor& c) {
    std::string name = VL_JSON_TRY(read_text(c));
    if (auto value = vorlinth_domain::parse_wire<E>(name)) return *value;
    return std::unexpected(
        c.error("unknown " + std::string(vorlinth_domain::WireNames<E>::type_name) + " `" + name + "`"));
}

// Null means no value.
template <vorlinth_domain::WireEnum E>
json::Result<std::optional<E>> read_optional_wire(json::Cursor& c) {
    if (VL_JSON_TRY(c.peek()) == json::ValueKind::Null) {
        VL_JSON_CHECK(c.read_null());
        return std::optional<E>{};
    }
    return std::optional<E>{VL_JSON_TRY(read_wire<E>(c))};
}

// Runs `read` over the whole text: one value, then only white space.
template <class T>
json::Result<T> read_whole(std::string_view text, const std::function<json::Result<T>(json::Cursor&)>& read) {
    json::TextCursor cursor(text);
    T value = VL_JSON_TRY(read(cursor));
    VL_JSON_CHECK(cursor.finish());
    return value;
}

}  // namespace vorlinth_diagnostics::detail
