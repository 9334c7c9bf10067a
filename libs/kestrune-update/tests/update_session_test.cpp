/*
 * Drives an update session from check through download to install against a fake release service,
 * with hosts that only record. Each start call hands work to a worker, which leaves one message
 * and then wakes the notifier; the test waits for that wake-up and takes the message with poll.
 * The fixture's helpers do this in step by counting wake-ups over the whole test. Other tests
 * break one condition at a time, such as the signature, the asset, the address or the folder's
 * owner, and check the error, the files left behind and the requests made. The last test calls the
 * folder preparation directly, without a session.
 */
#include "kestrune_update/update_session.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "kestrune_update/updates_folder.hpp"
#include "test_support/gate.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"

namespace ku = kestrune_update;

namespace {

// A transport whose every request throws: the worker ends without a message.
class ThrowingWebClient final : public ku::WebClient {
public:
    // Throws where a transport would return std::unexpected, so the worker is left by an exception
    // and has no result to pass on.
    std::expected<std::string, std::string> fetch(std::string_view) override {
        throw std::runtime_error("transport broke");
    }
    ku::UpdateResult<void> download(std::string_view, const std::filesystem::path&, std::uint64_t,
                                    const ku::DownloadProgress&) override {
        throw std::runtime_error("transport broke");
    }
};

// Holds each fetch at a gate after saying that it arrived, then goes on to
// the service.
class GatedWebClient final : public ku::WebClient {
public:
    explicit GatedWebClient(std::filesystem::path ca_file) : web_(std::move(ca_file)) {}

    // The arrival is counted and announced before the gate; the other way round, a test holding
    // the gate would wait in vain for it. The inner scope frees the mutex first, since
    // wait_entered needs it while this thread is blocked.
    std::expected<std::string, std::string> fetch(std::string_view address) override {
        {
            std::lock_guard lock(mutex_);
            ++entered_;
        }
        arrived_.notify_all();
        gate.pass();
        return web_.fetch(address);
    }
    // Not gated: only fetches stop, so a test can hold a check but not a download.
    ku::UpdateResult<void> download(std::string_view address, const std::filesystem::path& destination,
                                    std::uint64_t limit, const ku::DownloadProgress& progress) override {
        return web_.download(address, destination, limit, progress);
    }
    // An arrival from before the call counts too, as the predicate is tested before sleeping.
    // False means that 240 seconds went by without enough of them.
    bool wait_entered(int count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(240), [&] { return entered_ >= count; });
    }
    // Counts what reached the inner client, so a fetch still held at the gate is in `entered_` but
    // not here.
    int calls() const { return web_.calls(); }

    test_support::Gate gate;

private:
    CurlWebClient web_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    // Guarded by `mutex_`; it only grows, so wait_entered takes a total and not a number of new
    // arrivals.
    int entered_ = 0;
};

// One patch above the fixture's running version 0.3.15 and with its tag prefix "ssh-v", so a check
// offers it.
constexpr std::string_view kSessionTag = "ssh-v0.3.16";

// A Debian install of the program (the package is in dpkg's lists) against
// the fake service, with its updates folder in a temporary one.
class UpdateSessionFlow : public update_fixture::ReleaseServiceSuite {
protected:
    // Returned by value so that a test can change fields before it builds the session. Without an
    // argument the session shares `web_`, whose call count the tests read; with one, that count
    // says nothing about the session.
    ku::UpdateSessionSetup setup(std::shared_ptr<ku::WebClient> web = nullptr) const {
        ku::UpdateSessionSetup made;
        made.constants = update_fixture::constants_for(*service_);
        made.web_client = web ? std::move(web) : web_;
        made.work_dir = work_dir_;
        made.host = host_;
        made.capture_host = capture_host_;
        made.exe_path = "/usr/bin/vorlinth";
        // Answers yes for the dpkg list alone, so the install kind comes out as Debian whatever is
        // installed on the machine that runs the tests.
        made.path_probe = [](const std::string& path) { return path == "/var/lib/dpkg/info/vorlinth.list"; };
        return made;
    }

    // Follows the architecture of the build: a fixed "amd64" would leave an arm64 build without a
    // fitting asset.
    std::string deb_name() const { return "vorlinth_0.3.16_linux_" + update_fixture::deb_arch() + ".deb"; }

    // Publishes a package and its signature (by `signer`) as release 0.3.16,
    // listed after 0.3.15, and returns the package's listing.
    test_support::ListedAsset publish_release(std::string_view bytes, const test_support::ReleaseSigningKey* signer) {
        const auto package = update_fixture::publish(*service_, kSessionTag, deb_name(), bytes);
        std::vector<test_support::ListedAsset> assets{package};
        // A null signer lists the package without its ".sig", which is how the missing-signature
        // case is made.
        if (signer != nullptr) {
            // The signer works on a file, so the bytes go to disk first, outside the updates
            // folder that the tests inspect.
            test_support::write_file(dir_ / "to-sign", bytes);
            assets.push_back(
                update_fixture::publish(*service_, kSessionTag, deb_name() + ".sig", signer->sign(dir_ / "to-sign")));
        }
        // The newest release stands between two older ones, so taking simply the first or the last
        // entry would not find it.
        service_->set_release_list(test_support::release_list_json(
            {{"ssh-v0.3.15", {}}, {std::string(kSessionTag), assets}, {"ssh-v0.3.14", {}}}));
        service_->forget_requests();
        return package;
    }

    // Runs a check to its message.
    ku::UpdateResult<std::optional<ku::ReleaseInfo>> check(ku::UpdateSession& session) {
        // `wakes_` counts over the whole test and is never reset, so each helper call waits for
        // one more than the last: a check for 1, the download after it for 2. A worker started
        // directly in the same test would put this count out of step.
        session.start_check(wakes_);
        const auto message = update_fixture::next_message(session, *wakes_, ++expected_wakes_);
        // A missed deadline or an empty poll becomes an ordinary error, so the test fails on a
        // comparison and not on a bad optional access.
        if (!message) return std::unexpected(ku::UpdateError::io("no message"));
        return std::get<ku::CheckFinished>(*message).result;
    }
    ku::UpdateResult<ku::DownloadedRelease> download(ku::UpdateSession& session, const ku::ReleaseInfo& release) {
        // A download refused at the start wakes the notifier as well, so the same counting holds
        // for failures that never reach the network.
        session.start_download(release, wakes_);
        const auto message = update_fixture::next_message(session, *wakes_, ++expected_wakes_);
        if (!message) return std::unexpected(ku::UpdateError::io("no message"));
        return std::get<ku::DownloadFinished>(*message).result;
    }
    // The release 0.3.16 as a check finds it.
    ku::ReleaseInfo checked_release(ku::UpdateSession& session) {
        auto found = check(session);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // After a failure the caller goes on with an empty ReleaseInfo.
        EXPECT_TRUE(found && *found) << (found ? "up to date" : found.error().message());
        // Drops the list request, so what a test finds in the log afterwards belongs to the
        // download.
        service_->forget_requests();
        return found && *found ? **found : ku::ReleaseInfo{};
    }

    // Cleared before the test body runs, since values from the surrounding shell would change
    // results: the URL variable replaces the release list, and the others bear on the host and the
    // install kind.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::ScopedEnv no_kind_{"KESTRUNE_UPDATE_KIND", std::nullopt};
    test_support::ScopedEnv no_app_image_{"APPIMAGE", std::nullopt};
    test_support::TempDir dir_{"update-session"};
    // Only named here, not created: "config" and the folders below it are missing until a session
    // or a test makes them.
    std::filesystem::path work_dir_ = dir_ / "config" / "vorlinth" / "updates";
    std::shared_ptr<CurlWebClient> web_ = std::make_shared<CurlWebClient>(service_->ca_file());
    // Both hosts have the same type, so tests tell by pointer which of them a session took.
    std::shared_ptr<update_fixture::RecordingUpdateHost> host_ =
        std::make_shared<update_fixture::RecordingUpdateHost>();
    std::shared_ptr<update_fixture::RecordingUpdateHost> capture_host_ =
        std::make_shared<update_fixture::RecordingUpdateHost>();
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    int expected_wakes_ = 0;
};

}  // namespace

TEST_F(UpdateSessionFlow, FindsTheNewerReleaseThenDownloadsAndVerifiesIt) {
    // libcurl hands over at most 16 KiB per write by default, so 300,000 bytes come in at least 19
    // pieces and exercise the joining of chunks.
    const std::string bytes = update_fixture::pattern_bytes(300'000);
    const auto package = publish_release(bytes, key_);
    auto session = ku::build_update_session(setup());
    // Needed before the download: a Debian session without a verifier refuses to fetch a package.
    session.set_signature_verifier(update_fixture::verifier_for(*key_));
    EXPECT_EQ(session.install_kind(), ku::InstallKind::deb());
    EXPECT_EQ(session.host(), host_);
    EXPECT_EQ(session.update_address(), service_->release_list_address());

    const auto found = check(session);
    // Two layers: the outer result says whether the check worked, the inner optional whether there
    // is something newer. An up-to-date program is a success with an empty optional.
    ASSERT_TRUE(found) << found.error().message();
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->tag, "ssh-v0.3.16");
    auto requests = service_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/updates/ssh");
    EXPECT_EQ(requests[0].query, "lang=en");
    service_->forget_requests();

    const auto downloaded = download(session, **found);
    ASSERT_TRUE(downloaded) << downloaded.error().message();
    EXPECT_EQ(downloaded->release, **found);
    EXPECT_EQ(downloaded->file, work_dir_ / package.name);
    // The path follows from the release alone, so it can be asked for without the DownloadFinished
    // message.
    EXPECT_EQ(session.download_path(**found), work_dir_ / package.name);
    EXPECT_EQ(test_support::read_file(downloaded->file), bytes);
    // Both counters cover the package only; the signature fetched after it adds nothing to them.
    EXPECT_EQ(session.download_total(), bytes.size());
    EXPECT_EQ(session.downloaded(), bytes.size());
    requests = service_->requests();
    ASSERT_EQ(requests.size(), 2u);
    // The package comes first and its signature second.
    EXPECT_EQ(requests[0].path, "/releases/ssh-v0.3.16/" + package.name);
    EXPECT_EQ(requests[1].path, "/releases/ssh-v0.3.16/" + package.name + ".sig");
    // Taking the message ends the job: the session is idle again and a second poll has nothing to
    // give.
    EXPECT_FALSE(session.worker_running());
    EXPECT_EQ(session.poll(), std::nullopt);
}

TEST_F(UpdateSessionFlow, TheCheckComparesWithTheRunningVersion) {
    struct Row {
        std::string name;
        std::string current;
        std::vector<std::string> tags;
        std::optional<std::string> offered;
    };
    // Versions compare by number: 0.3.9 is older than 0.3.15, though as text it would sort after
    // it. The short tag "ssh-v0.4" beats 0.3.15. A running version of "dev" ranks as 0.0.0, so
    // 0.0.0 is not offered but 0.0.1 is. Tags without the "ssh-v" prefix do not count, however
    // high.
    const std::vector<Row> rows = {
        {"the newest is the running one", "0.3.15", {"ssh-v0.3.14", "ssh-v0.3.15"}, std::nullopt},
        {"an older one only", "0.3.15", {"ssh-v0.3.9"}, std::nullopt},
        {"nothing of this product", "0.3.15", {"other-v9.0.0"}, std::nullopt},
        {"a newer one", "0.3.15", {"ssh-v0.3.15", "ssh-v0.4"}, "ssh-v0.4"},
        {"unparsable running version, 0.0.0", "dev", {"ssh-v0.0.0"}, std::nullopt},
        {"unparsable running version, 0.0.1", "dev", {"ssh-v0.0.0", "ssh-v0.0.1"}, "ssh-v0.0.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<test_support::ListedRelease> list;
        // The releases carry no assets, and the check still offers them: whether something can be
        // installed is a separate question, put to has_installable_asset.
        for (const std::string& tag : row.tags)
            list.push_back({tag, {}});
        service_->set_release_list(test_support::release_list_json(list));
        // The running version is fixed when the session is built, so each row needs its own
        // session.
        auto made = setup();
        made.constants.current_version = row.current;
        auto session = ku::build_update_session(std::move(made));
        const auto found = check(session);
        ASSERT_TRUE(found) << found.error().message();
        EXPECT_EQ(*found ? std::optional<std::string>((*found)->tag) : std::nullopt, row.offered);
    }
}

TEST_F(UpdateSessionFlow, AWorkerThatEndsWithoutAMessageIsReportedOnce) {
    auto session = ku::build_update_session(setup(std::make_shared<ThrowingWebClient>()));
    session.start_check(wakes_);
    // The wake-up must come even when the worker fails this way; a program that polls only when
    // woken would otherwise show a running check for good.
    ASSERT_TRUE(wakes_->wait_for(1));
    // The lost result is reported in the message type of the job that was started, so the caller
    // handles it like any failed check.
    EXPECT_EQ(session.poll(),
              ku::WorkerMessage(ku::CheckFinished{std::unexpected(ku::UpdateError::io("worker stopped"))}));
    EXPECT_FALSE(session.worker_running());
    EXPECT_EQ(session.poll(), std::nullopt);
}

TEST_F(UpdateSessionFlow, OneWorkerAtATime) {
    publish_release("package", key_);
    auto gated = std::make_shared<GatedWebClient>(service_->ca_file());
    auto session = ku::build_update_session(setup(gated));
    // Held before the start, or the worker could slip through before the test looks.
    gated->gate.hold();
    session.start_check(wakes_);
    // From here the worker is known to be inside its fetch, so the starts below meet a busy
    // session and not one about to begin.
    ASSERT_TRUE(gated->wait_entered(1));
    session.start_check(wakes_);
    // An empty release has no fitting asset and would fail at once with a message if this start
    // were accepted; the empty poll below shows that it was ignored. Check and download are
    // dropped silently, while the install start returns false.
    session.start_download(ku::ReleaseInfo{}, wakes_);
    EXPECT_FALSE(session.start_install_worker(
        ku::InstallPlan{ku::InstallPlan::Command{"pkexec", {"dpkg", "-i", "/x.deb"}}}, ku::ReleaseInfo{}, wakes_));
    EXPECT_EQ(session.poll(), std::nullopt);
    EXPECT_TRUE(session.worker_running());
    gated->gate.release();
    ASSERT_TRUE(wakes_->wait_for(1));
    const auto message = session.poll();
    ASSERT_TRUE(message);
    const auto& finished = std::get<ku::CheckFinished>(*message);
    ASSERT_TRUE(finished.result && *finished.result);
    // One call, one request and no plan: the refused starts were not queued to run after the first
    // worker.
    EXPECT_EQ(gated->calls(), 1);
    EXPECT_EQ(service_->requests().size(), 1u);
    EXPECT_TRUE(host_->plans().empty());
}

TEST_F(UpdateSessionFlow, ADownloadWithoutAFittingAssetFailsAtOnceWithoutARequest) {
    // An RPM is a real asset of the right release, but not one that a Debian install can use.
    const auto rpm = update_fixture::publish(*service_, kSessionTag, "vorlinth_0.3.16_linux_x86_64.rpm", "rpm");
    service_->forget_requests();
    auto session = ku::build_update_session(setup());
    session.set_signature_verifier(update_fixture::verifier_for(*key_));
    const ku::ReleaseInfo release{
        std::string(kSessionTag), {0, 3, 16}, {update_fixture::release_asset(rpm)}, "", "", ""};
    // The asset is chosen before a worker starts, so the failure is ready when the call returns
    // and the next line can read the count without waiting.
    session.start_download(release, wakes_);
    // Ready without a thread: the wake-up has come already.
    EXPECT_EQ(wakes_->wakes(), 1);
    EXPECT_EQ(session.poll(),
              ku::WorkerMessage(ku::DownloadFinished{std::unexpected(ku::UpdateError::no_usable_asset())}));
    EXPECT_EQ(session.download_total(), 0u);
    EXPECT_TRUE(service_->requests().empty());
    EXPECT_EQ(web_->calls(), 0);
}

TEST_F(UpdateSessionFlow, UnusableAssetsAreNeverChosen) {
    auto session = ku::build_update_session(setup());
    const std::string name = deb_name();
    const std::string digest(64, 'a');
    const auto release_of = [&](std::vector<ku::ReleaseAsset> assets) {
        return ku::ReleaseInfo{std::string(kSessionTag), {0, 3, 16}, std::move(assets), "", "", ""};
    };
    // The digest is 64 times 'B': upper-case hexadecimal is accepted, so the rows below are not
    // refused for their letters' case.
    const ku::ReleaseAsset good{name, "https://dl/" + name, 10, std::string(64, 'B')};
    struct Row {
        std::string case_name;
        ku::ReleaseAsset asset;
    };
    // Each row spoils one thing. The non-hexadecimal digest keeps its 64 characters, 63 times 'a'
    // and a 'g', so a length check alone would let it pass; s390x is wrong for both architectures
    // these tests build names for.
    const std::vector<Row> rows = {
        {"size 0", {name, "https://dl/a", 0, digest}},
        {"63-digit digest", {name, "https://dl/a", 10, std::string(63, 'a')}},
        {"digest that is no hexadecimal", {name, "https://dl/a", 10, std::string(63, 'a') + "g"}},
        {"hidden name", {"." + name, "https://dl/a", 10, digest}},
        {"another kind", {"vorlinth_0.3.16_linux_x86_64.rpm", "https://dl/a", 10, digest}},
        {"another architecture", {"vorlinth_0.3.16_linux_s390x.deb", "https://dl/a", 10, digest}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.case_name);
        EXPECT_EQ(session.find_asset(release_of({row.asset})), std::nullopt);
        EXPECT_FALSE(session.has_installable_asset(release_of({row.asset})));
        // The unusable asset comes first in the list, so the search has to go on past it and not
        // give up.
        EXPECT_EQ(session.find_asset(release_of({row.asset, good})), good);
    }
    // The file name comes from the asset's name, not from the last part of its address.
    EXPECT_EQ(session.download_path(release_of({good})), work_dir_ / name);
    EXPECT_EQ(session.download_path(release_of({})), std::nullopt);
}

// Debian and RPM packages run as root, an AppImage replaces the program:
// without the release signature check none of them is downloaded, and a
// file left by an earlier run goes.
TEST_F(UpdateSessionFlow, APackageSessionWithoutAVerifierRefusesToDownload) {
    const std::string bytes = "package bytes";
    publish_release(bytes, key_);
    auto session = ku::build_update_session(setup());
    // Checking needs no verifier; only the download is refused.
    const ku::ReleaseInfo release = checked_release(session);
    std::filesystem::create_directories(work_dir_);
    // The planted file has the right name and the right bytes, and still has to go: matching
    // content does not replace the signature check.
    test_support::write_file(work_dir_ / deb_name(), bytes);
    EXPECT_EQ(download(session, release),
              std::unexpected(ku::UpdateError::signature_rejected("no release signature check")));
    EXPECT_FALSE(std::filesystem::exists(work_dir_ / deb_name()));
    // The refusal comes before any request, so nothing is fetched that could not be used.
    EXPECT_TRUE(service_->requests().empty());
    EXPECT_TRUE(ku::signature_required_for(ku::InstallKind::rpm()));
    EXPECT_TRUE(ku::signature_required_for(ku::InstallKind::app_image("/a")));
    EXPECT_FALSE(ku::signature_required_for(ku::InstallKind::msi()));
}

TEST_F(UpdateSessionFlow, ARejectedSignatureLeavesNoFile) {
    struct Row {
        std::string name;
        const test_support::ReleaseSigningKey* signer;
        ku::UpdateError error;
    };
    // Both rows have a package with the listed size and digest; only the signature differs, so the
    // error can come from nothing else.
    const std::vector<Row> rows = {
        {"signed by another key", other_key_, ku::UpdateError::signature_rejected("signed by another key")},
        {"no signature", nullptr, ku::UpdateError::signature_rejected(deb_name() + ".sig missing")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        publish_release("package bytes", row.signer);
        auto session = ku::build_update_session(setup());
        session.set_signature_verifier(update_fixture::verifier_for(*key_));
        const ku::ReleaseInfo release = checked_release(session);
        EXPECT_EQ(download(session, release), std::unexpected(row.error));
        EXPECT_FALSE(std::filesystem::exists(work_dir_ / deb_name()));
        // The unfinished download has its own name, which must not be left behind either.
        EXPECT_FALSE(std::filesystem::exists(work_dir_ / (deb_name() + ".partial")));
        // The package itself was fetched and checked.
        EXPECT_FALSE(service_->requests().empty());
    }
}

// Local asset addresses are taken only from a local list; the same list
// from the service gets none of them.
TEST_F(UpdateSessionFlow, LocalAddressesServeOnlyALocalList) {
    const std::string bytes = update_fixture::pattern_bytes(140'000);
    test_support::write_file(dir_ / "package.deb", bytes);
    test_support::write_file(dir_ / "package.deb.sig", key_->sign(dir_ / "package.deb"));
    const std::string list = test_support::release_list_json(
        {{std::string(kSessionTag),
          {{deb_name(), (dir_ / "package.deb").string(), bytes.size(), update_fixture::sha256_of(bytes)},
           {deb_name() + ".sig", "file://" + (dir_ / "package.deb.sig").string(), 400, ""}}}});
    test_support::write_file(dir_ / "list.json", list);

    {
        // Limited to this block, so that the session built after it reads the list from the
        // service again.
        test_support::ScopedEnv local_list("KESTRUNE_UPDATE_URL", (dir_ / "list.json").string());
        auto session = ku::build_update_session(setup());
        session.set_signature_verifier(update_fixture::verifier_for(*key_));
        const ku::ReleaseInfo release = checked_release(session);
        const auto downloaded = download(session, release);
        ASSERT_TRUE(downloaded) << downloaded.error().message();
        EXPECT_EQ(test_support::read_file(downloaded->file), bytes);
        EXPECT_EQ(session.downloaded(), bytes.size());
    }
    // Removes the first download, or the check below that no file exists would find it.
    std::filesystem::remove_all(work_dir_);

    // The very same text as the local list: only where it came from differs, and that decides
    // whether its local addresses are followed.
    service_->set_release_list(list);
    auto session = ku::build_update_session(setup());
    session.set_signature_verifier(update_fixture::verifier_for(*key_));
    const ku::ReleaseInfo release = checked_release(session);
    // A local file named by a list from the service is an untrusted address,
    // and says so.
    EXPECT_EQ(download(session, release),
              std::unexpected(ku::UpdateError::untrusted_address((dir_ / "package.deb").string())));
    EXPECT_FALSE(std::filesystem::exists(work_dir_ / deb_name()));
    EXPECT_TRUE(service_->requests().empty());
    // The client is shared by both halves, and its one call is the second half's list; the local
    // list and its files were read without it.
    EXPECT_EQ(web_->calls(), 1);
}

TEST_F(UpdateSessionFlow, CaptureModeForcesTheKindAndTakesTheHostThatDoesNothing) {
    struct Row {
        std::string name;
        std::optional<std::string> capture;
        std::optional<std::string> kind;
        ku::InstallKind expected;
        bool capture_host;
    };
    // The program path lies in a build tree, and that outweighs the dpkg list the probe still
    // reports: without capture the kind is a development build. In capture mode a known kind wins,
    // with blanks and letter case ignored, and an AppImage takes the program's own path because
    // APPIMAGE is unset. The kind variable alone changes nothing.
    const std::vector<Row> rows = {
        {"capture, deb", "1", "deb", ku::InstallKind::deb(), true},
        {"capture, kind written loosely", " 1 ", " AppImage ", ku::InstallKind::app_image("/src/v/target/release/vorlinth"),
         true},
        {"capture, unknown kind", "1", "flatpak", ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild),
         true},
        {"capture without a kind", "1", std::nullopt,
         ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild), true},
        {"a kind without capture", std::nullopt, "deb",
         ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::ScopedEnv capture("KESTRUNE_CAPTURE", row.capture);
        test_support::ScopedEnv kind("KESTRUNE_UPDATE_KIND", row.kind);
        auto made = setup();
        made.exe_path = "/src/v/target/release/vorlinth";
        const auto session = ku::build_update_session(std::move(made));
        EXPECT_EQ(session.install_kind(), row.expected);
        EXPECT_EQ(session.host(), row.capture_host ? capture_host_ : host_);
    }
}

TEST_F(UpdateSessionFlow, TheSessionKnowsWhatItRunsAs) {
    test_support::ScopedEnv app_image("APPIMAGE", (dir_ / "VORLINTH.AppImage").string());
    auto made = setup();
    // A relative folder is resolved against the current directory when the session is built, so a
    // later change of directory does not move it.
    made.work_dir = "relative/updates";
    // With no path and no probe given, the session finds its own: the running program through
    // /proc/self/exe, and a probe that looks at the real file system, as the check on
    // "/proc/self/exe" below shows.
    made.exe_path.reset();
    made.path_probe = nullptr;
    auto session = ku::build_update_session(std::move(made));
    EXPECT_EQ(session.work_dir(), std::filesystem::current_path() / "relative/updates");
    // This test program lies in the build tree, which never updates itself,
    // whatever the build folder is called.
    EXPECT_EQ(session.exe_path(), std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(session.install_kind(), ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild));
    {
        // The same program where an install puts it is no development build.
        const test_support::ScopedEnv no_app_image("APPIMAGE", std::nullopt);
        std::filesystem::create_directories(dir_ / "installed" / "bin");
        auto installed = setup();
        installed.exe_path = (dir_ / "installed" / "bin" / "vorlinth").string();
        installed.path_probe = nullptr;
        // Only what it is not gets checked: the kind it does get depends on the packages of the
        // machine running the test.
        EXPECT_NE(ku::build_update_session(std::move(installed)).install_kind(),
                  ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild));
    }
    made = setup();
    // Inside a mounted AppImage the program's path is temporary, so the kind carries the file
    // named by APPIMAGE, the one an update has to replace.
    made.exe_path = "/tmp/.mount_VORLIN/usr/bin/vorlinth";
    EXPECT_EQ(ku::build_update_session(std::move(made)).install_kind(),
              ku::InstallKind::app_image((dir_ / "VORLINTH.AppImage").string()));
    // The session uses the kernel's spelling, such as "x86_64", while Debian names say "amd64";
    // matching an asset has to bridge the two.
    EXPECT_EQ(session.arch(), update_fixture::appimage_arch());
    EXPECT_TRUE(session.path_probe()("/proc/self/exe"));
    EXPECT_EQ(session.language_code(), "en");
    // The language is a callback and not a fixed value, and can be set after the session is built;
    // "en" holds until then.
    session.set_language([] { return std::string("de"); });
    EXPECT_EQ(session.language_code(), "de");
}

TEST_F(UpdateSessionFlow, TheInstallWorkerRunsThePlanThroughTheHost) {
    auto session = ku::build_update_session(setup());
    // No assets are needed: the install takes its work from the plan and hands the release back in
    // its message.
    const ku::ReleaseInfo release{std::string(kSessionTag), {0, 3, 16}, {}, "", "", ""};
    const ku::InstallPlan plan{ku::InstallPlan::Command{"pkexec", {"dpkg", "-i", "/u/x.deb"}}};
    ASSERT_TRUE(session.start_install_worker(plan, release, wakes_));
    ASSERT_TRUE(wakes_->wait_for(1));
    EXPECT_EQ(session.poll(), ku::WorkerMessage(ku::InstallFinished{release}));
    EXPECT_EQ(host_->plans(), std::vector<ku::InstallPlan>{plan});

    // Set without the host's lock, which is fine only between workers: the first has delivered its
    // message and the next is not started yet.
    host_->answer = std::unexpected(ku::UpdateError::denied("pkexec exit 126"));
    ASSERT_TRUE(session.start_install_worker(plan, release, wakes_));
    // Two, because the count still includes the first worker's wake-up.
    ASSERT_TRUE(wakes_->wait_for(2));
    EXPECT_EQ(session.poll(),
              ku::WorkerMessage(ku::InstallFinished{std::unexpected(ku::UpdateError::denied("pkexec exit 126"))}));
}

// No other local user may plant or swap a file that is later installed as
// root: the updates folder must be the user's own, and is made so.
TEST_F(UpdateSessionFlow, TheUpdatesFolderMustBeTheUsersOwn) {
    publish_release("package bytes", key_);
    std::filesystem::create_directories(dir_ / "elsewhere");
    std::filesystem::create_directories(work_dir_.parent_path());
    // The link leads to a folder of the user's own, so it is refused for being a link and not for
    // its target's owner.
    std::filesystem::create_directory_symlink(dir_ / "elsewhere", work_dir_);
    {
        auto session = ku::build_update_session(setup());
        session.set_signature_verifier(update_fixture::verifier_for(*key_));
        const ku::ReleaseInfo release = checked_release(session);
        EXPECT_EQ(download(session, release),
                  std::unexpected(ku::UpdateError::io("updates folder " + work_dir_.string() + " is a symbolic link")));
        // Refusing is not enough; nothing may have been written through the link either.
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "elsewhere"));
    }
    // Removes the link itself and leaves "elsewhere" alone, which makes room for a real folder of
    // the same name.
    std::filesystem::remove(work_dir_);
    std::filesystem::create_directory(work_dir_);
    {
        auto made = setup();
        // Changing a folder's owner takes root, so the test shifts the expected owner instead: the
        // folder belongs to this user, and the session looks for the next user number.
        made.folder_owner = ::geteuid() + 1;
        auto session = ku::build_update_session(std::move(made));
        session.set_signature_verifier(update_fixture::verifier_for(*key_));
        const ku::ReleaseInfo release = checked_release(session);
        EXPECT_EQ(
            download(session, release),
            std::unexpected(ku::UpdateError::io("updates folder " + work_dir_.string() + " belongs to another user")));
        EXPECT_TRUE(std::filesystem::is_empty(work_dir_));
    }
    // checked_release empties the log, so this speaks for the second download: the folder is
    // examined before anything is requested.
    EXPECT_TRUE(service_->requests().empty());
}

TEST(PrepareUpdatesFolder, CreatesOrNarrowsTheFolderTo0700) {
    test_support::TempDir dir("updates-folder");
    // Two parents are missing as well, so the call has to create the whole chain.
    const auto fresh = dir / "a" / "b" / "updates";
    ASSERT_TRUE(ku::prepare_updates_folder(fresh, ::geteuid()));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so these must be
    // clear too.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const auto wide = dir / "wide";
    ASSERT_EQ(::mkdir(wide.c_str(), 0777), 0);
    // mkdir is subject to the umask: with 022 the folder would start as 0755. chmod is not, so the
    // folder is really open to everyone before the call.
    ASSERT_EQ(::chmod(wide.c_str(), 0777), 0);
    ASSERT_TRUE(ku::prepare_updates_folder(wide, ::geteuid()));
    ASSERT_EQ(::stat(wide.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    test_support::write_file(dir / "file", "x");
    const auto refused = ku::prepare_updates_folder(dir / "file", ::geteuid());
    ASSERT_FALSE(refused);
    // Only the error's case is compared here, not its text.
    EXPECT_EQ(refused.error().which, ku::UpdateErrorCase::Io);
    EXPECT_EQ(ku::prepare_updates_folder("", ::geteuid()), std::unexpected(ku::UpdateError::io("no updates folder")));
    // A dangling link is a link too.
    std::filesystem::create_directory_symlink(dir / "nowhere", dir / "dangling");
    // A check that follows links would report this path as missing and go on to create it, so the
    // link itself has to be examined. The last line makes sure its target was not created.
    EXPECT_EQ(
        ku::prepare_updates_folder(dir / "dangling", ::geteuid()),
        std::unexpected(ku::UpdateError::io("updates folder " + (dir / "dangling").string() + " is a symbolic link")));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}
