// Feeds arbitrary bytes to the account's readers of the service's library
// and sign-in answers, chosen by the first byte: a library list (themes or
// scenes), a device authorization answer with its verification link, a
// theme package, and a pack version header. What passes holds to its rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/verification_link.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"

using namespace kestrune_ui_kit::account;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
        case 1: {
            auto doc = parse_strict_json(text);
            if (!doc) return 0;
            auto items = read_library_document(*doc, "ssh", data[0] % 5 == 0);
            if (!items) return 0;
            if (items->size() > 200) __builtin_trap();
            for (const auto& item : *items)
                if (!is_library_id(item.pack_id) || !is_library_id(item.version_id) || item.name.size() > 512 ||
                    item.swatches.size() > 4)
                    __builtin_trap();
            return 0;
        }
        case 2: {
            auto doc = parse_strict_json(text);
            if (!doc) return 0;
            auto device = read_device_answer(*doc);
            if (!device) return 0;
            // The interval may be missing or out of range in the answer; the
            // one the sign-in polls at is kept within its bounds.
            const std::uint64_t interval = device_poll_interval(*device);
            if (device->expires_in < 1 || device->expires_in > 1800 || interval < 1 || interval > 1800 ||
                device->user_code.size() > 32)
                __builtin_trap();
            const auto link = verification_link("https://account.example.test", device->verification_uri_complete,
                                                device->verification_uri, device->user_code);
            if (link && !link->starts_with("https://account.example.test/device?")) __builtin_trap();
            return 0;
        }
        case 3: {
            auto pack = kestrune_ui_kit::read_theme_package(text, "ssh");
            if (pack && (pack->name.size() > 128 || text.size() > 65536)) __builtin_trap();
            return 0;
        }
        default: {
            auto version = parse_pack_version(text);
            if (version && text.size() > 21) __builtin_trap();
            return 0;
        }
    }
}
