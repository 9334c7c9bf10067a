/*
 * Tests reading whole files under a size cap, in one text or in pieces, against real files, pipes,
 * sockets and devices. The first tests cover what is refused for its kind and how a refusal's text
 * leads back to its kind or sizes. The rest cover the cap, for files that show their size and for
 * procfs files that do not, and then missing files, links and permissions.
 */
#include "vorlinth_domain/file_read.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/file_refusal.hpp"

namespace vorlinth_domain {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the read on a thread of its own so that a read that waits fails the
// test instead of hanging it.
template <typename Read>
auto within_seconds(Read read) {
    auto done = std::async(std::launch::async, read);
    EXPECT_EQ(done.wait_for(10s), std::future_status::ready) << "the read waited";
    return done.get();
}

// Everything but a regular file is refused at once, named by its kind: a
// named pipe without a writer, /dev/zero behind a link or a terminal device
// neither holds the reader nor is read.
TEST(ReadRegularFile, RefusesWhatIsNoRegularFileAtOnce) {
    test_support::TempDir dir;
    const fs::path pipe = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path zero = dir.path() / "zero";
    // The link is followed, so the kind expected below is that of the device and not of the link.
    fs::create_symlink("/dev/zero", zero);
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    const fs::path socket_path = dir.path() / "socket";
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM, 0));
    ASSERT_TRUE(sock);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the field holds leaves the last byte of the zeroed address as the
    // terminating null.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
    ASSERT_EQ(::bind(sock.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        fs::path path;
        FileKind kind;
        const char* text;
    } cases[] = {
        {pipe, FileKind::NamedPipe, "is a named pipe, not a regular file"},
        {zero, FileKind::CharacterDevice, "is a character device, not a regular file"},
        {"/dev/tty", FileKind::CharacterDevice, "is a character device, not a regular file"},
        {folder, FileKind::Folder, "is a folder, not a regular file"},
        {socket_path, FileKind::Socket, "is a socket, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto read = within_seconds([&] { return read_regular_file(c.path, 1024); });
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().not_regular_kind(), c.kind);
        EXPECT_EQ(read.error().message(), c.text);
        // Reading in pieces must refuse the same kinds, so each case goes through both functions.
        const auto pieces = within_seconds([&] { return read_regular_file_pieces(c.path, 1024, [](auto) {}); });
        ASSERT_FALSE(pieces);
        EXPECT_EQ(pieces.error().not_regular_kind(), c.kind);
    }
    // As an I/O error a folder is EISDIR, the rest keep the text.
    EXPECT_EQ(read_regular_file(folder, 1).error().io_error().code, std::errc::is_a_directory);
    EXPECT_EQ(read_regular_file(pipe, 1).error().io_error().message(), "is a named pipe, not a regular file");
    // Naming the file puts its path before the same text. A folder stays EISDIR with or without
    // the name.
    EXPECT_EQ(read_regular_file(pipe, 1).error().io_error_naming(pipe).message(),
              pipe.string() + " is a named pipe, not a regular file");
    EXPECT_EQ(read_regular_file(folder, 1).error().io_error_naming(folder).code, std::errc::is_a_directory);
}

// Each refusal's text, as a library passes it on (with the path before it
// or not, through a link), gives the refusal back; other texts give none.
TEST(FileRefusalText, EveryRefusalIsFoundAgainFromItsText) {
    // The path itself contains ` is `, so a search that stopped at the first such word would take
    // the wrong part for the refusal.
    const fs::path path = "/home/u/a file is here/known_hosts";
    for (const FileKind kind : {FileKind::Folder, FileKind::NamedPipe, FileKind::CharacterDevice, FileKind::BlockDevice,
                                FileKind::Socket, FileKind::SymbolicLink, FileKind::Other}) {
        const FileReadError refused = FileReadError::NotRegularFile{kind};
        SCOPED_TRACE(refused.message());
        EXPECT_EQ(file_refusal_of_text(refused.message()), FileRefusal{.kind = kind});
        EXPECT_EQ(file_refusal_of_text(refused.io_error_naming(path).text), FileRefusal{.kind = kind});
        // A refusal through a link names the target as well, and the target has to come back from
        // the text together with the kind.
        const IoError linked = linked_refusal_error("/dev/zero", kind);
        EXPECT_EQ(linked.code, std::errc::invalid_argument);
        EXPECT_EQ(file_refusal_of_text(linked.text), (FileRefusal{.kind = kind, .link_target = "/dev/zero"}));
    }
    EXPECT_EQ(linked_refusal_error("/dev/zero", FileKind::CharacterDevice).text,
              "is a link to /dev/zero, which is a character device, not a regular file");
    // The size found comes first, then the limit; both numbers must survive the way through the
    // text.
    const FileReadError large = FileReadError::TooLarge{5000, 4096};
    const FileRefusal over{.reason = FileRefusal::Reason::TooLarge, .found = 5000, .maximum = 4096};
    EXPECT_EQ(file_refusal_of_text(large.message()), over);
    EXPECT_EQ(file_refusal_of_text(large.io_error_naming(path).text), over);
    // Near misses: an empty text, a system message, extra words after the kind, a letter joined to
    // the front, and a size that is not a plain number.
    for (const std::string& other :
         {std::string(""), IoError::from_errno(ENOENT).message(),
          std::string("is a folder of mine, not a regular file"), std::string("xis a named pipe, not a regular file"),
          std::string("is 5x bytes, more than the limit of 4")})
        EXPECT_EQ(file_refusal_of_text(other), std::nullopt) << other;
}

TEST(ReadRegularFile, ReadsUpToItsCapAndRefusesOneByteMore) {
    test_support::TempDir dir;
    const fs::path file = dir.path() / "f";
    std::string bytes(200'000, '\0');
    // The second term moves the pattern on every 251 bytes, so a piece that is lost, repeated or
    // out of order changes the result.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 251);
    test_support::write_file(file, bytes);

    // The cap is inclusive: 200000 bytes pass a limit of 200000 and fail one of 199999.
    EXPECT_EQ(read_regular_file(file, bytes.size()).value(), bytes);
    const auto over = read_regular_file(file, bytes.size() - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().too_large_size(), bytes.size());
    EXPECT_EQ(over.error().message(), "is 200000 bytes, more than the limit of 199999");
    EXPECT_EQ(over.error().io_error().code, std::errc::file_too_large);

    std::string pieces;
    ASSERT_TRUE(read_regular_file_pieces(file, bytes.size(), [&](std::string_view p) { pieces += p; }));
    EXPECT_EQ(pieces, bytes);
    std::size_t handed = 0;
    EXPECT_FALSE(read_regular_file_pieces(file, 10, [&](std::string_view p) { handed += p.size(); }));
    EXPECT_EQ(handed, 0u) << "a file too large by its size is not read";

    // An empty file fits even a cap of zero, and gives an empty text and not an error.
    test_support::write_file(file, "");
    EXPECT_EQ(read_regular_file(file, 0).value(), "");
}

// A 200 MB sparse file is refused by its size, without reading or holding it.
TEST(ReadRegularFile, RefusesALargeFileBeforeReading) {
    test_support::TempDir dir;
    const fs::path file = dir.path() / "large";
    test_support::write_file(file, "");
    // Growing the file this way writes no data, so the test needs hardly any disk space. The cap
    // below is 4 << 20, or 4194304 bytes.
    fs::resize_file(file, 200'000'000);
    const auto read = read_regular_file(file, 4 << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().too_large_size(), 200'000'000u);
}

// A file whose size says nothing (procfs shows 0) is read to its end, and
// never past the cap.
TEST(ReadRegularFile, ReadsAFileThatShowsNoSizeUpToTheCap) {
    const auto status = read_regular_file("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status) << status.error().message();
    EXPECT_NE(status->find("Name:"), std::string::npos);
    // With no size to go by, the cap of 8 is found broken only when a ninth byte arrives, so the
    // error reports 9 and not the real length.
    const auto capped = read_regular_file("/proc/self/status", 8);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error().too_large_size(), 9u) << "the read stops one byte past the cap";
    std::size_t handed = 0;
    EXPECT_FALSE(read_regular_file_pieces("/proc/self/status", 8, [&](std::string_view p) { handed += p.size(); }));
    EXPECT_EQ(handed, 0u) << "a piece past the cap is never handed on";
}

TEST(ReadRegularFile, MissingLinksAndPermissions) {
    test_support::TempDir dir;
    const fs::path missing = dir.path() / "missing";
    EXPECT_TRUE(read_regular_file(missing, 10).error().is_not_found());
    // Here a missing file is a normal answer, an empty optional, where `read_regular_file` gives
    // an error.
    EXPECT_EQ(read_regular_file_if_present(missing, 10).value(), std::nullopt);

    const fs::path file = dir.path() / "f";
    test_support::write_file(file, "text");
    EXPECT_EQ(read_regular_file_if_present(file, 10).value(), "text");
    const fs::path link = dir.path() / "link";
    fs::create_symlink(file, link);
    EXPECT_EQ(read_regular_file(link, 10).value(), "text");
    // The same link was read just above. With `Links::Refuse` it is turned down as a link,
    // although its target is a regular file.
    const auto refused = read_regular_file(link, 10, Links::Refuse);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().not_regular_kind(), FileKind::SymbolicLink);
    // Links are followed by default, so a link to nowhere counts as a missing file.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
    EXPECT_TRUE(read_regular_file(dir.path() / "dangling", 10).error().is_not_found());

    // Skipping leaves the test at this point, so the checks that do not depend on permissions have
    // to stand above it.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permission bits";
    fs::permissions(file, fs::perms::none);
    // An unreadable file is not a missing one: the error must come through and not turn into an
    // empty optional.
    const auto denied = read_regular_file_if_present(file, 10);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().get_if<FileReadError::Os>()->error.code, std::errc::permission_denied);
}

}  // namespace
}  // namespace vorlinth_domain
