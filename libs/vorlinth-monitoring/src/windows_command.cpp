#include <cstdint>
#include <vector>

#include "vorlinth_monitoring/windows_probe.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_monitoring {

std::string windows_metrics_command() {
    // -EncodedCommand takes UTF-16LE; the script is ASCII, so each byte is
    // followed by a zero.
    const std::string_view script = windows_metrics_script();
    std::vector<std::uint8_t> utf16;
    utf16.reserve(script.size() * 2);
    for (const char c : script) {
        utf16.push_back(static_cast<std::uint8_t>(c));
        utf16.push_back(0);
    }
    return "powershell.exe -NoProfile -NonInteractive -EncodedCommand " + vorlinth_secrets::base64_encode(utf16);
}

}  // namespace vorlinth_monitoring
