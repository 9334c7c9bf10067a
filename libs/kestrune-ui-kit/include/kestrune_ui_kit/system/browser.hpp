#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Opening addresses in the user's browser. The caller never waits: a short
// thread tries the platform's openers in order and logs one line per attempt.
namespace kestrune_ui_kit {

// Opens the address; true only when an opener thread was started (a rejected
// address, a call off the main thread or in capture mode open nothing).
bool open_url(std::string_view address);
// The same from a background worker that owns no window (the account
// worker's approval link): any thread may start the opener.
bool open_url_from_worker(std::string_view address);

namespace browser {

// Asks the Windows shell to perform the verb on the target.
struct ShellOpener {
    std::string verb;
    std::string target;
    bool operator==(const ShellOpener&) const = default;
};

// Starts a program with its arguments (argv only, no shell).
struct CommandOpener {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const CommandOpener&) const = default;
};

using Opener = std::variant<ShellOpener, CommandOpener>;

enum class Platform { windows, macos, other };

// The opener thread was started; `outcome` yields whether an opener worked.
struct Launched {
    std::future<bool> outcome;
    std::string address;
};
// The address was valid but nothing was started.
struct Skipped {
    std::string address;
};
// The address failed the check, or the opener thread could not start.
struct Rejected {};

using OpenOutcome = std::variant<Launched, Skipped, Rejected>;

OpenOutcome open(std::string_view address);
// Which threads may start an opener: `open` allows the main thread only.
enum class OpenThread : std::uint8_t { main_only, any };
OpenOutcome open_on(std::string_view address, OpenThread thread);

// The address trimmed of Unicode white space when it is an http(s) address
// with a host part and no control characters.
std::optional<std::string> check_url(std::string_view text);

// The openers to try in order; empty for an address that fails the check.
std::vector<Opener> openers(Platform platform, std::string_view address,
                            std::optional<std::string_view> browser_variable);

// Whether the opener worked. A command still running after `patience` counts
// as worked and is reaped by a thread of its own.
bool run_opener(const Opener& opener, std::chrono::milliseconds patience = std::chrono::seconds(5));

std::string describe_opener(const Opener& opener);

// The log file: in the user's runtime folder, else the user's cache folder.
std::filesystem::path log_path();
// Appends one line to the log; failures are ignored.
void log_line(std::string_view message);

// Runs the openers in order until one works, logging each attempt, then
// sends the outcome (a receiver that is gone is no error).
void opener_thread(std::vector<Opener> list, std::promise<bool> sender,
                   std::chrono::milliseconds patience = std::chrono::seconds(5));

}  // namespace browser
}  // namespace kestrune_ui_kit
