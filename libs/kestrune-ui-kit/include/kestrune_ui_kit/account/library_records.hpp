#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

// The records of the account service's answers, each read from a parsed
// JSON value by the same rules: keys match exactly, unnamed keys are
// ignored, a missing required key or a value of another JSON type fails the
// whole read, and nothing is kept of a failed read. The rules the account
// service adds on top (sizes, ranges, origins) live with the service's steps.
namespace kestrune_ui_kit::account {

// Why a record did not read: the key and what was wrong with it. The value
// itself is never quoted, since token answers pass through here.
struct RecordError {
    std::string key;
    std::string reason;
};

// A JSON number written as a non-negative integer that fits 64 bits; none
// for a negative one, one with a decimal point or an exponent (3.0, 1e2),
// one too large, or any other value.
std::optional<std::uint64_t> json_unsigned(const nlohmann::json& value);

// The device authorization answer of a device-code sign-in.
struct Device {
    std::string device_code;
    std::string user_code;
    std::optional<std::string> verification_uri_complete{};
    std::string verification_uri;
    std::uint64_t expires_in = 0;
    std::optional<std::uint64_t> interval{};
};
std::expected<Device, RecordError> read_device(const nlohmann::json& value);

// An access token answer. Both tokens stay in wiping buffers; `expires_in`
// and `scope` are required, a null `refresh_token` is none.
struct Tokens {
    vorlinth_secrets::SecretBuffer access_token;
    std::optional<vorlinth_secrets::SecretBuffer> refresh_token{};
    std::uint64_t expires_in = 0;
    std::string token_type;
    std::string scope;
};
std::expected<Tokens, RecordError> read_tokens(const nlohmann::json& value);

// Two texts, `id` and `name`.
std::expected<User, RecordError> read_user(const nlohmann::json& value);

// One library entry; `swatches` missing is an empty list, null fails.
std::expected<LibraryItem, RecordError> read_library_item(const nlohmann::json& value);
// Every element in order; the first that fails fails the list.
std::expected<std::vector<LibraryItem>, RecordError> read_library_items(const nlohmann::json& value);

}  // namespace kestrune_ui_kit::account
