/*
 * Checks fetch_release_signature, which looks in a release for the asset named like the installer
 * plus ".sig", gets it from the service or from disk and verifies it against the installer file.
 * The fixture writes and signs an installer; each test then publishes or stores a signature,
 * builds a release around it and looks at the result. A signature that is absent, unacceptable or
 * wrong gives signature_rejected with its own text, while one that cannot be read or fetched gives
 * a network error.
 */
#include <gtest/gtest.h>

#include "kestrune_update/release_transfer.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"

namespace ku = kestrune_update;

namespace {

constexpr std::string_view kSignedTag = "ssh-v0.3.16";

// An installer on disk, its release on the fake service, and the test key
// that signs it.
class SignatureFetch : public update_fixture::ReleaseServiceSuite {
protected:
    void SetUp() override {
        ReleaseServiceSuite::SetUp();
        // The file has to exist before key_ signs it below. The size 21 in the record is the
        // length of this text, so both must change together.
        test_support::write_file(installer_path_, "the installer's bytes");
        installer_ = ku::ReleaseAsset{"signed.deb", service_->download_base() + "ssh-v0.3.16/signed.deb", 21,
                                      update_fixture::sha256_of("the installer's bytes")};
        signature_ = key_->sign(installer_path_);
    }

    // The release with the installer and a signature asset for it.
    ku::ReleaseInfo release_with(const ku::ReleaseAsset& signature) const {
        // The signature comes last, which the row without a signature relies on when it calls
        // pop_back().
        return ku::ReleaseInfo{std::string(kSignedTag), {0, 3, 16}, {installer_, signature}, "", "", ""};
    }
    // Tests may alter the returned record without changing what the service sends, which is how a
    // listing is made to disagree with the real file.
    ku::ReleaseAsset published_signature(std::string_view text, std::string_view name = "signed.deb.sig") const {
        return update_fixture::release_asset(update_fixture::publish(*service_, kSignedTag, name, text));
    }
    // The verifier knows key_ alone, so a valid signature by other_key_ is still refused.
    ku::UpdateResult<void> fetch(const ku::ReleaseInfo& release, bool local_sources = false) {
        return ku::fetch_release_signature(release, installer_, installer_path_,
                                           {service_->download_base(), local_sources}, web_,
                                           update_fixture::verifier_for(*key_));
    }

    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    CurlWebClient web_{service_->ca_file()};
    test_support::TempDir dir_{"signature-fetch"};
    std::filesystem::path installer_path_ = dir_ / "signed.deb";
    ku::ReleaseAsset installer_;
    std::string signature_;
};

}  // namespace

TEST_F(SignatureFetch, TheMakersSignatureIsAccepted) {
    EXPECT_TRUE(fetch(release_with(published_signature(signature_))));
    const auto requests = service_->requests();
    // The single request is for the signature; the installer itself is read from disk.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/releases/ssh-v0.3.16/signed.deb.sig");
}

TEST_F(SignatureFetch, EachRefusalHasItsText) {
    // Newlines after the armour do not alter the signature, so this text tests the size limit and
    // nothing else. One more newline makes 65,537 bytes.
    const std::string padded = signature_ + std::string(ku::kMaxSignatureBytes - signature_.size(), '\n');
    ASSERT_EQ(padded.size(), 65'536u);
    struct Row {
        std::string name;
        // Called in the loop and not while the table is built: several rows publish different
        // texts under the same name, and each must be in place when its own fetch runs.
        std::function<ku::ReleaseInfo()> release;
        ku::UpdateResult<void> result;
    };
    // The limit applies twice. A listed size of 65,537 is refused as not trusted although the real
    // file is small; a listed 1,000 passes, and the 65,537 bytes that then arrive are refused as
    // too large. The last two rows separate a wrong signer from the right signer over other bytes.
    const std::vector<Row> rows = {
        {"no signature asset",
         [&] {
             ku::ReleaseInfo release = release_with(published_signature(signature_));
             release.assets.pop_back();
             return release;
         },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig missing"))},
        {"a signature of another name only",
         [&] { return release_with(published_signature(signature_, "signed.sig")); },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig missing"))},
        {"exactly 64 KiB", [&] { return release_with(published_signature(padded)); }, {}},
        {"declaring 65,537 bytes",
         [&] {
             ku::ReleaseAsset signature = published_signature(signature_);
             signature.size = 65'537;
             return release_with(signature);
         },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig not trusted"))},
        {"declaring less and sending 65,537 bytes",
         [&] {
             ku::ReleaseAsset signature = published_signature(padded + "\n");
             signature.size = 1'000;
             return release_with(signature);
         },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig too large"))},
        {"under another release's tag",
         [&] {
             ku::ReleaseAsset signature = published_signature(signature_);
             signature.browser_download_url = service_->download_base() + "ssh-v0.3.1/signed.deb.sig";
             return release_with(signature);
         },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig not trusted"))},
        {"a local file from a remote list",
         [&] {
             test_support::write_file(dir_ / "local.sig", signature_);
             ku::ReleaseAsset signature = published_signature(signature_);
             signature.browser_download_url = (dir_ / "local.sig").string();
             return release_with(signature);
         },
         std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig not trusted"))},
        {"by another key", [&] { return release_with(published_signature(other_key_->sign(installer_path_))); },
         std::unexpected(ku::UpdateError::signature_rejected("signed by another key"))},
        {"for other bytes",
         [&] {
             test_support::write_file(dir_ / "other", "other bytes");
             return release_with(published_signature(key_->sign(dir_ / "other")));
         },
         std::unexpected(ku::UpdateError::signature_rejected("signature does not match"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fetch(row.release()), row.result);
    }
}

TEST_F(SignatureFetch, ASignatureThatCannotBeFetchedIsANetworkError) {
    const ku::ReleaseAsset signature = published_signature(signature_, "signed.deb.sig");
    service_->answer_not_found("/releases/ssh-v0.3.16/signed.deb.sig");
    const auto refused = fetch(release_with(signature));
    // Restored before the assertions, so a failing ASSERT cannot leave the 404 in place, and the
    // fetch in capture mode below cannot fail because of it.
    service_->answer_normally("/releases/ssh-v0.3.16/signed.deb.sig");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().which, ku::UpdateErrorCase::Network);
    EXPECT_NE(refused.error().text.find("404"), std::string::npos) << refused.error().text;

    test_support::ScopedEnv capture("KESTRUNE_CAPTURE", "1");
    // Drops the request that got the 404, so the empty list below speaks for capture mode alone.
    service_->forget_requests();
    EXPECT_EQ(fetch(release_with(signature)), std::unexpected(ku::UpdateError::network("capture mode: local only")));
    EXPECT_TRUE(service_->requests().empty());
}

// With a local list the signature may be a local file, read no further than
// the limit.
TEST_F(SignatureFetch, ALocalSignatureIsReadUpToTheLimit) {
    test_support::write_file(dir_ / "local.sig", signature_);
    // The newlines alone fill the limit, so the signature in front of them pushes the file past
    // it.
    test_support::write_file(dir_ / "huge.sig", signature_ + std::string(ku::kMaxSignatureBytes, '\n'));
    // The listed 100 is not the file's real size; for a local signature the bytes actually read
    // are what counts.
    ku::ReleaseAsset signature{"signed.deb.sig", "file://" + (dir_ / "local.sig").string(), 100, ""};
    EXPECT_TRUE(fetch(release_with(signature), true));
    signature.browser_download_url = (dir_ / "huge.sig").string();
    EXPECT_EQ(fetch(release_with(signature), true),
              std::unexpected(ku::UpdateError::signature_rejected("signed.deb.sig too large")));
    // A missing file is reported as a network error and not as a rejected signature, so a caller
    // can tell the two apart.
    signature.browser_download_url = (dir_ / "missing.sig").string();
    EXPECT_EQ(fetch(release_with(signature), true),
              std::unexpected(ku::UpdateError::network("No such file or directory (os error 2)")));
    EXPECT_EQ(web_.calls(), 0);
}
