#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrune_update/update_host.hpp"
#include "kestrune_update/update_session.hpp"
#include "kestrune_update/web_client.hpp"
#include "test_support/gate.hpp"
#include "test_support/release_list_json.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"
#include "vorlinth_desktop/update/update_controller.hpp"

// The update controller's tests: a transport whose answers the test writes,
// a host that records what it was asked, a clock in the test's hand, and a
// session factory on them for a Debian installation.
namespace vorlinth_desktop::update_testing {

namespace ku = kestrune_update;

inline constexpr std::string_view kScriptedSite = "https://updates.test.invalid/";
inline constexpr std::string_view kScriptedDownloads = "https://updates.test.invalid/releases/";

// Release lists for checks (one answer per check, in order; none left: an
// error), any ".sig" fetch answered with a text the test verifier accepts,
// and release files by name. A check waits at `list_gate`, a download at
// `download_gate` after its first progress report.
class ScriptedUpdateWeb final : public ku::WebClient {
public:
    std::expected<std::string, std::string> fetch(std::string_view address) override {
        if (address.ends_with(".sig")) return std::string("test signature");
        list_gate.pass();
        std::lock_guard lock(mutex_);
        ++list_fetches_;
        if (lists_.empty()) return std::unexpected(std::string("no answer scripted"));
        auto answer = std::move(lists_.front());
        lists_.pop_front();
        return answer;
    }
    ku::UpdateResult<void> download(std::string_view address, const std::filesystem::path& destination,
                                    std::uint64_t, const ku::DownloadProgress& progress) override {
        std::string bytes;
        std::uint64_t reported = 0;
        {
            std::lock_guard lock(mutex_);
            const std::string name(address.substr(address.rfind('/') + 1));
            bytes = files_[name];
            reported = first_report_ ? *first_report_ : bytes.size();
        }
        progress(reported);
        download_gate.pass();
        // A worker that dies without its message (the test may say so while
        // the download waits at the gate).
        bool vanish = false;
        {
            std::lock_guard lock(mutex_);
            vanish = vanish_;
        }
        if (vanish) throw std::runtime_error("the download worker went away");
        test_support::write_file(destination, bytes);
        progress(bytes.size());
        return {};
    }

    void answer_list(std::string json) {
        std::lock_guard lock(mutex_);
        lists_.emplace_back(std::move(json));
    }
    void answer_list_error(std::string text) {
        std::lock_guard lock(mutex_);
        lists_.emplace_back(std::unexpected(std::move(text)));
    }
    void put_file(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }
    void report_first(std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        first_report_ = bytes;
    }
    void vanish_in_download() {
        std::lock_guard lock(mutex_);
        vanish_ = true;
    }
    int list_fetches() {
        std::lock_guard lock(mutex_);
        return list_fetches_;
    }

    test_support::Gate list_gate;
    test_support::Gate download_gate;

private:
    std::mutex mutex_;
    std::deque<std::expected<std::string, std::string>> lists_;
    std::map<std::string, std::string> files_;
    std::optional<std::uint64_t> first_report_;
    bool vanish_ = false;
    int list_fetches_ = 0;
};

// Records plans, relaunches and opened paths; a plan waits at `plan_gate`
// and then ends with `install_answer`.
class RecordingControllerHost final : public ku::UpdateHost {
public:
    std::expected<void, std::string> spawn_detached(const std::string&, const std::vector<std::string>&) override {
        return {};
    }
    std::expected<int, std::string> run_and_wait(const std::string&, const std::vector<std::string>&) override {
        return 0;
    }
    std::expected<void, std::string> replace_file(const std::filesystem::path&, const std::filesystem::path&) override {
        return {};
    }
    std::expected<void, std::string> open_path(std::string_view target) override {
        std::lock_guard lock(mutex_);
        opened_.emplace_back(target);
        return {};
    }
    std::expected<void, std::string> relaunch(const std::string& program) override {
        std::lock_guard lock(mutex_);
        relaunched_.push_back(program);
        return relaunch_answer;
    }
    ku::UpdateResult<void> run_install_plan(const ku::InstallPlan& plan) override {
        plan_gate.pass();
        std::lock_guard lock(mutex_);
        plans_.push_back(plan);
        return install_answer;
    }
    std::vector<std::string> relaunched() {
        std::lock_guard lock(mutex_);
        return relaunched_;
    }
    std::vector<std::string> opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    std::vector<ku::InstallPlan> plans() {
        std::lock_guard lock(mutex_);
        return plans_;
    }

    std::expected<void, std::string> relaunch_answer{};
    ku::UpdateResult<void> install_answer{};
    test_support::Gate plan_gate;

private:
    std::mutex mutex_;
    std::vector<std::string> relaunched_;
    std::vector<std::string> opened_;
    std::vector<ku::InstallPlan> plans_;
};

inline std::string scripted_deb_name(std::string_view version) {
    return "vorlinth_" + std::string(version) + "_linux_" + update_fixture::deb_arch() + ".deb";
}

// A Debian system with pkexec: the kind the session finds for "/usr/bin/vorlinth".
inline bool scripted_debian_probe(const std::string& path) {
    return path == "/var/lib/dpkg/info/vorlinth.list" || path == "/usr/bin/pkexec";
}

class ControllerSuite : public ::testing::Test {
protected:
    // A release list of the releases by version, each with its Debian
    // package (and signature), whose bytes the transport then serves.
    std::string list_of(const std::vector<std::string>& versions) {
        std::vector<test_support::ListedRelease> releases;
        for (const auto& version : versions) {
            const std::string tag = "ssh-v" + version;
            const std::string name = scripted_deb_name(version);
            // 100 bytes, so progress figures read as percentages.
            std::string bytes = "package " + version + " ";
            bytes.resize(100, 'x');
            web_->put_file(name, bytes);
            const std::string base = std::string(kScriptedDownloads) + tag + "/";
            releases.push_back({tag,
                                {{name, base + name, bytes.size(), update_fixture::sha256_of(bytes)},
                                 {name + ".sig", base + name + ".sig", 14, ""}}});
        }
        return test_support::release_list_json(releases);
    }

    ku::UpdateSession scripted_session() const {
        ku::UpdateSessionSetup setup;
        setup.constants.app_name = "VORLINTH";
        setup.constants.tag_prefix = "ssh-v";
        setup.constants.package_name = "vorlinth";
        setup.constants.current_version = "0.3.15";
        setup.constants.site_root = std::string(kScriptedSite);
        setup.constants.download_base = std::string(kScriptedDownloads);
        setup.web_client = web_;
        setup.work_dir = work_dir();
        setup.host = host_;
        setup.capture_host = host_;
        setup.exe_path = "/usr/bin/vorlinth";
        setup.path_probe = scripted_debian_probe;
        auto session = ku::build_update_session(std::move(setup));
        session.set_language([language = session_language_] { return language; });
        session.set_signature_verifier([](const std::filesystem::path&, std::string_view signature) {
            return signature == "test signature" ? std::expected<void, std::string>{}
                                                 : std::unexpected(std::string("bad signature"));
        });
        return session;
    }

    UpdateController controller(bool auto_check) {
        return UpdateController(
            auto_check, [this] { return scripted_session(); }, wakes_, [this] { return now_; });
    }

    std::filesystem::path work_dir() const { return dir_.path() / "updates"; }

    // Steps once after the next worker's wake-up: what the step returned.
    std::optional<CheckReport> step_after_worker(UpdateController& c) {
        if (!wakes_->wait_for(++expected_wakes_)) {
            ADD_FAILURE() << "no worker woke the GUI";
            return std::nullopt;
        }
        return c.step(wakes_);
    }

    // Idle to Available with the release a show-or-check finds.
    void offer(UpdateController& c, const std::vector<std::string>& versions) {
        web_->answer_list(list_of(versions));
        c.show_or_check(wakes_);
        (void)step_after_worker(c);
        ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    }

    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::ScopedEnv no_token_{"KESTRUNE_UPDATE_RESTART_TOKEN", std::nullopt};
    test_support::TempDir dir_{"update-controller"};
    std::shared_ptr<ScriptedUpdateWeb> web_ = std::make_shared<ScriptedUpdateWeb>();
    std::shared_ptr<RecordingControllerHost> host_ = std::make_shared<RecordingControllerHost>();
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    UpdateClock::time_point now_ = UpdateClock::time_point{} + std::chrono::hours(1'000);
    // The interface language the session's own texts follow.
    std::string session_language_ = "en";
    int expected_wakes_ = 0;
};

}  // namespace vorlinth_desktop::update_testing
