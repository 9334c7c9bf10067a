/*
 * Runs download_release_asset against a fake release service and a temporary folder, and checks
 * the result, the files left on disk, the progress reports and the requests sent. A test publishes
 * a file, turns its listing into an AssetDownload and may alter that record to provoke a refusal
 * or a failed check. Success leaves the verified file under its own name, while the failure tests
 * look for both that name and the ".partial" one and expect neither. Counting web_.calls() and the
 * service's requests shows whether the network was used at all.
 */
#include "kestrune_update/release_transfer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"

namespace ku = kestrune_update;

namespace {

constexpr std::string_view kTransferTag = "ssh-v0.3.16";

// The members are built in the order they are declared, so folder_ must stay below dir_, from
// which it is derived. The initialisers already use service_, which therefore has to be running
// before the fixture is constructed, not just from SetUp on.
class ReleaseTransfer : public update_fixture::ReleaseServiceSuite {
protected:
    // local_sources stands for a release list that was itself local; without it an asset that
    // points to a file on disk is refused.
    ku::AssetDownload download_of(const test_support::ListedAsset& listed, bool local_sources = false) const {
        return {update_fixture::release_asset(listed), std::string(kTransferTag), folder_,
                ku::ReleaseFileSource{service_->download_base(), local_sources}, ::geteuid()};
    }
    // Runs the transfer and keeps every progress report.
    ku::UpdateResult<std::filesystem::path> download(const ku::AssetDownload& what) {
        return ku::download_release_asset(what, web_, [this](std::uint64_t bytes) { reports_.push_back(bytes); });
    }

    // A value of 1 inherited from the caller's environment would make each remote download fail.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    CurlWebClient web_{service_->ca_file()};
    test_support::TempDir dir_{"release-transfer"};
    // Two levels that do not exist at first, so a download has to create both unless the test has
    // done so.
    std::filesystem::path folder_ = dir_ / "config" / "updates";
    // Running totals, not the sizes of single pieces. They pile up over several downloads in one
    // test unless cleared.
    std::vector<std::uint64_t> reports_;
};

}  // namespace

TEST_F(ReleaseTransfer, DownloadsVerifiesAndPutsTheFileInPlace) {
    const std::string bytes = update_fixture::pattern_bytes(150'000);
    const auto listed = update_fixture::publish(*service_, kTransferTag, "vorlinth_0.3.16_linux_amd64.deb", bytes);
    const auto file = download(download_of(listed));
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(*file, folder_ / listed.name);
    EXPECT_EQ(test_support::read_file(*file), bytes);
    // The partial name must be gone once the file is in place, or a later run would find
    // leftovers.
    EXPECT_FALSE(std::filesystem::exists(folder_ / (listed.name + ".partial")));
    ASSERT_FALSE(reports_.empty());
    // Just the last total is checked, because the number of earlier reports depends on how the
    // network splits the data.
    EXPECT_EQ(reports_.back(), bytes.size());
    // The folder is made for the user alone.
    struct stat info {};
    ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file type. 0700 thus also proves that no special bit is set.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(service_->requests().size(), 1u);
}

TEST_F(ReleaseTransfer, AVerifiedFileAlreadyThereIsTakenWithoutARequest) {
    const std::string bytes = update_fixture::pattern_bytes(70'000);
    const auto listed = update_fixture::publish(*service_, kTransferTag, "kept.deb", bytes);
    std::filesystem::create_directories(folder_);
    test_support::write_file(folder_ / "kept.deb", bytes);
    const auto file = download(download_of(listed));
    ASSERT_TRUE(file) << file.error().message();
    // The one report carries the full size, 70,000, so a progress display still reaches its end
    // although nothing was transferred.
    EXPECT_EQ(reports_, std::vector<std::uint64_t>{bytes.size()});
    EXPECT_EQ(web_.calls(), 0);
    EXPECT_TRUE(service_->requests().empty());

    // A file there that does not verify is fetched again.
    test_support::write_file(folder_ / "kept.deb", "damaged");
    reports_.clear();
    ASSERT_TRUE(download(download_of(listed)));
    EXPECT_EQ(test_support::read_file(folder_ / "kept.deb"), bytes);
    // One request over both downloads: the second call caused it, the first having sent none.
    EXPECT_EQ(service_->requests().size(), 1u);
}

// A partial file from an interrupted run is removed before the transfer: one
// planted as a link to another file would otherwise be written through.
TEST_F(ReleaseTransfer, AStalePartialFileIsRemovedFirst) {
    const std::string bytes = update_fixture::pattern_bytes(5'000);
    const auto listed = update_fixture::publish(*service_, kTransferTag, "stale.deb", bytes);
    std::filesystem::create_directories(folder_);
    test_support::write_file(dir_ / "victim", "untouched");
    // The folder is made by hand above because the link has to be there before the download
    // starts.
    std::filesystem::create_symlink(dir_ / "victim", folder_ / "stale.deb.partial");
    ASSERT_TRUE(download(download_of(listed)));
    EXPECT_EQ(test_support::read_file(dir_ / "victim"), "untouched");
    EXPECT_EQ(test_support::read_file(folder_ / "stale.deb"), bytes);
    // symlink_status looks at the entry itself and does not follow it, so a leftover link would be
    // noticed even if its target were gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "stale.deb.partial")));
}

// Refused before anything is touched: no request, not even the folder.
TEST_F(ReleaseTransfer, UnusableOrUntrustedAssetsAreRefusedUntouched) {
    const auto good = update_fixture::publish(*service_, kTransferTag, "good.deb", "package");
    const std::string base = service_->download_base();
    // Each change spoils a record that could otherwise be downloaded, so the refusal can be tied
    // to it.
    struct Row {
        std::string name;
        std::function<void(ku::AssetDownload&)> change;
    };
    // The limits these rows pin down: a size from 1 to 2^63 - 1, a digest of 64 digits, a plain
    // visible file name, and an address made of the download base, the exact tag and a slash. That
    // slash is why the tag followed by "0" is refused. Dot segments count even when escaped as
    // %2E%2e. In the plain http row substr(5) cuts off "https" and keeps the rest, so only the
    // scheme differs.
    const std::vector<Row> rows = {
        {"size 0", [](auto& d) { d.asset.size = 0; }},
        {"size beyond 2^63 - 1", [](auto& d) { d.asset.size = 9'223'372'036'854'775'808u; }},
        {"63-digit digest", [](auto& d) { d.asset.digest.pop_back(); }},
        {"no digest", [](auto& d) { d.asset.digest.clear(); }},
        {"hidden name", [](auto& d) { d.asset.name = ".good.deb"; }},
        {"name with a slash", [](auto& d) { d.asset.name = "x/good.deb"; }},
        {"another release's tag", [&](auto& d) { d.asset.browser_download_url = base + "ssh-v0.3.1/good.deb"; }},
        {"a tag that only begins the same",
         [&](auto& d) { d.asset.browser_download_url = base + std::string(kTransferTag) + "0/good.deb"; }},
        {"climbing to another tag",
         [&](auto& d) { d.asset.browser_download_url = base + std::string(kTransferTag) + "/../ssh-v0.3.1/good.deb"; }},
        {"climbing, escaped",
         [&](auto& d) { d.asset.browser_download_url = base + std::string(kTransferTag) + "/%2E%2e/x/good.deb"; }},
        {"another host", [](auto& d) { d.asset.browser_download_url = "https://127.0.0.2/releases/ssh-v0.3.16/a"; }},
        {"plain http",
         [&](auto& d) { d.asset.browser_download_url = "http" + d.asset.browser_download_url.substr(5); }},
        {"a local file from a remote list",
         [&](auto& d) { d.asset.browser_download_url = (dir_ / "good.deb").string(); }},
        {"a tag that is no single segment",
         [&](auto& d) {
             d.tag = "ssh-v0.3.16+/..";
             d.asset.browser_download_url = base + "ssh-v0.3.16+/../good.deb";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so that one row's change does not reach the next.
        ku::AssetDownload what = download_of(good);
        row.change(what);
        // A file on another address says so; a record unfit to download is
        // no usable asset.
        const bool address = what.asset.browser_download_url != download_of(good).asset.browser_download_url ||
                             what.tag != download_of(good).tag;
        EXPECT_EQ(download(what),
                  std::unexpected(address ? ku::UpdateError::untrusted_address(what.asset.browser_download_url)
                                          : ku::UpdateError::no_usable_asset()));
    }
    // Looks at the parent, config, since creating updates would have created that too. The checks
    // from here on cover all rows together.
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path()));
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(web_.calls(), 0);
    EXPECT_TRUE(service_->requests().empty());
}

TEST_F(ReleaseTransfer, AFailedTransferOrCheckLeavesNoFile) {
    const std::string bytes = update_fixture::pattern_bytes(4'000);
    struct Row {
        std::string name;
        // Called inside the loop, so each file is published right before its own download.
        std::function<ku::AssetDownload()> prepare;
        ku::UpdateErrorCase error;
        std::string text;
    };
    // Each check is reached alone. The digest row keeps the true size of 4,000, so just the digest
    // can fail. The size rows keep the true digest and list 4,001 or 3,999 bytes: the data ends
    // one byte early or runs one byte over, and both count as SizeMismatch.
    const std::vector<Row> rows = {
        {"404",
         [&] {
             const auto listed = update_fixture::publish(*service_, kTransferTag, "gone.deb", bytes);
             service_->answer_not_found("/releases/" + std::string(kTransferTag) + "/gone.deb");
             return download_of(listed);
         },
         ku::UpdateErrorCase::Network, "404"},
        {"other bytes than the digest says",
         [&] {
             auto listed = update_fixture::publish(*service_, kTransferTag, "changed.deb", bytes);
             listed.digest = update_fixture::sha256_of("something else");
             return download_of(listed);
         },
         ku::UpdateErrorCase::DigestMismatch, ""},
        {"fewer bytes than listed",
         [&] {
             auto listed = update_fixture::publish(*service_, kTransferTag, "short.deb", bytes);
             listed.size += 1;
             return download_of(listed);
         },
         ku::UpdateErrorCase::SizeMismatch, ""},
        {"more bytes than listed",
         [&] {
             auto listed = update_fixture::publish(*service_, kTransferTag, "long.deb", bytes);
             listed.size -= 1;
             return download_of(listed);
         },
         ku::UpdateErrorCase::SizeMismatch, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ku::AssetDownload what = row.prepare();
        const auto file = download(what);
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().which, row.error);
        EXPECT_NE(file.error().text.find(row.text), std::string::npos) << file.error().text;
        EXPECT_FALSE(std::filesystem::exists(folder_ / what.asset.name));
        EXPECT_FALSE(std::filesystem::exists(folder_ / (what.asset.name + ".partial")));
    }
}

TEST_F(ReleaseTransfer, CaptureModeFetchesNoRemoteFile) {
    const auto listed = update_fixture::publish(*service_, kTransferTag, "capture.deb", "package");
    // Built after the fixture's no_capture_, so this value is the one in force for the rest of the
    // test.
    test_support::ScopedEnv capture("KESTRUNE_CAPTURE", "1");
    EXPECT_EQ(download(download_of(listed)), std::unexpected(ku::UpdateError::network("capture mode: local only")));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "capture.deb.partial"));
    EXPECT_TRUE(service_->requests().empty());

    // A local file still serves.
    test_support::write_file(dir_ / "local.deb", "package");
    // The copy keeps the listed size and digest of "package", so the local file has to pass the
    // same checks.
    test_support::ListedAsset local = listed;
    local.url = "file://" + (dir_ / "local.deb").string();
    EXPECT_TRUE(download(download_of(local, true)));
}

// With a local list, a local address is copied from disk with progress and
// then verified as a download is.
TEST_F(ReleaseTransfer, ALocalSourceIsCopiedWithProgress) {
    const std::string bytes = update_fixture::pattern_bytes(200'000);
    test_support::write_file(dir_ / "source.deb", bytes);
    const test_support::ListedAsset listed{"copied.deb", (dir_ / "source.deb").string(), bytes.size(),
                                           update_fixture::sha256_of(bytes)};
    const auto file = download(download_of(listed, true));
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(test_support::read_file(*file), bytes);
    // The copy goes in pieces of 65,536 bytes: three of them make 196,608, and the remaining 3,392
    // bring the total to 200,000. A different piece size changes this list.
    EXPECT_EQ(reports_, (std::vector<std::uint64_t>{65'536, 131'072, 196'608, 200'000}));
    EXPECT_EQ(web_.calls(), 0);
}

TEST_F(ReleaseTransfer, ALocalSourceMustBeARegularFileOfAtMost2GiB) {
    // Sparse: 2 GiB + 1 byte that take no room.
    {
        // The inner block closes the descriptor before any download opens the file.
        vorlinth_domain::UniqueFd huge(::open((dir_ / "huge.deb").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(huge);
        ASSERT_EQ(::ftruncate(huge.get(), static_cast<off_t>(ku::kMaxLocalSourceBytes + 1)), 0);
    }
    // Nobody writes to this pipe. A plain blocking open for reading would wait for a writer
    // forever, so a source opened that way before its type is known would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.deb").c_str(), 0600), 0);
    struct Row {
        std::string source;
        ku::UpdateError error;
    };
    // The pairs in size_mismatch show the argument order: the size found, then the limit. The
    // missing file carries the system's message with Linux error number 2.
    const std::vector<Row> rows = {
        {(dir_ / "huge.deb").string(),
         ku::UpdateError::size_mismatch(ku::kMaxLocalSourceBytes + 1, ku::kMaxLocalSourceBytes)},
        {(dir_ / "pipe.deb").string(), ku::UpdateError::network("not a regular file")},
        {(dir_ / "missing.deb").string(), ku::UpdateError::network("No such file or directory (os error 2)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // The listed size equals the real size of huge.deb, so its refusal comes from the limit
        // and not from a difference to the list. The digest is merely well formed, which gets the
        // record past the first check; no row gets as far as comparing it.
        const test_support::ListedAsset listed{"local.deb", row.source, ku::kMaxLocalSourceBytes + 1,
                                               std::string(64, 'a')};
        EXPECT_EQ(download(download_of(listed, true)), std::unexpected(row.error));
        EXPECT_FALSE(std::filesystem::exists(folder_ / "local.deb.partial"));
        EXPECT_FALSE(std::filesystem::exists(folder_ / "local.deb"));
    }
    // No progress at all: each source is refused before its first piece is copied.
    EXPECT_TRUE(reports_.empty());
}
