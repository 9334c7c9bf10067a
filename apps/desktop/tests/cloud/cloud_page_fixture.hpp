#pragma once

// The cloud page on an app of its own: a data file with one vault, the
// connections file in the test's folder, an in-memory credential store and,
// when a test asks for it, the fake provider server; no request ever leaves
// the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "frame_window.hpp"
#include "provider_fake.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/connections_file.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::testing {

struct CloudPageData {
    test_support::TempDir dir{"vorlinth-cloud-page"};
    CloudPageData() { (void)service().ensure_personal_vault(); }
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    std::filesystem::path connections_file() const { return dir.path() / "cloud-connections.json"; }
};

class CloudPageWindow : public CloudPageData, public FrameWindow {
public:
    static constexpr std::int64_t kNowMs = 1'760'000'000'000;

    // Tall enough for the longest form without scrolling.
    explicit CloudPageWindow(float width = 1100, float height = 1400)
        : FrameWindow(CloudPageData::service(), width, {}, nullptr, height) {
        app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
        app->session_registry.secrets = store;
        CloudPageServices& services = state().services;
        services.connections_path = [path = connections_file()] { return std::optional(path); };
        services.aws_profiles = [this] { return aws_profiles; };
        services.job_environment = [this] { return environment(); };
        services.now_ms = [] { return kNowMs; };
        frame();
    }

    CloudPageState& state() { return app->cloud_page(); }

    // What the status line said last and whether as an error: the message
    // still waiting, else the newest toast it became at the end of a frame.
    std::optional<std::pair<std::string, bool>> status() {
        if (app->status_message) return std::pair{*app->status_message, app->status_is_error};
        auto shown = last_toast(*app);
        if (shown.first.empty()) return std::nullopt;
        return shown;
    }

    // The fake provider, started on first use.
    vorlinth_cloud_tests::ProviderFake& fake() {
        if (!fake_) fake_.emplace();
        return *fake_;
    }

    // Without the fake every provider address is a closed local port.
    vorlinth_cloud::CloudJobEnvironment environment() {
        vorlinth_cloud::CloudJobEnvironment env;
        env.sleep = [](std::chrono::milliseconds) {};
        if (!fake_) {
            env.endpoints = {.digitalocean_api = "https://127.0.0.1:9",
                             .azure_resource_manager = "https://127.0.0.1:9",
                             .azure_authority = "https://127.0.0.1:9"};
            env.ec2_endpoint_domain = "invalid";
            return env;
        }
        env.endpoints.digitalocean_api = fake_->url("do");
        env.client.ca_file = fake_->server().cert_pem();
        if (hold_runs) env.now = [gate = hold_runs] {
            gate->wait();
            return std::chrono::steady_clock::now();
        };
        return env;
    }

    // Goes to the cloud page by its entry in the sidebar, as a person would.
    void open_cloud_page() {
        const ui_toolkit::AccessNode* entry = node(vorlinth_i18n::translate_current("클라우드"));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(click(entry));
        ASSERT_EQ(app->vault_section, VaultSection::Cloud);
        frame();
    }

    // Frames until the job's result has been taken in.
    bool finish_job() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (state().job && std::chrono::steady_clock::now() < give_up) {
            frame();
            std::this_thread::yield();
        }
        frame();
        return !state().job;
    }

    // The row of the connection named `name`.
    const ui_toolkit::AccessNode* row(std::string_view name) { return node(ui_toolkit::AccessRole::ListItem, name); }
    // The button labelled `label` inside the row of `name`.
    const ui_toolkit::AccessNode* row_button(std::string_view name, std::string_view label) {
        const auto* shown = row(name);
        if (!shown) return nullptr;
        for (const auto& n : last_output().access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == label && shown->rect.contains(n.rect.center()))
                return &n;
        return nullptr;
    }
    // Clicks the field and types into it.
    bool type_into(const ui_toolkit::AccessNode* field, std::string text) {
        if (!click(field)) return false;
        type(std::move(text));
        return true;
    }
    const ui_toolkit::AccessNode* field_labelled(std::string_view label) {
        for (const auto& n : last_output().access)
            if (n.role == ui_toolkit::AccessRole::TextField && n.label == label) return &n;
        return nullptr;
    }
    std::string file_text() const {
        std::ifstream in(connections_file(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::vector<vorlinth_cloud::Connection> saved() const {
        auto file = vorlinth_cloud::deserialize_cloud_connections_file(file_text());
        return file ? file->connections : std::vector<vorlinth_cloud::Connection>{};
    }
    // A connection put straight into the list (and the file).
    vorlinth_cloud::Connection& add_connection(vorlinth_cloud::Connection connection) {
        state().loaded = true;
        state().connections.push_back(std::move(connection));
        save_cloud_connections(*app);
        return state().connections.back();
    }

    std::shared_ptr<vorlinth_secrets::testing::MemorySecretStore> store =
        std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    std::vector<std::string> aws_profiles = {"default", "work"};
    // Set: every run waits for it before its first request.
    std::shared_ptr<std::shared_future<void>> hold_runs;

private:
    std::optional<vorlinth_cloud_tests::ProviderFake> fake_;
};

// A DigitalOcean connection with a token kept in the store.
inline vorlinth_cloud::Connection cloud_test_droplets(std::string name) {
    vorlinth_cloud::Connection c = vorlinth_cloud::Connection::create_default();
    c.name = std::move(name);
    c.provider = vorlinth_cloud::CloudProvider::DigitalOcean;
    c.credential = vorlinth_cloud::Credential{vorlinth_cloud::Credential::Token{}};
    c.username = "root";
    return c;
}

// A listed server with what every provider gives; a test sets the addresses
// and name it needs on the copy.
inline vorlinth_cloud::CloudInstance cloud_test_instance(std::string account, std::string region,
                                                         std::string instance_id, std::string state) {
    vorlinth_cloud::CloudInstance instance;
    instance.account = std::move(account);
    instance.region = std::move(region);
    instance.instance_id = std::move(instance_id);
    instance.state = std::move(state);
    return instance;
}

}  // namespace vorlinth_desktop::testing
