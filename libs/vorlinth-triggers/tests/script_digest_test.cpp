// The digest that approves a trigger script.
#include "vorlinth_triggers/script_digest.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "action_fixtures.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_triggers {
namespace {

constexpr const char* kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(ScriptDigest, AFilesDigestIsLowerCaseHexOfItsWholeContent) {
    test_support::TempDir dir{"vorlinth-trigger-digest"};
    EXPECT_EQ(file_sha256_hex(testing::write_script(dir, "abc", "abc")), kAbcDigest);
    EXPECT_EQ(file_sha256_hex(testing::write_script(dir, "empty", "")).value_or("?"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Larger than one read: the pieces make the same digest as the whole.
    EXPECT_EQ(file_sha256_hex(testing::write_script(dir, "big", std::string(1'000'000, 'a'))),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_FALSE(file_sha256_hex(dir.path() / "missing"));
}

TEST(ScriptDigest, AnythingButARegularFileAnswersAtOnce) {
    test_support::TempDir dir{"vorlinth-trigger-digest"};
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ScriptDigests digests;
    // A FIFO without a writer would block an ordinary open for ever, and
    // /dev/zero never ends: both are refused before a byte is read.
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero"), dir.path()}) {
        const auto digest = file_sha256_hex(path);
        ASSERT_FALSE(digest) << path;
        EXPECT_EQ(digest.error(), "not a regular file") << path;
        const auto remembered = digests.digest(path);
        ASSERT_FALSE(remembered) << path;
        EXPECT_EQ(remembered.error(), "not a regular file") << path;
    }
}

TEST(ScriptDigest, TheRememberedDigestFollowsEveryChangeOfTheFile) {
    test_support::TempDir dir{"vorlinth-trigger-digest"};
    const auto path = testing::write_script(dir, "script.py", "abc");
    ScriptDigests digests;
    EXPECT_EQ(digests.digest(path), kAbcDigest);
    EXPECT_EQ(digests.digest(path), kAbcDigest);
    std::ofstream(path, std::ios::app) << "d";
    EXPECT_EQ(digests.digest(path), "88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589");
    // The same size again, written at once: still hashed anew.
    std::ofstream(path, std::ios::trunc) << "abx!";
    EXPECT_EQ(digests.digest(path), file_sha256_hex(path));
    std::ofstream(path, std::ios::trunc) << "abc";
    EXPECT_EQ(digests.digest(path), kAbcDigest);
    std::filesystem::remove(path);
    EXPECT_FALSE(digests.digest(path));
}

TEST(ScriptDigest, ASettledFileIsReadOnceAndAFreshOneEveryTime) {
    test_support::TempDir dir{"vorlinth-trigger-digest"};
    const auto path = testing::write_script(dir, "script.py", "abc");
    ScriptDigests settled{std::chrono::nanoseconds(0)};
    for (int look = 0; look < 3; ++look)
        EXPECT_EQ(settled.digest(path), kAbcDigest);
    EXPECT_EQ(settled.contents_read(), 1u) << "the unchanged file was hashed once";
    std::ofstream(path, std::ios::app) << "d";
    EXPECT_NE(settled.digest(path), kAbcDigest);
    EXPECT_EQ(settled.contents_read(), 2u);
    // Just written, inside the usual settling time: never remembered.
    ScriptDigests usual;
    EXPECT_EQ(usual.digest(path), settled.digest(path));
    EXPECT_EQ(usual.digest(path), settled.digest(path));
    EXPECT_EQ(usual.contents_read(), 2u);
}

}  // namespace
}  // namespace vorlinth_triggers
