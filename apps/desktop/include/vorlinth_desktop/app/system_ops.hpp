#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_desktop/app/desktop_error.hpp"

namespace vorlinth_desktop {

// The few things the shell asks of the operating system: starting programs,
// replacing a file, opening an address or revealing a file. One value is
// shared freely: the operations keep no state.
class SystemOps {
public:
    virtual ~SystemOps() = default;
    // Started with every standard stream on /dev/null in a session of its
    // own; neither waited for nor killed.
    virtual std::expected<void, DesktopError> spawn_detached(const std::string& program,
                                                             const std::vector<std::string>& arguments) = 0;
    // Started with standard input on /dev/null and waited for: its exit code
    // (128 plus the signal number when a signal ended it).
    virtual std::expected<int, DesktopError> run(const std::string& program,
                                                 const std::vector<std::string>& arguments) = 0;
    // Copies the source beside the target (".new" appended, one left there
    // removed first) with the target's permissions and renames it over the
    // target; a failed rename leaves no ".new" file behind.
    virtual std::expected<void, DesktopError> replace_file(const std::filesystem::path& source,
                                                           const std::filesystem::path& target) = 0;
    // A web address opens in the browser; anything else is revealed in the
    // file manager.
    virtual std::expected<void, DesktopError> open(std::string_view target) = 0;
    virtual std::expected<void, DesktopError> start(const std::string& program) = 0;
};

class PosixSystemOps final : public SystemOps {
public:
    std::expected<void, DesktopError> spawn_detached(const std::string& program,
                                                     const std::vector<std::string>& arguments) override;
    std::expected<int, DesktopError> run(const std::string& program,
                                         const std::vector<std::string>& arguments) override;
    std::expected<void, DesktopError> replace_file(const std::filesystem::path& source,
                                                   const std::filesystem::path& target) override;
    std::expected<void, DesktopError> open(std::string_view target) override;
    std::expected<void, DesktopError> start(const std::string& program) override;
};

// Does nothing and reports success (a run exits 0): what the update flow
// uses in capture mode.
class NullSystemOps final : public SystemOps {
public:
    std::expected<void, DesktopError> spawn_detached(const std::string&, const std::vector<std::string>&) override {
        return {};
    }
    std::expected<int, DesktopError> run(const std::string&, const std::vector<std::string>&) override { return 0; }
    std::expected<void, DesktopError> replace_file(const std::filesystem::path&,
                                                   const std::filesystem::path&) override {
        return {};
    }
    std::expected<void, DesktopError> open(std::string_view) override { return {}; }
    std::expected<void, DesktopError> start(const std::string&) override { return {}; }
};

// True unless the target, trimmed, begins with "http://" or "https://" in any
// letter case.
bool is_local_target(std::string_view target);

// Opens a page of the maker's site: the address must begin with the site base
// and "/", with no blank, tab, line break or backslash after it.
std::expected<void, DesktopError> open_site_page(SystemOps& ops, std::string_view site_base,
                                                 std::string_view address);

// The hand-off steps of a self-update.
struct UpdateSpawn {
    std::string program;
    std::vector<std::string> arguments;
};
struct UpdateRun {
    std::string program;
    std::vector<std::string> arguments;
    // Exit statuses the command gives a meaning of its own: their text is
    // the failure's.
    std::vector<std::pair<int, std::string>> exit_texts{};
};
struct UpdateReplace {
    std::filesystem::path source;
    std::filesystem::path target;
};
using UpdateAction = std::variant<UpdateSpawn, UpdateRun, UpdateReplace>;

struct UpdateActionError {
    enum class Kind : std::uint8_t { NotRunnable, Failed };
    Kind kind = Kind::Failed;
    std::string text;
    const std::string& message() const { return text; }
};

std::expected<void, UpdateActionError> run_update_action(SystemOps& ops, const UpdateAction& action);

}  // namespace vorlinth_desktop
