/*
 * Compares the results of the download check and its helpers with exact values, so a wrong error
 * kind, number or text fails a test. The fixture writes a small file and derives the promised size
 * and digest from the same bytes; the two agree until a test alters a field. The expected system
 * error texts and numbers are those of Linux.
 */
#include "kestrune_update/verify_download.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kestrune_update/sha256.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;

namespace {

// Works on its own copy and shifts a to f alone; digits stay, so "3c" becomes "3C".
std::string upper_hex(std::string hex) {
    for (char& c : hex)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return hex;
}

std::string sha256_hex_of(std::string_view bytes) {
    ku::Sha256 hasher;
    hasher.update(bytes);
    // Finishing consumes the hasher, hence the move; it is not used afterwards.
    return std::move(hasher).finalize_hex();
}

// A downloaded file and the asset the release list promised for it.
struct VerifyDownloadFolder : ::testing::Test {
    test_support::TempDir dir{"verify-download"};
    std::string bytes = "vorlinth package bytes\n";
    std::filesystem::path file = dir / "vorlinth_0.3.16_linux_amd64.deb";
    // Needs bytes to be declared above it, as both the size (23) and the digest are computed from
    // that member.
    ku::ReleaseAsset asset{"vorlinth_0.3.16_linux_amd64.deb", "https://dl/x", bytes.size(), sha256_hex_of(bytes)};

    void SetUp() override { test_support::write_file(file, bytes); }
};

}  // namespace

TEST_F(VerifyDownloadFolder, AcceptsTheFileAndADigestDifferingOnlyInCase) {
    EXPECT_TRUE(ku::verify_download(file, asset));
    asset.digest = upper_hex(asset.digest);
    EXPECT_TRUE(ku::verify_download(file, asset));
}

TEST_F(VerifyDownloadFolder, RefusesEachMismatch) {
    struct Row {
        std::string name;
        std::function<void(ku::ReleaseAsset&)> change;
        ku::UpdateError error;
    };
    const std::uint64_t size = bytes.size();
    // In size_mismatch the actual size comes first and the promised one second: 23 and 24 in the
    // first row. The changed digest keeps 64 hexadecimal digits and so gets as far as the
    // comparison, while malformed digests are refused as unusable. Size 0 also gives
    // no_usable_asset rather than a mismatch of 23 and 0, so the promise is judged before the
    // file's size.
    const std::vector<Row> rows = {
        {"one byte more promised", [](auto& a) { a.size += 1; }, ku::UpdateError::size_mismatch(size, size + 1)},
        {"one byte fewer promised", [](auto& a) { a.size -= 1; }, ku::UpdateError::size_mismatch(size, size - 1)},
        {"another digest", [](auto& a) { a.digest[0] = a.digest[0] == '0' ? '1' : '0'; },
         ku::UpdateError::digest_mismatch()},
        {"empty digest", [](auto& a) { a.digest.clear(); }, ku::UpdateError::no_usable_asset()},
        {"63 digits", [](auto& a) { a.digest.pop_back(); }, ku::UpdateError::no_usable_asset()},
        {"65 digits", [](auto& a) { a.digest.push_back('0'); }, ku::UpdateError::no_usable_asset()},
        {"not hexadecimal", [](auto& a) { a.digest[3] = 'g'; }, ku::UpdateError::no_usable_asset()},
        {"size 0", [](auto& a) { a.size = 0; }, ku::UpdateError::no_usable_asset()},
        {"size beyond 2^63 - 1", [](auto& a) { a.size = 9'223'372'036'854'775'808u; },
         ku::UpdateError::no_usable_asset()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so that one row's change does not carry over into the next.
        ku::ReleaseAsset changed = asset;
        row.change(changed);
        EXPECT_EQ(ku::verify_download(file, changed), std::unexpected(row.error));
    }
    // The asset is unaltered here, so the error can come from the absent file alone.
    EXPECT_EQ(ku::verify_download(dir / "missing.deb", asset),
              std::unexpected(ku::UpdateError::io("No such file or directory (os error 2)")));
}

// The size comes from the metadata: a file that could not be read (here a
// folder, and a pipe that would block) fails on its size without a read.
TEST_F(VerifyDownloadFolder, ASizeMismatchReadsNothing) {
    const auto folder = dir / "folder";
    std::filesystem::create_directory(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // A folder's reported size depends on the file system, so it is asked for instead of assumed.
    const auto folder_size = static_cast<std::uint64_t>(info.st_size);
    ku::ReleaseAsset promised = asset;
    // One more than the real size is a mismatch everywhere, and never the refused size 0.
    promised.size = folder_size + 1;
    EXPECT_EQ(ku::verify_download(folder, promised),
              std::unexpected(ku::UpdateError::size_mismatch(folder_size, folder_size + 1)));
    // With the size matching, the read is tried and fails.
    promised.size = folder_size;
    // Where folders report size 0, the promise itself would be refused as unusable and the read
    // never tried.
    if (folder_size > 0) {
        EXPECT_EQ(ku::verify_download(folder, promised),
                  std::unexpected(ku::UpdateError::io("Is a directory (os error 21)")));
    }

    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe reports size 0, so promising 1 byte gives a valid promise that cannot match. Opening
    // a pipe without a writer for reading would hang the test.
    promised.size = 1;
    EXPECT_EQ(ku::verify_download(pipe, promised), std::unexpected(ku::UpdateError::size_mismatch(0, 1)));
}

TEST(DigestEqIgnoreCase, ComparesLettersWithoutCase) {
    EXPECT_TRUE(ku::digest_eq_ignore_case("abcDEF0", "ABCdef0"));
    EXPECT_FALSE(ku::digest_eq_ignore_case("abc", "abd"));
    // A digest that is merely the beginning of the other is not equal to it.
    EXPECT_FALSE(ku::digest_eq_ignore_case("abc", "abcd"));
}

TEST(ReplaceIntoPlace, MovesTheSourceOverTheTarget) {
    test_support::TempDir dir;
    test_support::write_file(dir / "a.partial", "new");
    test_support::write_file(dir / "a", "old");
    EXPECT_TRUE(ku::replace_into_place(dir / "a.partial", dir / "a"));
    EXPECT_EQ(test_support::read_file(dir / "a"), "new");
    // The source must be gone, which tells a move from a copy.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.partial"));
    // No target yet is fine; no source is an Io error.
    test_support::write_file(dir / "b.partial", "b");
    EXPECT_TRUE(ku::replace_into_place(dir / "b.partial", dir / "b"));
    EXPECT_EQ(ku::replace_into_place(dir / "c.partial", dir / "c"),
              std::unexpected(ku::UpdateError::io("No such file or directory (os error 2)")));
}

TEST(IoErrorToNetwork, KeepsTheErrorsText) {
    // ECONNRESET is 104 on Linux; the kind of error changes to network while text and number carry
    // over.
    EXPECT_EQ(ku::io_error_to_network(vorlinth_domain::IoError::from_errno(ECONNRESET)),
              ku::UpdateError::network("Connection reset by peer (os error 104)"));
}
