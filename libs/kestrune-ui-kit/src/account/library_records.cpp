/*
 * Turns parsed JSON values into typed records for devices, tokens, users and library entries. Each
 * record reader first checks the shape of the value, then takes its members through small typed
 * helpers and returns at the first failure. The resulting RecordError carries the key and a
 * reason, with an empty key when the value itself has the wrong shape. Members that a reader does
 * not ask for are ignored. Lengths, id forms and colours are not judged here;
 * read_library_document adds such rules on top of read_library_item. The functions share no state
 * and can be called in any order.
 */
#include "kestrune_ui_kit/account/library_records.hpp"

namespace kestrune_ui_kit::account {
namespace {

// Both views are copied, so the error can outlive the JSON value it describes.
RecordError library_records_fail(std::string_view key, std::string_view reason) {
    return RecordError{std::string(key), std::string(reason)};
}

// The member of an object, none when absent.
const nlohmann::json* library_records_member(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A null member counts as "not a string", not as missing, and an empty string is accepted.
std::expected<std::string, RecordError> library_records_text(const nlohmann::json& object, std::string_view key) {
    const auto* value = library_records_member(object, key);
    if (!value) return std::unexpected(library_records_fail(key, "missing"));
    if (!value->is_string()) return std::unexpected(library_records_fail(key, "not a string"));
    return value->get<std::string>();
}

// Missing or null is none; anything but a string fails.
std::expected<std::optional<std::string>, RecordError> library_records_optional_text(const nlohmann::json& object,
                                                                                      std::string_view key) {
    const auto* value = library_records_member(object, key);
    if (!value || value->is_null()) return std::optional<std::string>{};
    if (!value->is_string()) return std::unexpected(library_records_fail(key, "not a string"));
    return std::optional<std::string>(value->get<std::string>());
}

// Zero is accepted. The conversion is left to json_unsigned, so -1, 3.5 and "3" all end in the
// same reason.
std::expected<std::uint64_t, RecordError> library_records_unsigned(const nlohmann::json& object, std::string_view key) {
    const auto* value = library_records_member(object, key);
    if (!value) return std::unexpected(library_records_fail(key, "missing"));
    const auto number = json_unsigned(*value);
    if (!number) return std::unexpected(library_records_fail(key, "not an unsigned integer"));
    return *number;
}

std::expected<bool, RecordError> library_records_bool(const nlohmann::json& object, std::string_view key) {
    const auto* value = library_records_member(object, key);
    if (!value) return std::unexpected(library_records_fail(key, "missing"));
    if (!value->is_boolean()) return std::unexpected(library_records_fail(key, "not a boolean"));
    return value->get<bool>();
}

}  // namespace

std::optional<std::uint64_t> json_unsigned(const nlohmann::json& value) {
    // The reader holds every non-negative integer it can as unsigned and a
    // negative one as signed; a float was written with a point or an
    // exponent (or did not fit 64 bits). Values built in code may hold a
    // non-negative integer as signed.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // is_number_integer also holds for unsigned values, but those have returned above. The sign
    // test has to precede the cast, which would otherwise turn -1 into 18446744073709551615.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    // Strings, booleans, null and floats end here, so 5.0 is refused although 5 is accepted.
    return std::nullopt;
}

// When several members are bad, the order of the checks decides which one is reported: a value
// lacking both user_code and expires_in fails with user_code.
std::expected<Device, RecordError> read_device(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(library_records_fail("", "not an object"));
    auto device_code = library_records_text(value, "device_code");
    if (!device_code) return std::unexpected(device_code.error());
    auto user_code = library_records_text(value, "user_code");
    if (!user_code) return std::unexpected(user_code.error());
    auto complete = library_records_optional_text(value, "verification_uri_complete");
    if (!complete) return std::unexpected(complete.error());
    auto uri = library_records_text(value, "verification_uri");
    if (!uri) return std::unexpected(uri.error());
    const auto expires = library_records_unsigned(value, "expires_in");
    if (!expires) return std::unexpected(expires.error());
    // An absent or null interval stays empty, so the caller can tell "not given" from an explicit
    // 0. An interval that is given must be valid: "5" as a string fails the whole record instead
    // of being dropped.
    std::optional<std::uint64_t> interval;
    if (const auto* given = library_records_member(value, "interval"); given && !given->is_null()) {
        interval = json_unsigned(*given);
        if (!interval) return std::unexpected(library_records_fail("interval", "not an unsigned integer"));
    }
    return Device{std::move(*device_code), std::move(*user_code), std::move(*complete), std::move(*uri), *expires,
                  interval};
}

std::expected<Tokens, RecordError> read_tokens(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(library_records_fail("", "not an object"));
    // Looked up by pointer and not through library_records_text, which would make an extra
    // std::string copy of the token outside the wiping buffer. The refresh token below is handled
    // the same way for the same reason.
    const auto* access = library_records_member(value, "access_token");
    if (!access) return std::unexpected(library_records_fail("access_token", "missing"));
    if (!access->is_string()) return std::unexpected(library_records_fail("access_token", "not a string"));
    const auto* refresh = library_records_member(value, "refresh_token");
    // Absent and null both mean that no refresh token was issued. Any other type fails here,
    // before a buffer is built.
    if (refresh && !refresh->is_null() && !refresh->is_string())
        return std::unexpected(library_records_fail("refresh_token", "not a string"));
    const auto expires = library_records_unsigned(value, "expires_in");
    if (!expires) return std::unexpected(expires.error());
    auto type = library_records_text(value, "token_type");
    if (!type) return std::unexpected(type.error());
    auto scope = library_records_text(value, "scope");
    if (!scope) return std::unexpected(scope.error());
    // The tokens go straight from the parsed value into wiping buffers.
    Tokens tokens{vorlinth_secrets::SecretBuffer(access->get_ref<const std::string&>()), std::nullopt, *expires,
                  std::move(*type), std::move(*scope)};
    // After the earlier type check, is_string separates a real token from null; in the other cases
    // refresh_token stays nullopt.
    if (refresh && refresh->is_string()) tokens.refresh_token.emplace(refresh->get_ref<const std::string&>());
    return tokens;
}

std::expected<User, RecordError> read_user(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(library_records_fail("", "not an object"));
    auto id = library_records_text(value, "id");
    if (!id) return std::unexpected(id.error());
    auto name = library_records_text(value, "name");
    if (!name) return std::unexpected(name.error());
    return User{std::move(*id), std::move(*name)};
}

std::expected<LibraryItem, RecordError> read_library_item(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(library_records_fail("", "not an object"));
    LibraryItem item;
    // Pairs each JSON key with the field of the local item that it fills, so the four required
    // strings share one check. On a failure the partly filled item is discarded, as only the error
    // is returned.
    for (auto [key, field] : {std::pair<std::string_view, std::string*>{"packId", &item.pack_id},
                              {"versionId", &item.version_id},
                              {"name", &item.name},
                              {"state", &item.state}}) {
        auto text = library_records_text(value, key);
        if (!text) return std::unexpected(text.error());
        *field = std::move(*text);
    }
    const auto version = library_records_unsigned(value, "version");
    if (!version) return std::unexpected(version.error());
    item.version = *version;
    const auto active = library_records_bool(value, "active");
    if (!active) return std::unexpected(active.error());
    item.active = *active;
    const auto update = library_records_bool(value, "updateAvailable");
    if (!update) return std::unexpected(update.error());
    item.update_available = *update;
    // An absent list leaves swatches empty. A null one fails as "not an array", unlike the
    // optional texts above, where null counts as absent.
    if (const auto* swatches = library_records_member(value, "swatches")) {
        if (!swatches->is_array()) return std::unexpected(library_records_fail("swatches", "not an array"));
        for (const auto& swatch : *swatches) {
            if (!swatch.is_string()) return std::unexpected(library_records_fail("swatches", "not a list of strings"));
            // The number of swatches and their form are not limited here; library_list_item
            // applies those limits afterwards.
            item.swatches.push_back(swatch.get<std::string>());
        }
    }
    return item;
}

// Stops at the first bad element and drops the ones already read. The error names the member but
// not the element's position. An empty array is a valid, empty result.
std::expected<std::vector<LibraryItem>, RecordError> read_library_items(const nlohmann::json& value) {
    if (!value.is_array()) return std::unexpected(library_records_fail("", "not an array"));
    std::vector<LibraryItem> items;
    items.reserve(value.size());
    for (const auto& element : value) {
        auto item = read_library_item(element);
        if (!item) return std::unexpected(item.error());
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace kestrune_ui_kit::account
