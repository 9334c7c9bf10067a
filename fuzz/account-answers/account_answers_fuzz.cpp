// Feeds arbitrary bytes to the account's readers of outside input: the
// account file (even first byte) and the service's answers read as a token
// answer and the other answer records (odd first byte). An account file
// that reads must write to bytes that read back equal; a token answer that
// passes holds to its rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/library_records.hpp"

using namespace kestrune_ui_kit::account;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        auto state = parse_account_state(text);
        if (!state) return 0;
        auto bytes = serialize_account_state(*state);
        if (!bytes) __builtin_trap();
        auto again = parse_account_state(*bytes);
        if (!again || again->generation != state->generation || again->user != state->user) __builtin_trap();
        return 0;
    }
    HttpAnswer answer;
    answer.status = 200 + data[0] % 7 * 50;
    answer.body = std::string(text);
    auto read = read_json_response(answer, account_answer_limit);
    if (!read) return 0;
    (void)is_refresh_rejected(read->status, read->body);
    // The other records of the service's answers read the same bodies.
    if (auto device = read_device(read->body); device && device->interval == 0 && device_poll_interval(*device) != 1)
        __builtin_trap();
    (void)read_user(read->body);
    if (read->body.is_object() && read->body.contains("items")) (void)read_library_items(read->body["items"]);
    (void)read_library_item(read->body);
    auto tokens = parse_tokens(read->body);
    if (!tokens) return 0;
    if (tokens->expires_in < 1 || tokens->expires_in > 86400 || tokens->access_token.view().empty())
        __builtin_trap();
    return 0;
}
