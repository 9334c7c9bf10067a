#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "curl_web_client.hpp"
#include "kestrune_update/release_sig.hpp"
#include "kestrune_update/release_transfer.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/sha256.hpp"
#include "kestrune_update/update_host.hpp"
#include "kestrune_update/update_session.hpp"
#include "test_support/gate.hpp"
#include "test_support/release_list_json.hpp"
#include "test_support/release_service.hpp"
#include "test_support/release_signing_key.hpp"

// What the update flow's tests share, here and in the desktop program's:
// the fake service and test keys for a whole suite, release files published
// under their digests, a repaint handle a test can wait on, and a host that
// records what it was asked.
namespace update_fixture {

// One fake update service and two signing keys for the whole suite: Python
// and ssh-keygen take a while to start. Every test begins with an empty
// request log.
class ReleaseServiceSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new test_support::ReleaseService;
        key_ = new test_support::ReleaseSigningKey;
        other_key_ = new test_support::ReleaseSigningKey;
    }
    static void TearDownTestSuite() {
        delete service_;
        delete key_;
        delete other_key_;
        service_ = nullptr;
        key_ = other_key_ = nullptr;
    }
    void SetUp() override { service_->forget_requests(); }

    inline static test_support::ReleaseService* service_ = nullptr;
    inline static test_support::ReleaseSigningKey* key_ = nullptr;
    inline static test_support::ReleaseSigningKey* other_key_ = nullptr;
};

// Bytes that differ from chunk to chunk, so a lost or repeated one shows.
inline std::string pattern_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 1021) & 0xFF);
    return bytes;
}

inline std::string sha256_of(std::string_view bytes) {
    kestrune_update::Sha256 hasher;
    hasher.update(bytes);
    return std::move(hasher).finalize_hex();
}

// The architecture as this build's Debian and AppImage asset names spell it.
inline std::string deb_arch() {
#if defined(__aarch64__)
    return "arm64";
#else
    return "amd64";
#endif
}
inline std::string appimage_arch() {
#if defined(__aarch64__)
    return "aarch64";
#else
    return "x86_64";
#endif
}

// Puts the bytes on the service and lists them under their true size and
// digest.
inline test_support::ListedAsset publish(const test_support::ReleaseService& service, std::string_view tag,
                                         std::string_view name, std::string_view bytes) {
    return {std::string(name), service.put_release_file(tag, name, bytes), bytes.size(), sha256_of(bytes)};
}

// The listed form as the library reads it back.
inline kestrune_update::ReleaseAsset release_asset(const test_support::ListedAsset& listed) {
    return {listed.name, listed.url, listed.size, listed.digest};
}

inline kestrune_update::UpdateConstants constants_for(const test_support::ReleaseService& service) {
    kestrune_update::UpdateConstants constants;
    constants.app_name = "VORLINTH";
    constants.tag_prefix = "ssh-v";
    constants.package_name = "vorlinth";
    constants.current_version = "0.3.15";
    constants.site_root = service.site_root();
    constants.download_base = service.download_base();
    return constants;
}

// A verifier on the test key, as the program's is on the release key.
inline kestrune_update::SignatureVerifier verifier_for(const test_support::ReleaseSigningKey& key) {
    return [blob = kestrune_update::decode_base64(key.blob_base64()).value()](const std::filesystem::path& file,
                                                                              std::string_view signature) {
        return kestrune_update::release_sig::verify_ssh_signature(file, signature, blob);
    };
}

// Counts wake-ups; a test waits for the one a worker gives after its
// message.
class WakeCounter final : public kestrune_update::RepaintNotifier {
public:
    void wake() override {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        woken_.notify_all();
    }
    // True once `count` wake-ups have come (generous deadline).
    bool wait_for(int count, std::chrono::seconds limit = std::chrono::seconds(240)) {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, limit, [&] { return wakes_ >= count; });
    }
    int wakes() {
        std::lock_guard lock(mutex_);
        return wakes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int wakes_ = 0;
};

// Records the plans it is asked to run and answers with `answer`; a plan
// waits at `gate` first, so a test can see a worker running.
class RecordingUpdateHost final : public kestrune_update::UpdateHost {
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
    std::expected<void, std::string> open_path(std::string_view) override { return {}; }
    std::expected<void, std::string> relaunch(const std::string&) override { return {}; }
    kestrune_update::UpdateResult<void> run_install_plan(const kestrune_update::InstallPlan& plan) override {
        gate.pass();
        std::lock_guard lock(mutex_);
        plans_.push_back(plan);
        return answer;
    }
    std::vector<kestrune_update::InstallPlan> plans() {
        std::lock_guard lock(mutex_);
        return plans_;
    }

    kestrune_update::UpdateResult<void> answer{};
    test_support::Gate gate;

private:
    std::mutex mutex_;
    std::vector<kestrune_update::InstallPlan> plans_;
};

// The message a worker left, once its wake-up came.
inline std::optional<kestrune_update::WorkerMessage> next_message(kestrune_update::UpdateSession& session,
                                                                  WakeCounter& wakes, int count) {
    if (!wakes.wait_for(count)) return std::nullopt;
    return session.poll();
}

}  // namespace update_fixture
