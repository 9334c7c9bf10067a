#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_cloud/inventory_job.hpp"
#include "vorlinth_cloud/sync/inventory_merge.hpp"
#include "vorlinth_desktop/cloud/cloud_job_spawn.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_storage/storage_error.hpp"

// What the cloud page, its connection editor and the inventory job share.
namespace vorlinth_desktop {

class DesktopApp;

// The editor's status line: nothing, a passed test with the regions it
// read, or a message (an input problem, a store failure, a failed test).
struct CloudEditorStatus {
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    struct TestPassed {
        std::size_t regions = 0;
        friend bool operator==(const TestPassed&, const TestPassed&) = default;
    };
    struct Message {
        std::string text;
        friend bool operator==(const Message&, const Message&) = default;
    };
    std::variant<None, TestPassed, Message> value;

    friend bool operator==(const CloudEditorStatus&, const CloudEditorStatus&) = default;
};

// The connection editor while it is open.
struct CloudEditor {
    vorlinth_cloud::Connection working;
    // What was typed into the secret field; wiped when stored or dropped.
    std::string secret;
    std::vector<std::string> aws_profiles;
    std::string regions_text;
    std::string tag_keys_text;
    CloudEditorStatus status;
    bool is_new = false;

    CloudEditor() = default;
    CloudEditor(const CloudEditor&) = delete;
    CloudEditor& operator=(const CloudEditor&) = delete;
    CloudEditor(CloudEditor&&) = default;
    CloudEditor& operator=(CloudEditor&&) = default;
    ~CloudEditor();
};

// One sync's proposed changes, for the connection they came from.
struct CloudPreview {
    vorlinth_domain::Uuid connection_id;
    std::vector<vorlinth_cloud::CloudChange> changes;
};

// The one job that may run for the page.
struct CloudJob {
    CloudJobReceiver receiver;
    std::shared_ptr<std::atomic<bool>> cancel;
    vorlinth_domain::Uuid connection_id;
    bool test = false;
};

// What the page reads from the machine; tests put their own in place.
struct CloudPageServices {
    // The connections file; none keeps the list in memory only.
    std::function<std::optional<std::filesystem::path>()> connections_path;
    std::function<std::vector<std::string>()> aws_profiles;
    // The settings each run is built with (tests point them at a fake).
    std::function<vorlinth_cloud::CloudJobEnvironment()> job_environment;
    // UTC milliseconds since the epoch.
    std::function<std::int64_t()> now_ms;
};
CloudPageServices default_cloud_page_services();

// The connections file that could not be read in this run, and why.
struct CloudFileProblem {
    std::filesystem::path path;
    vorlinth_storage::StorageError error;
};

// The cloud page's state, held by the app for the whole run.
struct CloudPageState {
    std::vector<vorlinth_cloud::Connection> connections;
    bool loaded = false;
    std::optional<CloudEditor> editor;
    std::optional<CloudPreview> preview;
    std::optional<CloudJob> job;
    // The first press of a row's delete button arms it for that row.
    std::optional<vorlinth_domain::Uuid> pending_delete;
    // The file's version as read, written back unchanged.
    std::uint32_t file_version = 1;
    // Shown on the page until a save replaces the file.
    std::optional<CloudFileProblem> file_problem;
    // Why someone other than this user and root could have written the file
    // the list came from; shown above the list for the whole run, so that
    // the connections are looked at before they are synced.
    std::optional<vorlinth_domain::TrustProblem> file_untrusted;
    CloudPageServices services = default_cloud_page_services();
};

// "cloud-connections.json" of the data folder (or where a legacy migration
// keeps it); none without a data folder.
std::optional<std::filesystem::path> cloud_connections_path(const kestrune_paths::AppDirs* dirs);

// The connection of that id in the list, if any.
vorlinth_cloud::Connection* find_cloud_connection(CloudPageState& state, const vorlinth_domain::Uuid& id);

// Reads the connections file into the list; a failure goes to the status
// line and the page (`file_problem`) and leaves the list empty.
void load_cloud_connections(DesktopApp& app);
// Writes the list; failures go to the status line.
void save_cloud_connections(DesktopApp& app);

// Starts a sync or a test of the connection, or does nothing while a job
// runs. The secret is read first: a store failure starts nothing, a missing
// one finishes at once as refused credentials.
void start_cloud_job(DesktopApp& app, const vorlinth_domain::Uuid& id, bool test);
// Takes in a finished job's result; never waits.
void poll_cloud_sync_job(DesktopApp& app);
// Applies a result to the page: the editor's status for a test; the
// connection's last sync, error, the preview or the status line for a sync.
void finish_cloud_job(DesktopApp& app, const vorlinth_domain::Uuid& id, bool test,
                      vorlinth_cloud::CloudJobResult result);
// Asks the running job, whichever it is, to stop.
void cancel_cloud_job(CloudPageState& state);

// Removes the connection and every secret it may have kept (all three
// account names: a kind switched earlier left its own behind), saves the
// list and drops its preview. The vault's hosts stay.
void delete_cloud_connection(DesktopApp& app, const vorlinth_domain::Uuid& id);

// The app's secret store (the operating system's unless a test set one).
vorlinth_secrets::SecretStore& cloud_secret_store(DesktopApp& app);

// The credential-store accounts of every kind that keeps a secret.
std::vector<std::string> cloud_secret_accounts(const vorlinth_domain::Uuid& id);

}  // namespace vorlinth_desktop
