/*
 * Models a command with a second level: Logs is the alternative in CliCommand, and its LogsCommand
 * variant holds the nested command with that one's arguments. Reading it therefore takes two
 * visits, and the two kName words together give a path such as "logs show". The nested types live
 * in namespace logs, which keeps logs::Export apart from the top-level Export.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_cli/values.hpp"

// `logs` and its nested commands on the recorded session logs.
namespace vorlinth_cli {

namespace logs {
struct Status {
    static constexpr std::string_view kName = "status";
};
struct Enable {
    static constexpr std::string_view kName = "enable";
    // A plain `logs enable` carries 30 and 100, not "unchanged", because neither field is
    // optional.
    std::uint16_t retention_days = 30;
    std::uint16_t max_entries = 100;
};
struct Disable {
    static constexpr std::string_view kName = "disable";
};
struct List {
    static constexpr std::string_view kName = "list";
    std::optional<std::string> query;
};
struct Show {
    static constexpr std::string_view kName = "show";
    Uuid id;
};
struct Review {
    static constexpr std::string_view kName = "review";
    Uuid id;
    bool bookmark = false;
    bool clear_bookmark = false;
    std::optional<std::string> comment;
    bool clear_comment = false;
};
struct Export {
    static constexpr std::string_view kName = "export";
    Uuid id;
    std::filesystem::path destination;
    bool overwrite = false;
};
struct Remove {
    static constexpr std::string_view kName = "remove";
    Uuid id;
};
struct Clear {
    static constexpr std::string_view kName = "clear";
    bool yes = false;
};
}  // namespace logs
using LogsCommand = std::variant<logs::Status, logs::Enable, logs::Disable, logs::List, logs::Show, logs::Review,
                                 logs::Export, logs::Remove, logs::Clear>;

struct Logs {
    static constexpr std::string_view kName = "logs";
    // A default-constructed Logs holds logs::Status, the first alternative of the variant.
    LogsCommand command;
};

}  // namespace vorlinth_cli
