#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "vorlinth_domain/json/cursor.hpp"
#include "vorlinth_domain/json/writer.hpp"

// Whole JSON values of no fixed shape, read through the codec's cursors (so
// with the same strictness and nesting limit as every record) and written
// with its writer (so in the same layout).
namespace vorlinth_desktop_prefs {

// The next value of the cursor, whatever it is. Integers stay integers
// (unsigned or negative), every other number is a double; a key given twice
// keeps its last value.
vorlinth_domain::json::Result<void> read_json_value(vorlinth_domain::json::Cursor& cursor, nlohmann::json& out);

// Objects in the value's own key order; doubles in their shortest form.
void write_json_value(vorlinth_domain::json::Writer& writer, const nlohmann::json& value);

// One JSON value and nothing but white space after it; a key given twice
// keeps its last value.
vorlinth_domain::json::Result<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace vorlinth_desktop_prefs
