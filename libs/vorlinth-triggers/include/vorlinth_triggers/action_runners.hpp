#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "vorlinth_triggers/script_digest.hpp"

namespace vorlinth_triggers {

// How trigger scripts run. The defaults are the program's; tests shorten
// the time limit.
struct ScriptLimits {
    // A script still running then is killed with its whole process group.
    std::chrono::milliseconds time_limit{30'000};
    // After the script ended (or was killed), how long its output is still
    // read: a child it left behind may hold the pipes open for ever.
    std::chrono::milliseconds drain_limit{1'000};
    std::size_t output_cap = 65'536;  // bytes read per pipe
    std::uint32_t max_running = 4;
};

// The folder of the data folder that holds the runs' private copies.
inline constexpr std::string_view kScriptRunsFolder = "trigger-runs";

// Where a run's private copy is made: a folder of its own (mode 0700, made
// with mkdtemp) in `folder`, which is made with mode 0700 when missing. A
// run starts only when no one but this user and root can write into
// `folder` or any folder above it (`shared_folder_problem`), so that no one
// else can put a module where the interpreter looks for one.
struct ScriptRunsPlace {
    std::filesystem::path folder;
    // Where that look upwards stops (see `shared_folder_problem`); only
    // tests, whose folders lie in the shared temporary folder, set it.
    std::filesystem::path checked_below;
};

struct WebhookLimits {
    std::chrono::milliseconds time_limit{10'000};
    std::uint32_t max_in_flight = 4;
    // Certificates to trust in place of the system's (a test's own CA).
    std::optional<std::filesystem::path> ca_file;
};

// The scripts and webhooks under way: counters shared with their threads,
// raised on the GUI thread before a thread starts, lowered by the thread
// before it sends its result.
struct ActionRunners {
    std::shared_ptr<std::atomic<std::uint32_t>> running_scripts = std::make_shared<std::atomic<std::uint32_t>>(0);
    std::shared_ptr<std::atomic<std::uint32_t>> webhooks_in_flight = std::make_shared<std::atomic<std::uint32_t>>(0);
    ScriptLimits scripts;
    WebhookLimits webhooks;
    ScriptDigests digests;
};

}  // namespace vorlinth_triggers
