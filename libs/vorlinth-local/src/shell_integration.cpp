#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace vorlinth_local {

namespace {

// Keeps the shell's own prompt and wraps it in the OSC 133 marks: the last
// command's exit code (D), prompt start (A), input start (B) and, through
// PSReadLine's Enter key, output start (C).
constexpr std::string_view kScript =
    "\n"
    "$global:__KestruneOriginalPrompt = (Get-Command prompt -CommandType Function).ScriptBlock\n"
    "function global:prompt {\n"
    "    $previousSuccess = $?\n"
    "    $previousNativeExit = $global:LASTEXITCODE\n"
    "    $exitCode = if ($previousSuccess) { 0 } elseif ($null -ne $previousNativeExit) { $previousNativeExit } else "
    "{ 1 }\n"
    "    [Console]::Write(([char]27) + ']133;D;' + $exitCode + ([char]7) + ([char]27) + ']133;A' + ([char]7))\n"
    "    $promptText = & $global:__KestruneOriginalPrompt\n"
    "    [Console]::Write([string]$promptText)\n"
    "    [Console]::Write(([char]27) + ']133;B' + ([char]7))\n"
    "    return ' '\n"
    "}\n"
    "Import-Module PSReadLine -ErrorAction SilentlyContinue\n"
    "if (Get-Module PSReadLine) {\n"
    "    Set-PSReadLineKeyHandler -Chord Enter -ScriptBlock {\n"
    "        [Console]::Write(([char]27) + ']133;C' + ([char]7))\n"
    "        [Microsoft.PowerShell.PSConsoleReadLine]::AcceptLine()\n"
    "    }\n"
    "}\n";

}  // namespace

std::string_view shell_integration_script() {
    return kScript;
}

std::string encoded_shell_integration_script() {
    // The script is ASCII, so each character is one UTF-16 code unit.
    std::vector<std::uint8_t> utf16;
    utf16.reserve(kScript.size() * 2);
    for (char c : kScript) {
        utf16.push_back(static_cast<std::uint8_t>(c));
        utf16.push_back(0);
    }
    return vorlinth_secrets::base64_encode(utf16);
}

}  // namespace vorlinth_local
