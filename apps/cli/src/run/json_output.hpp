#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vorlinth_cli {

// Two spaces per level, keys in byte order at every level, one line feed.
std::string json_text(const nlohmann::json& value);
void print_json(const nlohmann::json& value);

// {"format": "vorlinth-cli", "version": 1, <key>: <result>}
nlohmann::json json_envelope(std::string_view key, nlohmann::json result);

}  // namespace vorlinth_cli
