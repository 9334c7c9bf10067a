/*
 * Carries four top-level commands whose records hold nothing but a variant of nested commands, so
 * the inner alternative has the real arguments. Formats with the same arguments share a base
 * struct and differ only by type and kName; those that lack one of the fields are written out in
 * full. The nested names repeat across the namespaces, as with exports::Csv and imports::Csv, and
 * must be qualified. The namespaces are plural because `export` is a C++ keyword.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// `diagnostics`, `export`, `import` and `sync`: the commands that move data in
// and out of the program, each with one nested command.
namespace vorlinth_cli {

namespace diagnostics {
struct Status {
    static constexpr std::string_view kName = "status";
};
struct Configure {
    static constexpr std::string_view kName = "configure";
    // Two flags give three requests: turn on, turn off, or neither, as when only the endpoint is
    // given.
    bool enable = false;
    bool disable = false;
    bool automatic = false;
    std::optional<std::string> endpoint;
};
struct Preview {
    static constexpr std::string_view kName = "preview";
};
struct Send {
    static constexpr std::string_view kName = "send";
};
struct Flush {
    static constexpr std::string_view kName = "flush";
};
}  // namespace diagnostics
using DiagnosticsCommand = std::variant<diagnostics::Status, diagnostics::Configure, diagnostics::Preview,
                                        diagnostics::Send, diagnostics::Flush>;

namespace exports {
// The three formats take the same arguments.
struct Destination {
    // Being in a base, these fields need inner braces when set by position: Csv{{path, true}}.
    std::filesystem::path destination;
    bool overwrite = false;
};
struct Native : Destination {
    static constexpr std::string_view kName = "native";
};
struct OpenSsh : Destination {
    static constexpr std::string_view kName = "open-ssh";
};
struct Csv : Destination {
    static constexpr std::string_view kName = "csv";
};
}  // namespace exports
using ExportCommand = std::variant<exports::Native, exports::OpenSsh, exports::Csv>;

namespace imports {
struct Native {
    static constexpr std::string_view kName = "native";
    std::filesystem::path source;
    // The native format has its own flag and no apply or skip_existing, so code written for
    // ForeignFile cannot handle it.
    bool replace = false;
};
// The file formats of other tools share these arguments.
struct ForeignFile {
    std::filesystem::path source;
    std::optional<std::string> default_username;
    // False unless asked for, so a plain import of these formats reaches the command with apply
    // off.
    bool apply = false;
    bool skip_existing = false;
};
struct OpenSsh : ForeignFile {
    static constexpr std::string_view kName = "open-ssh";
};
// Not a ForeignFile, because it has no default_username; an overload for that base will not match
// it.
struct Csv {
    static constexpr std::string_view kName = "csv";
    std::filesystem::path source;
    bool apply = false;
    bool skip_existing = false;
};
struct Putty : ForeignFile {
    static constexpr std::string_view kName = "putty";
};
// Has no source path, which is why it cannot share ForeignFile either.
struct PuttyRegistry {
    static constexpr std::string_view kName = "putty-registry";
    std::optional<std::string> default_username;
    bool apply = false;
    bool skip_existing = false;
};
struct MobaXterm : ForeignFile {
    static constexpr std::string_view kName = "moba-xterm";
};
struct SecureCrt : ForeignFile {
    static constexpr std::string_view kName = "secure-crt";
};
// Has the same fields as SecureCrt, so only the type tells the two sources apart.
struct SecureCrtDirectory : ForeignFile {
    static constexpr std::string_view kName = "secure-crt-directory";
};
}  // namespace imports
using ImportCommand =
    std::variant<imports::Native, imports::OpenSsh, imports::Csv, imports::Putty, imports::PuttyRegistry,
                 imports::MobaXterm, imports::SecureCrt, imports::SecureCrtDirectory>;

namespace sync {
struct Init {
    static constexpr std::string_view kName = "init";
    std::filesystem::path remote;
};
struct Status {
    static constexpr std::string_view kName = "status";
    std::filesystem::path remote;
};
struct Push {
    static constexpr std::string_view kName = "push";
    std::filesystem::path remote;
    // Separate from replace_passphrase: each flag is its own consent, and setting one leaves the
    // other false.
    bool overwrite_remote = false;
    // Seal the remote under this passphrase although it does not open the
    // current remote data: the devices that use the old one lose access.
    bool replace_passphrase = false;
};
struct Pull {
    static constexpr std::string_view kName = "pull";
    std::filesystem::path remote;
    bool overwrite_local = false;
};
}  // namespace sync
using SyncCommand = std::variant<sync::Init, sync::Status, sync::Push, sync::Pull>;

struct Diagnostics {
    static constexpr std::string_view kName = "diagnostics";
    DiagnosticsCommand command;
};
struct Export {
    static constexpr std::string_view kName = "export";
    ExportCommand command;
};
struct Import {
    static constexpr std::string_view kName = "import";
    ImportCommand command;
};
struct Sync {
    static constexpr std::string_view kName = "sync";
    // A default-constructed Sync holds sync::Init with an empty remote path, since Init is the
    // first alternative. Assign the parsed command before the record is used, or it reads as a
    // request to initialize.
    SyncCommand command;
};

}  // namespace vorlinth_cli
