#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "vorlinth_domain/json/cursor.hpp"
#include "vorlinth_domain/json/writer.hpp"

// Whole JSON values of no fixed shape, read through the codec's cursors (so
// with the same strictness and nesting limit as every record) and written
// with its writer (so in the same layout).
namespace vorlinth_desktop_prefs {

// What a key given twice in one object does: fail as a duplicate field (as
// in a record), or keep its last value (as a parsed JSON value does).
enum class RepeatedKeys : std::uint8_t { Refuse, KeepLast };

// The next value of the cursor, whatever it is. Integers stay integers
// (unsigned or negative), every other number is a double.
template <class Json>
vorlinth_domain::json::Result<void> read_json_value(vorlinth_domain::json::Cursor& cursor, Json& out,
                                                    RepeatedKeys repeated);

// Objects in the value's own key order; doubles in their shortest form.
template <class Json>
void write_json_value(vorlinth_domain::json::Writer& writer, const Json& value);

// One JSON value and nothing but white space after it; a key given twice
// keeps its last value.
vorlinth_domain::json::Result<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace vorlinth_desktop_prefs
