/*
 * Walks a JSON object key by key, turns each key into its index in the caller's list and lets a
 * callback read the value from the same cursor. The keys met are gathered in a bit mask, which the
 * caller can test for missing fields.
 */
#include "strict_object.hpp"

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/messages.hpp"

namespace vorlinth_diagnostics::detail {

json::Result<std::uint64_t> read_object(json::Cursor& c, std::span<const std::string_view> keys, UnknownKeys unknown,
                                        const std::function<json::Result<void>(std::size_t)>& read_value) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) return std::unexpected(c.invalid_type("an object"));
    VL_JSON_CHECK(c.begin_object());
    std::uint64_t seen = 0;
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        std::size_t index = 0;
        while (index < keys.size() && keys[index] != key)
            ++index;
        if (index == keys.size()) {
            if (unknown == UnknownKeys::Refuse)
                return std::unexpected(c.error("unknown field `" + std::string(key) + "`"));
            // The value must be consumed, or the cursor would not stand at the next key. Skipped
            // keys set no bit, so their repeats are not checked here.
            VL_JSON_CHECK(c.skip_value());
            continue;
        }
        // One bit per key limits `keys` to 64 names. Index 3 gives the mask 8.
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (seen & bit) return std::unexpected(c.error(json::messages::duplicate_field(key)));
        seen |= bit;
        VL_JSON_CHECK(read_value(index));
    }
    return seen;
}

json::Result<std::string> read_text(json::Cursor& c) {
    std::string out;
    VL_JSON_CHECK(json::Codec<std::string>::read(c, out));
    return out;
}

json::Result<bool> read_flag(json::Cursor& c) {
    bool out = false;
    VL_JSON_CHECK(json::Codec<bool>::read(c, out));
    return out;
}

json::Result<std::vector<std::string>> read_text_list(json::Cursor& c) {
    std::vector<std::string> out;
    VL_JSON_CHECK(json::Codec<std::vector<std::string>>::read(c, out));
    return out;
}

}  // namespace vorlinth_diagnostics::detail
