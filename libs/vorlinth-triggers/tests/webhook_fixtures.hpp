#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "test_support/webhook_server.hpp"

namespace vorlinth_triggers::testing {

// The requests the test's web server logged, parsed.
inline std::vector<nlohmann::json> logged_requests(const test_support::WebhookServer& server) {
    std::vector<nlohmann::json> out;
    for (const auto& line : server.request_lines())
        out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace vorlinth_triggers::testing
