#include <fmt/format.h>

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "vorlinth_secrets/app_lock.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {
namespace {

constexpr std::array<std::string_view, 6> kKeys = {"version",  "algorithm",   "salt",
                                                   "verifier", "lockOnStart", "idleTimeoutSeconds"};
constexpr std::array<std::uint64_t, 6> kTimeouts = {0, 60, 300, 900, 1800, 3600};

AppLockError invalid_record() {
    return AppLockError(AppLockError::Kind::InvalidRecord);
}

bool decodes_to(std::string_view text, std::size_t size) {
    auto bytes = base64_decode(text);
    if (!bytes) return false;
    const bool ok = bytes->size() == size;
    wipe(bytes->data(), bytes->size());
    return ok;
}

// Fills one field from its JSON value; false when the value has the wrong type or range.
bool read_field(std::size_t index, const nlohmann::json& value, AppLockRecord& record) {
    switch (index) {
        case 0:
            if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
                return false;
            record.version = static_cast<std::uint32_t>(value.get<std::uint64_t>());
            return true;
        case 1:
        case 2:
        case 3: {
            if (!value.is_string()) return false;
            std::string& target = index == 1 ? record.algorithm : index == 2 ? record.salt : record.verifier;
            target = value.get_ref<const std::string&>();
            return true;
        }
        case 4:
            if (!value.is_boolean()) return false;
            record.lock_on_start = value.get<bool>();
            return true;
        case 5:
            if (!value.is_number_unsigned()) return false;
            record.idle_timeout_seconds = value.get<std::uint64_t>();
            return true;
        default:
            return false;
    }
}

}  // namespace

std::expected<void, AppLockError> validate_app_lock_timeout(std::uint64_t seconds) {
    for (std::uint64_t allowed : kTimeouts) {
        if (seconds == allowed) return {};
    }
    return std::unexpected(AppLockError(AppLockError::Kind::InvalidTimeout));
}

std::expected<void, AppLockError> AppLockRecord::validate() const {
    if (version != 1 || algorithm != kAppLockAlgorithm) return std::unexpected(invalid_record());
    if (auto timeout = validate_app_lock_timeout(idle_timeout_seconds); !timeout) return timeout;
    if (!decodes_to(salt, kAppLockSaltSize) || !decodes_to(verifier, kAppLockKeySize))
        return std::unexpected(invalid_record());
    return {};
}

std::expected<AppLockRecord, AppLockError> AppLockRecord::parse(std::string_view json) {
    // The record is flat, so a repeated key can only occur at depth 1.
    bool repeated_key = false;
    std::set<std::string> seen;
    auto watch_keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) {
            if (!seen.insert(parsed.get<std::string>()).second) repeated_key = true;
        }
        return true;
    };
    nlohmann::json value = nlohmann::json::parse(json.begin(), json.end(), watch_keys, /*allow_exceptions=*/false);
    if (value.is_discarded() || repeated_key) return std::unexpected(invalid_record());

    AppLockRecord record;
    if (value.is_object()) {
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            auto field = value.find(std::string(kKeys[i]));
            if (field == value.end() || !read_field(i, *field, record)) return std::unexpected(invalid_record());
        }
    } else if (value.is_array()) {
        if (value.size() != kKeys.size()) return std::unexpected(invalid_record());
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            if (!read_field(i, value[i], record)) return std::unexpected(invalid_record());
        }
    } else {
        return std::unexpected(invalid_record());
    }
    return record;
}

SecretBuffer AppLockRecord::to_json() const {
    // Every text here is Base64 or the fixed algorithm name, so no escaping is needed;
    // anything else would not survive validate() anyway.
    SecretBuffer out;
    out.append(R"({"version":)");
    out.append(fmt::format("{}", version));
    out.append(R"(,"algorithm":")");
    out.append(algorithm);
    out.append(R"(","salt":")");
    out.append(salt);
    out.append(R"(","verifier":")");
    out.append(verifier);
    out.append(R"(","lockOnStart":)");
    out.append(lock_on_start ? "true" : "false");
    out.append(R"(,"idleTimeoutSeconds":)");
    out.append(fmt::format("{}", idle_timeout_seconds));
    out.append("}");
    return out;
}

}  // namespace vorlinth_secrets
