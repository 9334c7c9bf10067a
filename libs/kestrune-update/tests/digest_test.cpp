/*
 * Tests the SHA-256 and SHA-512 code against published vectors and against the coreutils programs.
 * The same bytes are hashed in one piece, byte by byte and streamed from a file, and the results
 * must agree whatever the chunking. The last tests cover the errors: the path-based functions
 * return the system's text, while the descriptor-based reader returns an error whose code can be
 * compared.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sstream>

#include "kestrune_update/file_digest.hpp"
#include "kestrune_update/sha256.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;

namespace {

// The first field of a sha256sum or sha512sum line: an implementation that
// is not ours to compare against.
std::string digest_by_coreutils(const char* tool, const std::filesystem::path& file) {
    // The tool prints the digest, then spaces and the file name, so the text before the first
    // space is the digest.
    const auto run = test_support::run_process({tool, file.string()});
    EXPECT_TRUE(run.ok()) << run.err;
    return run.out.substr(0, run.out.find(' '));
}

std::string one_piece_sha256(std::string_view bytes) {
    ku::Sha256 hasher;
    hasher.update(bytes);
    // finalize_hex is called on an rvalue: the hasher is used up and takes no further bytes.
    return std::move(hasher).finalize_hex();
}

// Bytes that differ from block to block, so a lost or repeated chunk shows.
std::string digest_test_bytes(std::size_t size) {
    // With i * 131 alone the bytes would repeat every 256. Adding i / 251 breaks that: byte 0 is
    // 0, byte 256 is 1 and byte 65'536, the first of the second 64 KiB, is 5.
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return out;
}

}  // namespace

TEST(Sha256, GivesTheStandardsVectors) {
    struct Row {
        std::string message;
        std::string digest;
    };
    const std::vector<Row> rows = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(one_piece_sha256(row.message), row.digest);
        // The same bytes fed one at a time.
        ku::Sha256 bytewise;
        for (char c : row.message)
            bytewise.update(std::string_view(&c, 1));
        // Feeding single bytes makes the hasher collect partial blocks itself, which one large
        // update does not test as thoroughly.
        EXPECT_EQ(std::move(bytewise).finalize_hex(), row.digest);
    }
}

TEST(HexLower, WritesTwoLowerCaseDigitsPerByte) {
    // 0x00 and 0x0F show that a leading zero is kept, so the text is twice as long as the input.
    const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xA0, 0xFF};
    EXPECT_EQ(ku::hex_lower(bytes), "000fa0ff");
    EXPECT_EQ(ku::hex_lower({}), "");
}

// Sizes around the 64-byte block and its 55/56-byte padding edge, and around
// the 64 KiB read chunk: streamed from the file, every one gives the digest
// of the bytes hashed in one piece, and coreutils' digest of the file.
TEST(FileDigests, StreamedFilesMatchOnePieceHashing) {
    test_support::TempDir dir;
    for (std::size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 65'535, 65'536, 65'537, 262'144, 262'145, 300'001}) {
        SCOPED_TRACE(size);
        const std::string bytes = digest_test_bytes(size);
        const auto file = dir / ("file-" + std::to_string(size));
        test_support::write_file(file, bytes);
        const std::string expected = one_piece_sha256(bytes);
        // Ties the expected value to an outside implementation first; the SHA-256 checks below
        // then rest on it.
        EXPECT_EQ(expected, digest_by_coreutils("sha256sum", file));

        // digest_reader takes over the descriptor, so each size opens its file anew.
        vorlinth_domain::UniqueFd opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(opened);
        const auto streamed = ku::sha256::digest_reader(std::move(opened));
        ASSERT_TRUE(streamed) << streamed.error().message();
        // The result also carries the number of bytes read, which must equal the file's size.
        EXPECT_EQ(*streamed, (ku::sha256::FileDigest{size, expected}));

        const auto raw256 = ku::file_digest_sha256(file);
        ASSERT_TRUE(raw256) << raw256.error();
        EXPECT_EQ(raw256->size(), 32u);
        EXPECT_EQ(ku::hex_lower(*raw256), expected);

        const auto raw512 = ku::file_digest_sha512(file);
        ASSERT_TRUE(raw512) << raw512.error();
        EXPECT_EQ(raw512->size(), 64u);
        EXPECT_EQ(ku::hex_lower(*raw512), digest_by_coreutils("sha512sum", file));
    }
}

TEST(FileDigests, Sha512GivesTheStandardsVector) {
    test_support::TempDir dir;
    test_support::write_file(dir / "abc", "abc");
    const auto digest = ku::file_digest_sha512(dir / "abc");
    ASSERT_TRUE(digest);
    EXPECT_EQ(ku::hex_lower(*digest),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(FileDigests, AMissingFileGivesTheSystemsText) {
    test_support::TempDir dir;
    // Error number 2 is ENOENT on Linux; the text holds both the system's message and the number.
    EXPECT_EQ(ku::file_digest_sha256(dir / "missing"),
              std::unexpected(std::string("No such file or directory (os error 2)")));
    EXPECT_EQ(ku::file_digest_sha512(dir / "missing"),
              std::unexpected(std::string("No such file or directory (os error 2)")));
}

TEST(FileDigests, AReadErrorIsReturnedWithItsKind) {
    test_support::TempDir dir;
    // A folder opens but cannot be read.
    EXPECT_EQ(ku::file_digest_sha256(dir.path()), std::unexpected(std::string("Is a directory (os error 21)")));
    // The folder goes through the descriptor-based reader too: opening succeeds and the first read
    // fails.
    vorlinth_domain::UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    const auto streamed = ku::sha256::digest_reader(std::move(folder));
    ASSERT_FALSE(streamed);
    EXPECT_EQ(streamed.error().code, std::errc::is_a_directory);
}
