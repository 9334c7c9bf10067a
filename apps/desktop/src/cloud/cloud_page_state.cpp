// The cloud page's state: the connections file, and starting, polling and
// taking in the one inventory job.
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"

#include <algorithm>
#include <chrono>

#include "vorlinth_cloud/aws/profiles.hpp"
#include "vorlinth_cloud/connections_file.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_texts.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;

CloudEditor::~CloudEditor() {
    // The typed secret never outlives the editor in memory.
    std::fill(secret.begin(), secret.end(), '\0');
}

// The page's outside inputs, bundled as callables. The functions below reach the connections file,
// the clock and the job environment through state.services, so another set of callables changes
// what they work on without a change to them.
CloudPageServices default_cloud_page_services() {
    return CloudPageServices{
        .connections_path = [] { return cloud_connections_path(kestrune_paths::shared_app_dirs()); },
        .aws_profiles = [] { return vc::aws::list_aws_profiles(); },
        .job_environment = [] { return vc::CloudJobEnvironment{}; },
        .now_ms =
            [] {
                // Wall-clock time since 1970, because last_sync_ms is saved with the connection
                // and shown as a date later. A steady clock has no fixed start, so its values
                // would mean nothing in the next run.
                return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count());
            },
    };
}

// Without app folders there is no path, and both load_cloud_connections and save_cloud_connections
// then return without a message.
std::optional<std::filesystem::path> cloud_connections_path(const kestrune_paths::AppDirs* dirs) {
    if (!dirs) return std::nullopt;
    // The folder record knows where a legacy migration left the file.
    return dirs->file_path(std::filesystem::path(vc::kConnectionsFileName));
}

// The pointer reaches into state.connections, so it holds only until that vector is reassigned,
// grown or erased from. An unknown id gives null.
vc::Connection* find_cloud_connection(CloudPageState& state, const vorlinth_domain::Uuid& id) {
    const auto found = std::ranges::find(state.connections, id, &vc::Connection::id);
    return found == state.connections.end() ? nullptr : &*found;
}

// A failed read empties the list and reports the error twice, on the status line and in
// file_problem. A read that gives no value leaves the state as it was. Otherwise the list, its
// version and the untrusted part are all taken over.
void load_cloud_connections(DesktopApp& app) {
    CloudPageState& state = app.cloud_page();
    const auto path = state.services.connections_path();
    if (!path) return;
    auto loaded = vc::load_cloud_connections(*path);
    if (!loaded) {
        state.connections.clear();
        // Must run before the next statement, which moves the error out of loaded.
        app.set_status(vorlinth_i18n::user_error_text(loaded.error()), true);
        // The page says it too: an empty list alone reads as "start over".
        state.file_problem = CloudFileProblem{.path = *path, .error = std::move(loaded).error()};
        return;
    }
    if (!*loaded) return;
    // Kept because save_cloud_connections writes this same version back with the list.
    state.file_version = (*loaded)->value.version;
    state.connections = std::move((*loaded)->value.connections);
    state.file_untrusted = std::move((*loaded)->untrusted);
}

// Writes the whole list each time. When that fails the list in memory stays changed, so it is
// ahead of the file until a later save succeeds.
void save_cloud_connections(DesktopApp& app) {
    CloudPageState& state = app.cloud_page();
    const auto path = state.services.connections_path();
    if (!path) return;
    const vc::Connections file{.version = state.file_version, .connections = state.connections};
    if (auto saved = vc::save_cloud_connections(*path, file); !saved) {
        app.set_status(vorlinth_i18n::user_error_text(saved.error()), true);
    } else {
        // The file now holds this list, so the problem found while loading no longer applies.
        state.file_problem.reset();
    }
}

// Created on first use and kept in the session registry, so later callers get the same store. The
// reference is valid as long as the registry keeps its pointer.
vorlinth_secrets::SecretStore& cloud_secret_store(DesktopApp& app) {
    auto& secrets = app.session_registry.secrets;
    if (!secrets) secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return *secrets;
}

// Asks cloud_secret_account for the name under each kind listed here, with a probe that has only
// the id and the credential set. A new kind that keeps a secret has to join this list, or
// delete_cloud_connection will leave its entry in the store.
std::vector<std::string> cloud_secret_accounts(const vorlinth_domain::Uuid& id) {
    std::vector<std::string> accounts;
    vc::Connection probe;
    probe.id = id;
    for (vc::Credential credential : {vc::Credential{vc::Credential::Keys{}}, vc::Credential{vc::Credential::Token{}},
                                      vc::Credential{vc::Credential::ServicePrincipal{}}}) {
        probe.credential = std::move(credential);
        accounts.push_back(vc::cloud_secret_account(probe));
    }
    return accounts;
}

// Reads the secret, fills the request and hands it to a worker. state.job is set only after the
// worker has started, so an early return leaves no job behind. While one job is held, a second
// start does nothing.
void start_cloud_job(DesktopApp& app, const vorlinth_domain::Uuid& id, bool test) {
    CloudPageState& state = app.cloud_page();
    if (state.job) return;
    const vc::Connection* found = find_cloud_connection(state, id);
    if (!found) return;
    // The job works on this copy; later edits never reach it.
    const vc::Connection connection = *found;

    vc::CloudJobRequest request;
    if (connection.credential.keeps_secret()) {
        auto read = cloud_secret_store(app).read_secret(vc::cloud_secret_account(connection));
        // Two levels of absence: the outer one means the store could not be read, the inner one
        // that it was read and has no entry for this account.
        if (!read) {
            app.set_status(vorlinth_i18n::user_error_text(read.error()), true);
            return;
        }
        if (!*read) {
            // Nothing was sent: the provider did not refuse anything.
            finish_cloud_job(app, id, test, std::unexpected(vc::CloudError::SecretMissing{}));
            return;
        }
        // The buffer wipes itself; the job owns it from here.
        request.secret = std::move(**read);
    }
    const vorlinth_sessions::NativeRuntime* runtime = app.native_runtime();
    if (!runtime) {
        app.set_status("native runtime used after shutdown", true);
        return;
    }
    request.regions = connection.regions;
    request.subscription = connection.subscription;
    request.credential = connection.credential;
    request.all_regions = connection.all_regions;
    request.test_only = test;
    request.provider = connection.provider;
    request.environment = state.services.job_environment();
    // The handle is copied before the request is moved into the worker. Both then point at the
    // same flag, which is how cancel_cloud_job reaches a running job.
    auto cancel = request.cancel;
    auto receiver = spawn_cloud_inventory(*runtime, std::move(request));
    if (!receiver) {
        app.set_status(vorlinth_i18n::user_error_text(receiver.error()), true);
        return;
    }
    state.job.emplace(CloudJob{
        .receiver = std::move(*receiver), .cancel = std::move(cancel), .connection_id = id, .test = test});
}

// Meant to be called again and again; no result yet means the worker is still busy.
void poll_cloud_sync_job(DesktopApp& app) {
    CloudPageState& state = app.cloud_page();
    if (!state.job) return;
    auto result = poll_cloud_inventory(state.job->receiver);
    if (!result) return;
    // Both values are copied out because reset destroys the job that holds them. The reset comes
    // first so that finish_cloud_job runs with no job held.
    const vorlinth_domain::Uuid id = state.job->connection_id;
    const bool test = state.job->test;
    state.job.reset();
    finish_cloud_job(app, id, test, std::move(*result));
}

// Only raises the flag. The job stays in the state until the worker answers and
// poll_cloud_sync_job takes the result, so a new start is refused until then.
void cancel_cloud_job(CloudPageState& state) {
    if (state.job) state.job->cancel->store(true);
}

// A test ends in the open editor alone: no sync time, no last error and no save, and with the
// editor closed its result is dropped. A sync updates the connection, offers the differences as a
// preview and saves.
void finish_cloud_job(DesktopApp& app, const vorlinth_domain::Uuid& id, bool test, vc::CloudJobResult result) {
    CloudPageState& state = app.cloud_page();
    vc::Connection* connection = find_cloud_connection(state, id);
    // The connection may have been deleted while the job ran, yet a test's error text still needs
    // some provider.
    const vc::CloudProvider provider = connection ? connection->provider : vc::CloudProvider::Aws;
    if (test) {
        if (!state.editor) return;
        if (result) {
            state.editor->status.value = CloudEditorStatus::TestPassed{result->scanned_regions.size()};
        } else {
            state.editor->status.value = CloudEditorStatus::Message{cloud_error_message(result.error(), provider)};
        }
        return;
    }
    if (!connection) return;
    // Stamped on failure and cancellation too, so it tells when a sync last ended, not when one
    // last succeeded.
    connection->last_sync_ms = state.services.now_ms();
    if (result) {
        connection->last_error.reset();
        const std::vector<vorlinth_domain::Host> hosts = app.vault_view.hosts;
        const vc::Connection copy = *connection;
        auto changes = vc::merge_cloud_inventory(hosts, copy, result->instances, result->scanned_regions);
        // The merge only proposes changes. They wait in the preview, and the vault's hosts are not
        // written here.
        if (!changes.empty()) {
            state.preview = CloudPreview{.connection_id = id, .changes = std::move(changes)};
        } else {
            app.set_status(vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                        "{0}: 바뀐 것이 없습니다(인스턴스 {1}개)", copy.name,
                                                        result->instances.size()),
                           false);
        }
    } else if (std::holds_alternative<vc::CloudError::Cancelled>(result.error().value())) {
        // A cancelled sync is no error to keep, and it clears the one from an earlier run as well.
        connection->last_error.reset();
    } else {
        // Kept in the words of the moment it happened, as the row and the
        // status line say it.
        std::string text = cloud_error_message(result.error(), provider);
        connection->last_error = text;
        app.set_status(std::move(text), true);
    }
    save_cloud_connections(app);
}

void delete_cloud_connection(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    CloudPageState& state = app.cloud_page();
    if (find_cloud_connection(state, id)) {
        // Every kind's account: a secret kept before the user switched the
        // kind would otherwise stay in the store for ever. A missing entry
        // or a failure does not keep the connection.
        vorlinth_secrets::SecretStore& store = cloud_secret_store(app);
        for (const std::string& account : cloud_secret_accounts(id)) (void)store.delete_secret(account);
        std::erase_if(state.connections, [&](const vc::Connection& c) { return c.id == id; });
        save_cloud_connections(app);
    }
    // Outside the branch above, so the preview goes even when the connection was already gone. A
    // preview of another connection stays.
    if (state.preview && state.preview->connection_id == id) state.preview.reset();
}

}  // namespace vorlinth_desktop
