/*
 * Prepares the start of the Windows PowerShell child: the parent's process id goes into the script
 * text, the script is encoded for the command line, and the program path and arguments are built.
 * The id must be put in before encoding, since the placeholder cannot be found in the encoded
 * text.
 */
#include "vorlinth_secrets/windows_recovery_launch.hpp"

#include <fmt/format.h>

#include "utf8.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_secrets {

std::string substitute_parent_pid(std::string_view script, std::uint32_t pid) {
    const std::string digits = fmt::format("{}", pid);
    std::string out;
    out.reserve(script.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t found = script.find(kParentPidPlaceholder, start);
        if (found == std::string_view::npos) break;
        out.append(script.substr(start, found - start));
        out.append(digits);
        // The search goes on after the placeholder, so inserted digits are not scanned again.
        start = found + kParentPidPlaceholder.size();
    }
    out.append(script.substr(start));
    return out;
}

// -EncodedCommand expects Base64 over UTF-16LE, hence the low byte first in each unit. Invalid
// UTF-8 gives nullopt instead of a partly converted script.
std::optional<std::string> encode_powershell_command(std::string_view utf8_script) {
    std::vector<std::uint8_t> utf16le;
    // Enough for any input: one to three UTF-8 bytes become two, and four stay four.
    utf16le.reserve(utf8_script.size() * 2);
    auto unit = [&](std::uint32_t u) {
        utf16le.push_back(static_cast<std::uint8_t>(u & 0xFF));
        utf16le.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    const bool valid = for_each_scalar(utf8_script, [&](char32_t c) {
        if (c < 0x10000) {
            unit(c);
        } else {
            // A surrogate pair: U+1F600 gives v = 0xF600, so the units are 0xD83D and 0xDE00.
            const std::uint32_t v = c - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        }
        return true;
    });
    if (!valid) return std::nullopt;
    return base64_encode(utf16le);
}

// A full path below the given folder, so no search of PATH decides which program runs.
std::filesystem::path powershell_executable(const std::filesystem::path& system_folder) {
    return system_folder / "WindowsPowerShell" / "v1.0" / "powershell.exe";
}

// The encoded script must come last, directly after the switch that takes it.
std::vector<std::string> powershell_arguments(std::string encoded_command) {
    return {"-NoLogo", "-NoProfile", "-NonInteractive", "-Sta", "-EncodedCommand", std::move(encoded_command)};
}

}  // namespace vorlinth_secrets
