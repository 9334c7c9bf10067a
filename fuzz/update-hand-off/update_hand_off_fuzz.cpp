// Feeds arbitrary bytes to the readers of the files another process leaves
// in the updates folder: the install result line, a close request and a
// restart request. None may crash, and what they accept must hold what the
// checks promise.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_update/close_request.hpp"
#include "kestrune_update/install_result.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)kestrune_update::parse_install_result(bytes);

    constexpr std::int64_t now = 1'800'000'000;
    if (const auto request =
            kestrune_update::parse_close_request(bytes, "progress-x.close-request.json", "/usr/bin/vorlinth", 4242, now)) {
        if (request->token.size() != 32) __builtin_trap();
    }
    (void)kestrune_update::restart_request_accepted(bytes, "fedcba9876543210fedcba9876543210", "/usr/bin/vorlinth",
                                                    "0.3.16", now);
    return 0;
}
