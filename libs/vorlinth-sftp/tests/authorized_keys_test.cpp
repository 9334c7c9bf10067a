/*
 * Tests adding a public key to an account's authorized_keys file over SFTP, from parsing a key
 * line up to a real login with the new key. The text tests need no server. The fixture tests run a
 * plan step, which reads and judges the current state, and then an apply step, which writes only
 * if that state still holds. Two special peers cover a server without posix-rename and one that
 * reports no file size. The last test runs sshd with StrictModes and skips itself where the
 * machine cannot support that.
 */
#include "vorlinth_sftp/authorized_keys.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "connect_support.hpp"
#include "sftp_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// Each fingerprint constant belongs to the key of the same letter, so the two must be changed
// together. KEY_B has none because no test compares it.
const std::string KEY_A = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIC4WIDtIuNJQoYMcWGEWBOdQ6jfozU8qxRbk+gRmR3Vj";
const std::string FINGERPRINT_A = "SHA256:+c6b09NDUbP6gJ0NRGOal1N2IkPjQicF/LHoZs5rd2g";
const std::string KEY_B = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIIBSyC0JtyArvsIIgYG5CzgD1PeHORe6wjMxsFIG6lVL";
const std::string KEY_C =
    "ecdsa-sha2-nistp256 "
    "AAAAE2VjZHNhLXNoYTItbmlzdHAyNTYAAAAIbmlzdHAyNTYAAABBBGn1AXFX79GlvdnNuiumcx6keCDAsbj1Yla/"
    "cev0qstQNoyRK3B8vycYvjbg1ZakBVCVdt/iHwKBXdsITkdXyl8=";
const std::string FINGERPRINT_C = "SHA256:pejoGQ4xMD1D6S7k2muF9avcPpEeBHy2xQ8I5w2z0S4";
// A well-formed blob named ssh-ed25519 whose key is one byte long.
const std::string SHORT_ED25519 = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAAQA=";
// The Base64 of KEY_A alone.
const std::string DATA_A = KEY_A.substr(KEY_A.find(' ') + 1);

// Turns a result into a word, so that one table can hold successes and error kinds side by side.
template <class T>
std::string outcome(const std::expected<T, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

TEST(AuthorizedKeyText, PublicKeyLines) {
    struct Case {
        std::string line;
        std::string result;
        std::string text = {};  // InvalidPublicKey's reason, when it matters
    };
    // The key, one space and the filler add up to exactly MAX_PUBLIC_KEY_LINE_BYTES; the row with
    // one more "c" is the shortest line over the limit.
    const std::string at_limit = KEY_A + " " + std::string(MAX_PUBLIC_KEY_LINE_BYTES - KEY_A.size() - 1, 'c');
    // The row with a NUL passes an explicit length of 4 for space, a, NUL and b. Without it the
    // string would end at the NUL and the row would test an ordinary comment.
    const Case cases[] = {
        {KEY_A, "ok"},
        {KEY_C + " me@host", "ok"},
        {at_limit, "ok"},
        {at_limit + "c", "PublicKeyTooLarge"},
        {KEY_A + " me\r\n", "InvalidPublicKey", "line breaks and NUL bytes are not allowed"},
        {KEY_A + std::string(" a\0b", 4), "InvalidPublicKey", "line breaks and NUL bytes are not allowed"},
        {"ssh-rsa " + DATA_A, "InvalidPublicKey", "the key data is not a valid ssh-rsa key"},
        {SHORT_ED25519, "InvalidPublicKey", "the key data is not a valid ssh-ed25519 key"},
        {"ssh-ed25519 AAAAnot-base64", "InvalidPublicKey"},
        {"ssh-ed25519", "InvalidPublicKey"},
        {"made-up " + DATA_A, "InvalidPublicKey", "unsupported key type made-up"},
        {"", "InvalidPublicKey"},
    };
    // The line is cut to 60 characters in messages because the rows at the limit would flood the
    // output.
    for (const auto& c : cases) {
        auto parsed = parse_public_key_line(c.line);
        EXPECT_EQ(outcome(parsed), c.result) << c.line.substr(0, 60);
        // A parse that wrongly succeeds has been reported by the check above, and reading its
        // error here would be undefined.
        if (!c.text.empty() && !parsed) {
            EXPECT_EQ(parsed.error().text, c.text);
        }
    }
    // Two spaces before the comment become one and the trailing spaces go, while a key without a
    // comment gains no space at its end.
    auto parsed = parse_public_key_line(KEY_A + "  me@host  ");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->fingerprint(), FINGERPRINT_A);
    EXPECT_EQ(parsed->openssh_line(), KEY_A + " me@host");
    EXPECT_EQ(parse_public_key_line(KEY_A)->openssh_line(), KEY_A);
}

TEST(AuthorizedKeyText, LinesOfAnAuthorizedKeysFile) {
    // An empty fingerprint means that the line yields no key. In the command= row the quoted text
    // itself contains "ssh-ed25519", so the parser has to pass over a quoted option to reach the
    // real key.
    const std::pair<std::string, std::string> cases[] = {
        {KEY_A, FINGERPRINT_A},
        {"command=\"echo ssh-ed25519 hi\",no-pty " + KEY_A + " a comment", FINGERPRINT_A},
        {"  \t" + KEY_C + "\tcomment", FINGERPRINT_C},
        // A damaged candidate is skipped and the walk goes on.
        {"ssh-ed25519 broken " + KEY_A, FINGERPRINT_A},
        {"ssh-ed25519 AAAAbroken comment", ""},
        {SHORT_ED25519 + " short", ""},
        // sshd ignores a commented-out key, so it does not count as installed.
        {"# " + KEY_A, ""},
        {"  #" + KEY_A, ""},
        {"# just a comment", ""},
        {"", ""},
        {DATA_A, ""},
    };
    for (const auto& [line, fingerprint] : cases) {
        auto key = parse_authorized_key_line(line);
        EXPECT_EQ(key ? key->fingerprint() : "", fingerprint) << line;
    }
    // Mixes CRLF, LF, a blank line and a last line without an ending. KEY_A appears twice and is
    // reported twice, so the result keeps file order and duplicates: A, C, A.
    const std::string text =
        "# keys\r\n" + KEY_A + " one\r\ndamaged line\n\n" + KEY_C + "\nfrom=\"10.0.0.1\" " + KEY_A + " another comment";
    EXPECT_EQ(authorized_key_fingerprints(text),
              (std::vector<std::string>{FINGERPRINT_A, FINGERPRINT_C, FINGERPRINT_A}));
    EXPECT_TRUE(authorized_key_fingerprints("").empty());
}

TEST(AuthorizedKeyText, AppendingKeepsTheTextAndTheLimit) {
    // A line break is put before the key only when the text is not empty and lacks one. Existing
    // CRLF endings stay, and the added line ends in LF.
    EXPECT_EQ(*append_authorized_key("", "k"), "k\n");
    EXPECT_EQ(*append_authorized_key("a", "k"), "a\nk\n");
    EXPECT_EQ(*append_authorized_key("a\n", "k"), "a\nk\n");
    EXPECT_EQ(*append_authorized_key("a\r\n", "k"), "a\r\nk\n");
    // With M as the limit, full has M-3 bytes. Adding "\n" and then "k\n" gives M-2+2 = M, which
    // fits. Without the break, append supplies it and the sum is again M. With "kk", or with "x"
    // in place of the break, it comes to M+1 and is refused.
    const std::string full(MAX_AUTHORIZED_KEYS_BYTES - 3, 'x');
    EXPECT_EQ(append_authorized_key(full + "\n", "k")->size(), MAX_AUTHORIZED_KEYS_BYTES);
    EXPECT_EQ(append_authorized_key(full, "k")->size(), MAX_AUTHORIZED_KEYS_BYTES);
    EXPECT_EQ(outcome(append_authorized_key(full + "\n", "kk")), "AuthorizedKeysTooLarge");
    EXPECT_EQ(outcome(append_authorized_key(full + "x", "k")), "AuthorizedKeysTooLarge");
}

// The account's home is the folder sftp-server serves.
class AuthorizedKeys : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // server would still be started.
        if (IsSkipped()) return;
        start_server();
        open_session();
        ssh_ = root_ / ".ssh";
        file_ = ssh_ / "authorized_keys";
    }
    // Both helpers block until the coroutine is done, so a test can change the disk between
    // planning and applying.
    std::expected<AuthorizedKeyPlan, SftpError> plan(const std::string& line) {
        return wait(plan_authorized_key(*session_, line));
    }
    std::expected<std::optional<std::string>, SftpError> apply(const AuthorizedKeyPlan& plan) {
        return wait(apply_authorized_key(*session_, plan));
    }
    // Uses lstat so that a link is not followed, and returns type and permission bits together. If
    // the path is missing, the zeroed struct gives 0, which matches no mode expected in these
    // tests.
    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode;
    }
    void TearDown() override {
        SftpServerTest::TearDown();
        // The path is relative on purpose: it looks in the test's working directory, where a path
        // not joined to the served root would end up.
        ASSERT_FALSE(fs::exists(".ssh")) << "a test wrote outside its folder";
    }
    // Set once SetUp knows the root.
    fs::path ssh_;
    fs::path file_;
};

TEST_F(AuthorizedKeys, InstallsIntoAMissingFolderPrivately) {
    auto first = plan(KEY_A + " me@laptop");
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ(first->paths.ssh_directory, remote(".ssh"));
    EXPECT_EQ(first->paths.authorized_keys, remote(".ssh/authorized_keys"));
    // A missing folder is a valid starting point, not an error: the plan records that neither
    // folder nor file exists, and apply creates both.
    EXPECT_FALSE(first->directory_exists);
    EXPECT_FALSE(first->current_text);
    EXPECT_FALSE(first->already_installed);
    EXPECT_EQ(first->fingerprint, FINGERPRINT_A);
    EXPECT_FALSE(fs::exists(ssh_)) << "planning changes nothing";

    auto applied = apply(*first);
    ASSERT_TRUE(applied) << applied.error().message();
    // The octal values include the file type: 040000 for a folder plus 0700, and 0100000 for a
    // regular file plus 0600.
    EXPECT_EQ(mode_of(ssh_), 040700u);
    EXPECT_EQ(mode_of(file_), 0100600u);
    EXPECT_EQ(read_file(file_), KEY_A + " me@laptop\n");

    // The same key under another comment is there already.
    auto again = plan(KEY_A + " someone else");
    ASSERT_TRUE(again) << again.error().message();
    // Keys are matched by key data and not by comment. Applying such a plan succeeds and leaves
    // the file's text as it was.
    EXPECT_TRUE(again->already_installed);
    EXPECT_TRUE(apply(*again));
    EXPECT_EQ(read_file(file_), KEY_A + " me@laptop\n");
}

TEST_F(AuthorizedKeys, KeepsEarlierLinesByteForByte) {
    // Holds what a rewrite could easily damage: CRLF, an option, a line that is no key, a blank
    // line and a last line without an ending.
    const std::string earlier = "# mine\r\ncommand=\"uptime\" " + KEY_B + " b\r\ndamaged line\n\n" + KEY_C;
    fs::create_directory(ssh_);
    write_file(file_, earlier);
    auto planned = plan(KEY_A + " new");
    ASSERT_TRUE(planned) << planned.error().message();
    EXPECT_EQ(planned->current_text, earlier);
    ASSERT_TRUE(apply(*planned));
    // The one byte added to the old text is the line break that its last line lacked.
    EXPECT_EQ(read_file(file_), earlier + "\n" + KEY_A + " new\n");
    EXPECT_EQ(mode_of(file_), 0100600u);
    EXPECT_EQ(fs::directory_iterator(ssh_)->path(), file_) << "nothing else is left in .ssh";
    // KEY_B stands behind a command= option in the file and still counts as installed.
    EXPECT_TRUE(plan(KEY_B + " other comment")->already_installed);
}

TEST_F(AuthorizedKeys, RefusesLinksOddEntriesAndOversizedFiles) {
    // make builds the odd entry on disk and runs inside the loop, since every row needs the served
    // folder in a clean state.
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string result;
    };
    // The refusals come from planning, before anything is written. In the row with exactly 1 MiB
    // the file can be read whole, but the new key would push it over the limit. In the last row
    // the byte E9 followed by a line break is not valid UTF-8.
    const Case cases[] = {
        {"linked .ssh",
         [&] {
             fs::create_directory(root_ / "real");
             fs::create_directory_symlink(root_ / "real", ssh_);
         },
         "UnsafeSshDirectory"},
        {".ssh a file", [&] { write_file(ssh_, ""); }, "UnsafeSshDirectory"},
        {"linked file",
         [&] {
             fs::create_directory(ssh_);
             write_file(root_ / "elsewhere", "");
             fs::create_symlink(root_ / "elsewhere", file_);
         },
         "UnsafeAuthorizedKeysPath"},
        {"file a folder", [&] { fs::create_directories(file_); }, "UnsafeAuthorizedKeysPath"},
        {"1 MiB and one byte",
         [&] {
             fs::create_directory(ssh_);
             write_file(file_, std::string(MAX_AUTHORIZED_KEYS_BYTES + 1, '#'));
         },
         "AuthorizedKeysTooLarge"},
        {"exactly 1 MiB, no room for the key",
         [&] {
             fs::create_directory(ssh_);
             write_file(file_, std::string(MAX_AUTHORIZED_KEYS_BYTES - 1, '#') + "\n");
         },
         "AuthorizedKeysTooLarge"},
        {"not UTF-8",
         [&] {
             fs::create_directory(ssh_);
             write_file(file_, "# caf\xe9\n");
         },
         "InvalidAuthorizedKeysEncoding"},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(outcome(plan(KEY_A)), c.result) << c.name;
        // The rows reuse the same names, so leftovers would make the next create fail. remove_all
        // deletes a link itself, not its target, and accepts a name that does not exist.
        for (const char* name : {".ssh", "real", "elsewhere"})
            fs::remove_all(root_ / name);
    }
    // Exactly 1 MiB is read whole.
    fs::create_directory(ssh_);
    write_file(file_, std::string(MAX_AUTHORIZED_KEYS_BYTES - 1, '#') + "\n");
    // Calls the reader directly, because planning refuses a file this full for want of room and so
    // could not show that the read itself succeeds.
    auto read = wait(read_authorized_keys(*session_, remote(".ssh/authorized_keys")));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ((*read)->size(), MAX_AUTHORIZED_KEYS_BYTES);
}

TEST_F(AuthorizedKeys, PermissionsKeepTheFileTypeAndRefuseLinks) {
    write_file(root_ / "f", "");
    // Sets a known starting mode, so the result does not depend on the umask.
    fs::permissions(root_ / "f", fs::perms(0644));
    fs::create_symlink(root_ / "f", root_ / "link");
    // Only permission bits are passed in; the check that follows shows the regular-file type still
    // in place.
    ASSERT_TRUE(wait(set_permissions(*session_, remote("f"), 0600)));
    EXPECT_EQ(mode_of(root_ / "f"), 0100600u);
    auto linked = wait(set_permissions(*session_, remote("link"), 0777));
    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().kind, SftpErrorKind::SymlinkPermissions);
    // The target still has 0600 and not 0777, so the refused call did not reach through the link.
    EXPECT_EQ(mode_of(root_ / "f"), 0100600u);
}

// An edit between planning and applying is never lost: nothing is replaced.
TEST_F(AuthorizedKeys, AChangeMeanwhileStopsTheInstall) {
    fs::create_directory(ssh_);
    write_file(file_, KEY_B + "\n");
    auto planned = plan(KEY_A);
    ASSERT_TRUE(planned);
    // Stands for another program's edit after the plan read the file; the plan still holds the
    // text with KEY_B alone.
    write_file(file_, KEY_B + "\n" + KEY_C + "\n");
    auto applied = apply(*planned);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().kind, SftpErrorKind::AuthorizedKeysChanged);
    EXPECT_EQ(read_file(file_), KEY_B + "\n" + KEY_C + "\n");
    EXPECT_EQ(fs::directory_iterator(ssh_)->path(), file_) << "the partial is removed";

    // So is a file that came into being after a plan that found none.
    fs::remove(file_);
    // This plan recorded no file at all, so the file written next must count as a change, not as a
    // free place.
    planned = plan(KEY_A);
    write_file(file_, KEY_B + "\n");
    EXPECT_EQ(outcome(apply(*planned)), "AuthorizedKeysChanged");
    EXPECT_EQ(read_file(file_), KEY_B + "\n");
}

// A stream that hides one extension of the server's VERSION by renaming it
// in place (same length), so the client believes it was never announced.
class HidingStream final : public vorlinth_ssh::ByteChannel {
public:
    // Takes ownership of the inner channel; name must be the extension's text exactly as the
    // server sends it.
    HidingStream(std::unique_ptr<vorlinth_ssh::ByteChannel> inner, std::string name)
        : inner_(std::move(inner)), name_(std::move(name)) {}
    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> b) override {
        auto got = co_await inner_->read_some(b);
        // Once the name has been found, later reads pass through untouched, so file contents that
        // happen to hold the same text are not altered.
        if (got && !seen_) {
            std::string_view bytes(reinterpret_cast<const char*>(b.data()), *got);
            if (auto at = bytes.find(name_); at != std::string_view::npos) {
                b[at] = std::byte{'X'};
                seen_ = true;
            }
        }
        co_return got;
    }
    asio::awaitable<std::expected<void, vorlinth_ssh::IoError>> write_all(std::span<const std::byte> b) override {
        return inner_->write_all(b);
    }
    void shutdown_write() override { inner_->shutdown_write(); }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<vorlinth_ssh::ByteChannel> inner_;
    std::string name_;
    bool seen_ = false;
};

// Without posix-rename the old file is moved aside and the backup removed
// once the new one is in place.
TEST_F(AuthorizedKeys, WithoutPosixRenameTheFileIsReplacedThroughABackup) {
    // SetUp has already opened a session that learned of the extension, so a fresh connection is
    // needed. The stream must be wrapped after start_server and before open_session, as the
    // server's VERSION is read while the session opens.
    session_.reset();
    start_server();
    stream_ = std::make_unique<HidingStream>(std::move(stream_), "posix-rename@openssh.com");
    open_session();
    // Guards the test's premise: if the name were not hidden, the install could take the
    // posix-rename route and prove nothing here.
    ASSERT_FALSE(session_->client().extensions().posix_rename);
    fs::create_directory(ssh_);
    write_file(file_, KEY_B + " b");
    auto planned = plan(KEY_A);
    ASSERT_TRUE(planned) << planned.error().message();
    auto applied = apply(*planned);
    ASSERT_TRUE(applied) << applied.error().message();
    // The optional is empty when the install has nothing left over to report, in this case no
    // remaining backup.
    EXPECT_FALSE(*applied);
    EXPECT_EQ(read_file(file_), KEY_B + " b\n" + KEY_A + "\n");
    EXPECT_EQ(fs::directory_iterator(ssh_)->path(), file_) << "no backup is left";
}

// A server that sends no size: the file is read, and refused for what it holds.
class AuthorizedKeysFromAFakeServer : public testing::RuntimeTest {};

TEST_F(AuthorizedKeysFromAFakeServer, TheSizeAttributeAloneIsNotTrusted) {
    using protocol::PacketType;
    auto pair = testing::make_stream_pair(runtime_, writes_);
    // One byte over the limit, and only counting the data received can reveal it.
    const std::string content(MAX_AUTHORIZED_KEYS_BYTES + 1, '#');
    testing::FakeSftpServer server(std::move(pair.peer), {}, [&](const testing::FakeRequest& r) {
        protocol::WireWriter out;
        // An SFTP reply starts with the id of its request, so the id is written before any other
        // field.
        out.u32(r.id);
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Realpath:
                return std::vector<std::string>{
                    testing::FakeSftpServer::name(r.id, {{"/home/f", std::string(4, '\0')}})};
            case PacketType::Lstat: {
                // Only the permissions are set, which mark a regular file with mode 0600. The size
                // stays unset and is therefore absent from the reply.
                protocol::FileAttributes no_size;
                no_size.permissions = 0100600;
                protocol::write_attributes(out, no_size);
                return std::vector<std::string>{
                    testing::FakeSftpServer::raw(static_cast<std::uint8_t>(PacketType::Attrs), out.body())};
            }
            case PacketType::Open:
                return std::vector<std::string>{testing::FakeSftpServer::handle(r.id, "H")};
            case PacketType::Read: {
                protocol::WireReader in(r.body);
                // Skips the handle, which comes before offset and length in a READ request; the
                // fields must be taken in this order.
                in.string();
                const auto offset = in.u64().value_or(0);
                const auto length = in.u32().value_or(0);
                // Status 1 is SFTP's end of file. Up to that point substr shortens the last piece
                // by itself, so a READ reaching past the end gets the bytes that remain.
                if (offset >= content.size()) return std::vector<std::string>{testing::FakeSftpServer::status(r.id, 1)};
                out.string(std::string_view(content).substr(offset, length));
                return std::vector<std::string>{
                    testing::FakeSftpServer::raw(static_cast<std::uint8_t>(PacketType::Data), out.body())};
            }
            default:
                // Status 0 means success and answers whatever else the client sends, such as
                // closing the handle.
                return std::vector<std::string>{testing::FakeSftpServer::status(r.id, 0)};
        }
    });
    auto session = wait(SftpRootSession::open_stream(std::move(pair.client)));
    ASSERT_TRUE(session) << session.error().message();
    auto read = wait(read_authorized_keys(*session, "/home/f/.ssh/authorized_keys"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, SftpErrorKind::AuthorizedKeysTooLarge);
}

// A folder whose every ancestor passes sshd's StrictModes checks (owned by
// root or us, writable by no one else), or nothing.
std::optional<fs::path> strict_modes_parent() {
    for (const fs::path& candidate : {fs::temp_directory_path(), fs::current_path(), fs::path("/run")}) {
        bool secure = true;
        // Checks the candidate and each folder above it up to the root, whose parent_path is
        // itself; that equality ends the loop.
        for (fs::path at = candidate;; at = at.parent_path()) {
            struct stat info {};
            // 022 covers the write bits of group and others. A /tmp with mode 01777 fails, since
            // 01777 & 022 is 022, and the sticky bit makes no difference.
            if (::stat(at.c_str(), &info) != 0 || (info.st_uid != 0 && info.st_uid != ::geteuid()) ||
                (info.st_mode & 022) != 0) {
                secure = false;
                break;
            }
            if (at == at.parent_path()) break;
        }
        if (secure) return candidate;
    }
    return std::nullopt;
}

// sshd with StrictModes reading the keys of an account whose home is the
// SFTP session's root: after the install, the new key logs in.
TEST(AuthorizedKeysOverSsh, AnInstalledKeyLogsInUnderStrictModes) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    auto parent = strict_modes_parent();
    if (!parent) GTEST_SKIP() << "no folder passes StrictModes here";
    // mkdtemp writes the final name over the X's in this string, so home can be taken from it only
    // after the call.
    std::string pattern = (*parent / "vorlinth-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "cannot make a folder in " << *parent;
    const fs::path home = pattern;
    // Declared before the server, so it is destroyed after it and the home folder outlasts the
    // sshd object. It also cleans up when an ASSERT leaves the test early.
    struct Cleanup {
        fs::path path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{home};
    test_support::TempDir keys{"vorlinth-keys"};

    test_support::SshdOptions options;
    // The three keywords named here are given again in extra_config. The -d option makes
    // internal-sftp start in home, which is what turns home into the session's root.
    options.replace = {"AuthorizedKeysFile", "StrictModes", "Subsystem"};
    options.extra_config = {"AuthorizedKeysFile " + (home / ".ssh" / "authorized_keys").string(), "StrictModes yes",
                            "Subsystem sftp internal-sftp -d " + home.string()};
    test_support::SshdServer sshd(options);
    std::string fixture_key = read_file(sshd.user_key_path().string() + ".pub");
    // The key is placed in the middle of a line list below, where its own line break would add a
    // blank line.
    while (!fixture_key.empty() && fixture_key.back() == '\n')
        fixture_key.pop_back();
    // The fixture's key sits among a comment, an option and damaged lines, and the text lacks a
    // final line break. The first login needs this key, so the file must already work before the
    // install.
    const std::string earlier =
        "# earlier keys\r\nfrom=\"127.0.0.1\" " + fixture_key + "\ndamaged line\nssh-ed25519 AAAAbroken";
    fs::create_directories(home / ".ssh");
    // Modes are set explicitly because StrictModes would reject a folder or file that a loose
    // umask left writable for others.
    fs::permissions(home / ".ssh", fs::perms(0700));
    write_file(home / ".ssh" / "authorized_keys", earlier);
    fs::permissions(home / ".ssh" / "authorized_keys", fs::perms(0600));

    const fs::path new_key = keys.path() / "installed";
    ASSERT_TRUE(test_support::run_process(
                    {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "installed", "-f", new_key.string()})
                    .ok());
    std::string new_line = read_file(new_key.string() + ".pub");
    // ssh-keygen ends the .pub file with a line break, and parse_public_key_line refuses a line
    // that contains one.
    new_line.pop_back();

    vorlinth_ssh::Runtime runtime;
    // Starts the coroutine on the runtime's io context and blocks this thread on the future, so it
    // must not be called from the thread that runs that context.
    auto run = [&](auto awaitable) {
        return asio::co_spawn(runtime.io(), std::move(awaitable), asio::use_future).get();
    };
    // Each call makes a new connection. AcceptNew stores the host key in a known_hosts file in the
    // temporary folder on the first login, and later logins are checked against that entry.
    auto log_in = [&](const fs::path& key) -> std::expected<std::unique_ptr<vorlinth_ssh::HopSession>, std::string> {
        auto target = vorlinth_ssh::testing::target(sshd.port());
        target.host.username = sshd.user();
        auto connected = vorlinth_ssh::testing::connect(runtime, keys.path() / "known_hosts", target,
                                                        vorlinth_ssh::HostKeyPolicy::AcceptNew);
        if (!connected) return std::unexpected(connected.error().message());
        vorlinth_ssh::LoginMethod login{vorlinth_ssh::LoginMethod::PrivateKey{key, std::nullopt}};
        auto logged_in =
            run(vorlinth_ssh::authenticate_session(**connected, sshd.user(), login, vorlinth_ssh::AgentEndpoints{}));
        if (!logged_in) return std::unexpected(logged_in.error().message());
        return std::move(*connected);
    };

    auto hop = log_in(sshd.user_key_path());
    ASSERT_TRUE(hop) << hop.error();
    // The logged-in hop moves into the SSH session, so hop must not be used after this line.
    vorlinth_ssh::SshSession ssh(std::move(*hop));
    auto session = run(SftpRootSession::open(ssh));
    ASSERT_TRUE(session) << session.error().message();
    // Shows that -d took effect; otherwise the plan would aim at a different .ssh from the one
    // sshd reads.
    EXPECT_EQ(session->root(), home.string());
    auto planned = run(plan_authorized_key(*session, new_line));
    ASSERT_TRUE(planned) << planned.error().message();
    ASSERT_FALSE(planned->already_installed);
    // Pins this run to a server that offers posix-rename; the route through a backup has its own
    // test above.
    ASSERT_TRUE(session->client().extensions().posix_rename);
    auto applied = run(apply_authorized_key(*session, *planned));
    ASSERT_TRUE(applied) << applied.error().message();
    EXPECT_EQ(read_file(home / ".ssh" / "authorized_keys"), earlier + "\n" + new_line + "\n");

    // A new connection is needed because sshd reads the key file while authenticating, and the
    // first login did not use the new key.
    auto second = log_in(new_key);
    ASSERT_TRUE(second) << second.error() << "\n" << sshd.log();
    (*second)->close();
    // StrictModes is really at work: with a ".ssh" anyone may write to, the
    // key is refused. (Debian's sshd lets a group write when the group is the
    // account's own.)
    fs::permissions(home / ".ssh", fs::perms(0707));
    EXPECT_FALSE(log_in(new_key));
    // Puts the strict mode back after the refused login, before the first session is closed.
    fs::permissions(home / ".ssh", fs::perms(0700));
    EXPECT_TRUE(run(session->close()));
}

}  // namespace
}  // namespace vorlinth_sftp
