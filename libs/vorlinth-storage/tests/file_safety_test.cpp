/*
 * Checks how files are read, written, copied and set aside on disk, with real files in temporary
 * folders. Reads are tried at and just past a byte limit, and on things that are not regular
 * files. Writes and copies are also made to fail, by a folder in the way, a missing source or a
 * file size limit, and the tests then look at what is left: the old bytes, and no temporary file
 * beside them. The quarantine tests add a second promise, that the damaged bytes live on under a
 * new name once a replacement stands at the data path.
 */
#include "vorlinth_storage/file_safety.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process_helpers.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_storage/companion_paths.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::any_temp_file;
using storage_tests::folder_names;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

unsigned mode_of(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps the nine permission bits alone, so the file type in st_mode does not disturb a
    // comparison with 0600 or 0700.
    return st.st_mode & 0777;
}

// 8-4-4-4-12 lower-case hexadecimal digits with the version digit 4.
bool is_v4_uuid_text(std::string_view text) {
    // Must come first: the fixed indexes below, 14 included, are in range only for a text of 36
    // characters.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    // Groups of 8 and 4 digits with their dashes fill the indexes 0 to 13, so the third group,
    // which opens with the version digit, starts at 14.
    return text[14] == '4';
}

TEST(ReadFileLimited, HoldsTheLimitExactly) {
    TempDir dir;
    struct Case {
        std::size_t size;
        std::uint64_t limit;
        const char* error;  // nullptr: read succeeds; the file's name follows "vault file "
    };
    // A size equal to the limit passes and one byte more fails, for tiny files and for large ones:
    // 9 MiB + 123 is 9437307 bytes, the limit named in the last case. The largest 64-bit limit is
    // there because limit + 1 would wrap to 0.
    const Case cases[] = {
        {0, 4, nullptr},
        {4, 4, nullptr},
        {5, 4, " is 5 bytes; the safety limit is 4 bytes"},
        {3, std::numeric_limits<std::uint64_t>::max(), nullptr},
        // Large files are read into huge pages where whole ones fit.
        {(std::size_t{4} << 20) - 1, std::size_t{4} << 20, nullptr},
        {(std::size_t{9} << 20) + 123, (std::size_t{9} << 20) + 123, nullptr},
        {(std::size_t{9} << 20) + 124, (std::size_t{9} << 20) + 123,
         " is 9437308 bytes; the safety limit is 9437307 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // No two pages alike, so a page out of place shows.
        std::string bytes(c.size, 'x');
        // The i / 4096 term shifts the pattern at each page: byte 0 is 'a', while byte 4096 is 'a'
        // + (28672 + 1) % 26, which is 'v'.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        write_file(dir / "f", bytes);
        auto read = read_file_limited(dir / "f", c.limit, "vault");
        if (c.error == nullptr) {
            ASSERT_TRUE(read.has_value()) << read.error().message();
            EXPECT_EQ(*read, bytes);
        } else {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error().message(), "vault file " + (dir / "f").string() + c.error);
        }
    }
}

TEST(ReadFileLimited, AMissingFileIsAnIoError) {
    TempDir dir;
    auto read = read_file_limited(dir / "absent", 10, "vault");
    ASSERT_FALSE(read.has_value());
    // Only the start is compared, so the system's error number may follow the text.
    EXPECT_TRUE(read.error().message().starts_with("storage I/O failed: " + (dir / "absent").string() +
                                                   ": No such file or directory"))
        << read.error().message();
}

TEST(ReadFileLimited, CatchesAFileThatHoldsMoreThanItsSizeShows) {
    // A file in /proc shows size 0 and then delivers more, just like a file
    // that another program extends during the read.
    auto read = read_file_limited("/proc/self/status", 10, "settings");
    ASSERT_FALSE(read.has_value());
    // The count is the limit plus one, not the file's true length: one byte too many is enough to
    // refuse it.
    EXPECT_EQ(read.error().message(), "settings file /proc/self/status is 11 bytes; the safety limit is 10 bytes");
}

// A named pipe without a writer, a link to /dev/zero and a folder are refused
// at once, naming what stands there: none holds the reader or is read.
TEST(ReadFileLimited, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The link is followed, so the refusal describes the device it leads to but names the link's
    // own path.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_directory(dir / "folder");
    // The folder's text is the system's own error for reading a directory, unlike the other two,
    // which state the kind of file found.
    const std::pair<const char*, const char*> cases[] = {
        {"pipe", "is a named pipe, not a regular file"},
        {"zero", "is a character device, not a regular file"},
        {"folder", "Is a directory (os error 21)"},
    };
    for (const auto& [name, text] : cases) {
        auto read = read_file_limited(dir / name, 10, "settings");
        ASSERT_FALSE(read.has_value()) << name;
        EXPECT_EQ(read.error().message(), "storage I/O failed: " + (dir / name).string() + ": " + text);
    }
}

TEST(WriteFileAtomic, CreatesMissingFoldersAndReplacesPrivately) {
    TempDir dir;
    const auto target = dir / "a" / "b" / "vault.json";
    ASSERT_TRUE(write_file_atomic(target, "first").has_value());
    // Neither folder exists before the first write; this second one meets an existing file and
    // must replace it whole.
    ASSERT_TRUE(write_file_atomic(target, "second, longer").has_value());
    EXPECT_EQ(read_file(target), "second, longer");
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(mode_of(dir / "a"), 0700u);
    // An exact listing, so a leftover temporary file under whatever name would fail here.
    EXPECT_EQ(folder_names(target.parent_path()), std::vector<std::string>{"vault.json"});
}

TEST(WriteFileAtomic, TheModeFormGivesTheNewFileItsPermissions) {
    TempDir dir;
    const auto target = dir / "known_hosts";
    write_file(target, "old\n");
    // The second round replaces a file that already has 0644, so finding 0640 shows that the mode
    // comes from the argument and not from the file replaced.
    for (const unsigned mode : {0644u, 0640u}) {
        ASSERT_TRUE(write_file_atomic(target, "new\n", mode).has_value());
        EXPECT_EQ(mode_of(target), mode);
    }
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"known_hosts"});
}

TEST(WriteFileAtomic, TheNewFileFormNeverReplaces) {
    TempDir dir;
    const auto target = dir / "a" / "export.csv";
    ASSERT_TRUE(write_new_file_atomic(target, "first").has_value());
    auto again = write_new_file_atomic(target, "second");
    ASSERT_FALSE(again.has_value());
    // The error is checked by its code rather than its text, so a caller can tell a name already
    // taken from other I/O failures. The pointer is null for another kind of error, hence the
    // ASSERT before it is used.
    const auto* io = again.error().get_if<StorageError::Io>();
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->error.code, std::errc::file_exists);
    EXPECT_EQ(read_file(target), "first");
    EXPECT_FALSE(any_temp_file(target.parent_path()));
}

TEST(WriteFileAtomic, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    TempDir dir;
    // A non-empty folder at the target path cannot be replaced by a file.
    std::filesystem::create_directories(dir / "vault.json" / "inside");
    auto written = write_file_atomic(dir / "vault.json", "new");
    ASSERT_FALSE(written.has_value());
    EXPECT_TRUE(written.error().message().starts_with("storage I/O failed: ")) << written.error().message();
    // The folder's content must survive as well: clearing the way for the rename would lose the
    // user's files.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "vault.json" / "inside"));
    EXPECT_FALSE(any_temp_file(dir.path()));
}

TEST(WriteFileAtomic, AFailedWriteLeavesTheOldFileByteIdentical) {
    TempDir dir;
    const auto target = dir / "vault.json";
    const std::string old_bytes(1000, 'o');
    write_file(target, old_bytes);
    // The 100000 new bytes cross the 4096-byte limit part-way, so the write fails after it has
    // begun. Code 1 means that the write succeeded, 2 that the error had another text.
    const int code = storage_tests::run_with_file_size_limit(4096, [&] {
        auto written = write_file_atomic(target, std::string(100000, 'n'));
        if (written) return 1;
        return written.error().message() == "storage I/O failed: " + target.string() + ": File too large (os error 27)"
                   ? 0
                   : 2;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_FALSE(any_temp_file(dir.path()));
}

TEST(CopyFileAtomic, StreamsTheWholeSourceAndKeepsTheDestinationOnFailure) {
    TempDir dir;
    std::string big;
    // Grows the source to at least 3145745 bytes. The running numbers make its stretches differ,
    // so a block lost, repeated or out of order would show in the comparison.
    for (int i = 0; big.size() < 3 * 1024 * 1024 + 17; ++i)
        big += std::to_string(i) + ",";
    write_file(dir / "source", big);
    write_file(dir / "dest", "old");
    ASSERT_TRUE(copy_file_atomic(dir / "source", dir / "dest").has_value());
    EXPECT_EQ(read_file(dir / "dest"), big);

    // Put back once for both failures below: a source that cannot be opened, and a copy of over 3
    // MiB stopped by a 1 MiB limit. The bytes are compared after both.
    write_file(dir / "dest", "old");
    EXPECT_FALSE(copy_file_atomic(dir / "missing", dir / "dest").has_value());
    EXPECT_EQ(storage_tests::run_with_file_size_limit(
                  1024 * 1024, [&] { return copy_file_atomic(dir / "source", dir / "dest") ? 1 : 0; }),
              0);
    EXPECT_EQ(read_file(dir / "dest"), "old");
    EXPECT_FALSE(any_temp_file(dir.path()));
}

TEST(QuarantineCorruptFile, SetsTheDamagedBytesAsideAndWritesTheReplacement) {
    TempDir dir;
    const auto data = dir / "vault.json";
    write_file(data, "{\"schema_ver");
    // No backup file exists here: the recovery reports the path it was given, whether or not
    // something stands there.
    auto recovery = quarantine_corrupt_file(data, backup_path(data), "replacement");
    ASSERT_TRUE(recovery.has_value()) << recovery.error().message();
    EXPECT_EQ(recovery->data_path, data);
    EXPECT_EQ(recovery->backup_path, dir / "vault.json.bak");
    EXPECT_EQ(read_file(data), "replacement");
    EXPECT_EQ(read_file(recovery->corrupt_path), "{\"schema_ver");
    // The damaged file stays in its own folder, where the user can find it beside the new one.
    EXPECT_EQ(recovery->corrupt_path.parent_path(), dir.path());
    const std::string name = recovery->corrupt_path.filename();
    ASSERT_TRUE(name.starts_with("vault.json.corrupt-")) << name;
    // The prefix is 19 characters long; what follows it must be a random id, so that a later
    // quarantine does not land on an earlier one's name.
    EXPECT_TRUE(is_v4_uuid_text(name.substr(std::string_view("vault.json.corrupt-").size()))) << name;
}

TEST(QuarantineCorruptFile, NeverLeavesTheDataPathEmptyWhenTheReplacementFails) {
    TempDir dir;
    const auto data = dir / "vault.json";
    write_file(data, "damaged");
    // The 5000-byte replacement cannot be written under a 1024-byte limit, so the call has to fail
    // with the damaged file still at its path.
    const int code = storage_tests::run_with_file_size_limit(
        1024, [&] { return quarantine_corrupt_file(data, backup_path(data), std::string(5000, 'r')) ? 1 : 0; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(data), "damaged");
    // No "corrupt-" file may remain either: a failed quarantine leaves the folder as it found it.
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"vault.json"});
}

TEST(QuarantineCorruptFile, AMissingDamagedFileChangesNothing) {
    TempDir dir;
    EXPECT_FALSE(quarantine_corrupt_file(dir / "vault.json", dir / "vault.json.bak", "x").has_value());
    // The replacement "x" must not be written when there was nothing to set aside.
    EXPECT_TRUE(folder_names(dir.path()).empty());
}

}  // namespace
}  // namespace vorlinth_storage
