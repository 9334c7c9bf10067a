#include "run/json_output.hpp"

#include <cstdio>

namespace vorlinth_cli {

std::string json_text(const nlohmann::json& value) {
    // nlohmann::json keeps objects in a std::map, so keys come out sorted.
    // Invalid UTF-8 cannot stop the output: it is replaced, not thrown on.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void print_json(const nlohmann::json& value) {
    const std::string text = json_text(value);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

nlohmann::json json_envelope(std::string_view key, nlohmann::json result) {
    return nlohmann::json{{"format", "vorlinth-cli"}, {"version", 1}, {std::string(key), std::move(result)}};
}

}  // namespace vorlinth_cli
