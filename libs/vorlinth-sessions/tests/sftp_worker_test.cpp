// The SFTP worker against OpenSSH's sshd and sftp-server on loopback:
// connecting, listings that a newer folder overtakes, previews, file
// changes, and the queue while a transfer runs and after the session closed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "sftp_worker_rig.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_sessions {
namespace {

namespace fs = std::filesystem;
using testing::ProcessPause;
using testing::SftpBrowserRig;
using testing::SftpSshd;

// GTEST_SKIP returns from the function it is expanded in, so this has to be a macro used in the
// test body itself; inside a helper function it would end the helper and let the test run on. The
// caller supplies the closing semicolon.
#define SKIP_WITHOUT_SFTP_SERVER() \
    if (!SftpSshd::available()) GTEST_SKIP() << "sshd or sftp-server is not installed"

// The letters a to w repeat every 23 bytes, so index 22 holds 'w' and index 23 holds 'a' again.
// Because 23 shares no factor with a power of two, a block put at the wrong offset usually shows:
// byte 32768 is 'q' (32768 % 23 = 16), not 'a'. A shorter result is a prefix of a longer one,
// which the preview test relies on.
std::string sftp_test_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

// A file of `size` bytes that reads as zeros and takes no room.
void make_sparse_file(const fs::path& path, std::uintmax_t size) {
    // resize_file works on an existing file and throws when there is none, so the empty file comes
    // first. Growing it then adds the zeros.
    test_support::write_file(path, "");
    fs::resize_file(path, size);
}

// The plain path from start to the first listing, against a root that already holds one file. The
// file is written before the worker starts, so the first listing has to contain it.
TEST(SftpWorker, ConnectsWithTwoSessionsAndListsTheRoot) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    test_support::write_file(server.root.path() / "hello.txt", "hi");
    SftpBrowserRig rig(server);
    rig.start();
    ASSERT_TRUE(rig.next_of<sftp_events::Connected>()) << rig.names_text();
    auto listing = rig.next_of<sftp_events::Listing>();
    ASSERT_TRUE(listing) << rig.names_text();
    EXPECT_EQ(rig.names.front(), "Connecting");
    // "." comes back as the folder the server resolves it to.
    EXPECT_EQ(listing->path, fs::canonical(server.root.path()).string());
    // Zero marks the listing the worker makes by itself after connecting. Folders asked for later
    // count up from there, as the two-folder test shows with its 2.
    EXPECT_EQ(listing->seq, 0u);
    // A fatal check, since the next line indexes the first entry and would read past an empty
    // list.
    ASSERT_EQ(listing->entries.size(), 1u);
    EXPECT_EQ(listing->entries[0].name, "hello.txt");
    // One server process for each session. The tests below pause them one at a time: the first in
    // this list serves previews, changes and transfers, the second serves listings.
    EXPECT_EQ(server.server_pids().size(), 2u);
}

// The browser asks about an unknown key as a terminal does: nothing is
// recorded or opened while the question waits, and once trusted the key is
// on record and both sessions connect.
TEST(SftpWorker, AnUnknownHostKeyIsAskedAndRecordedOnceTrusted) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    SftpBrowserRig rig(server);
    // This replaces the record the rig starts with, so it has to follow the rig's construction.
    // With no line for this server left the key counts as unknown, and the comment line lets the
    // test see that other content survives.
    test_support::write_file(rig.known_hosts, "# mine\n");
    rig.start();
    auto prompt = rig.next_of<sftp_events::HostKeyPrompt>();
    ASSERT_TRUE(prompt) << rig.names_text();
    EXPECT_EQ(prompt->challenge.host, "127.0.0.1");
    EXPECT_EQ(prompt->challenge.port, server.sshd().port());
    EXPECT_TRUE(prompt->challenge.replaces.empty());
    EXPECT_EQ(prompt->place, std::nullopt);
    EXPECT_EQ(vorlinth_ssh::host_key_fingerprint(prompt->challenge), server.sshd().host_key_fingerprint());
    // These two checks have to come before the reply: they show that the file is still as it was
    // and that no SFTP server runs while the question is open.
    EXPECT_EQ(test_support::read_file(rig.known_hosts), "# mine\n");
    EXPECT_TRUE(server.server_pids().empty());
    prompt->reply.send(true);
    ASSERT_TRUE(rig.next_of<sftp_events::Connected>()) << rig.names_text();
    ASSERT_TRUE(rig.next_of<sftp_events::Listing>()) << rig.names_text();
    // The whole file is compared, so the new line must follow the user's own text and be there
    // once, although two sessions connect with the key.
    EXPECT_EQ(test_support::read_file(rig.known_hosts),
              "# mine\n" + vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", server.sshd().port()) + " " +
                  server.sshd().host_public_key() + "\n");
    EXPECT_EQ(server.server_pids().size(), 2u);
}

// A key that differs from the one on record is asked about with the
// fingerprints it would replace, as a terminal asks; trusted, it takes the
// old key's place.
TEST(SftpWorker, AChangedHostKeyIsAskedWithTheKeyItWouldReplace) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    SftpBrowserRig rig(server);
    // The fingerprint is read before the restart gives the server another key; afterwards the old
    // one could no longer be asked for.
    const std::string old_fingerprint = server.sshd().host_key_fingerprint();
    const std::string name = vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", server.sshd().port());
    // The rig above already has the first key on record, so a new key now makes that record
    // differ. Restarting before the rig was built would leave nothing changed to ask about.
    server.sshd().restart(true);
    ASSERT_NE(server.sshd().host_key_fingerprint(), old_fingerprint);
    rig.start();
    auto prompt = rig.next_of<sftp_events::HostKeyPrompt>();
    ASSERT_TRUE(prompt) << rig.names_text();
    // Exactly one fingerprint is expected, that of the recorded key; the key now offered is
    // checked separately through the challenge itself.
    EXPECT_EQ(prompt->challenge.replaces, std::vector<std::string>{old_fingerprint});
    EXPECT_EQ(vorlinth_ssh::host_key_fingerprint(prompt->challenge), server.sshd().host_key_fingerprint());
    prompt->reply.send(true);
    ASSERT_TRUE(rig.next_of<sftp_events::Connected>()) << rig.names_text();
    // Comparing the whole file shows that the old line is gone. A new line added beside it would
    // fail here.
    EXPECT_EQ(test_support::read_file(rig.known_hosts), name + " " + server.sshd().host_public_key() + "\n");
}

// A key the user does not trust ends the browser's attempt with a notice
// saying so, whether the key was new or changed, and records nothing; a
// question that goes unanswered ends it without one.
TEST(SftpWorker, AKeyNotTrustedClosesWithoutConnectingAndRecordsNothing) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    // `changed` picks a differing key over an unknown one, and `answered` picks an explicit
    // refusal over a prompt that is thrown away.
    struct Case {
        const char* what;
        bool changed;
        bool answered;
    };
    for (const Case& c : {Case{"unknown, declined", false, true}, Case{"changed, declined", true, true},
                          Case{"unknown, dropped", false, false}}) {
        SCOPED_TRACE(c.what);
        // Each case takes a new rig, so its record matches the key the server has at that moment,
        // even after the second case has changed that key.
        SftpBrowserRig rig(server);
        // The two kinds are set up from opposite sides: an unknown key by emptying the record, a
        // changed key by keeping the record and giving the server a new key. `before` is read
        // between the two, when the file has its final content and the worker has not started.
        if (!c.changed) test_support::write_file(rig.known_hosts, "# mine\n");
        const std::string before = test_support::read_file(rig.known_hosts);
        if (c.changed) server.sshd().restart(true);
        rig.start();
        auto prompt = rig.next_of<sftp_events::HostKeyPrompt>();
        ASSERT_TRUE(prompt) << rig.names_text();
        EXPECT_EQ(prompt->challenge.replaces.empty(), !c.changed);
        // Sending false is an answer. Resetting the prompt destroys its reply end with nothing
        // sent, which the worker has to take as unanswered and not wait on.
        if (c.answered)
            prompt->reply.send(false);
        else
            prompt.reset();
        auto closed = rig.next_of<sftp_events::Closed>();
        ASSERT_TRUE(closed) << rig.names_text();
        EXPECT_EQ(closed->notice, c.answered ? "호스트 키를 신뢰하지 않아 연결하지 않았습니다" : "");
        // The full list of events is compared, so a Connected, a Listing or a second prompt in
        // between would fail the case.
        EXPECT_EQ(rig.names, (std::vector<std::string>{"Connecting", "HostKeyPrompt", "Closed"}));
        EXPECT_EQ(test_support::read_file(rig.known_hosts), before);
        EXPECT_TRUE(server.server_pids().empty());
    }
}

// Dismissing the password question ends the attempt with Closed, before the worker has begun the
// SSH handshake with the server.
TEST(SftpWorker, ADismissedPasswordPromptClosesWithoutConnecting) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    SftpBrowserRig rig(server);
    const auto asking = rig.vault
                            .add_host("asks", "127.0.0.1", server.sshd().port(), server.sshd().user(),
                                      {vorlinth_domain::HostAuthentication::AskPassword{}})
                            .id;
    rig.start(asking);
    auto request = rig.next_of<sftp_events::PasswordRequest>();
    ASSERT_TRUE(request) << rig.names_text();
    // False asks for the account's login password; the encrypted-key test below sees true, which
    // asks for a key file's passphrase.
    EXPECT_FALSE(request->passphrase);
    EXPECT_EQ(request->host_id, asking);
    // An empty optional is the dismissal, which differs from sending a password that happens to be
    // empty.
    request->reply.send(std::nullopt);
    ASSERT_TRUE(rig.next_of<sftp_events::Closed>()) << rig.names_text();
    EXPECT_EQ(rig.names, (std::vector<std::string>{"Connecting", "PasswordRequest", "Closed"}));
    // No key exchange began: only the fixture's own readiness probe came.
    EXPECT_EQ(server.sshd().log().find("SSH2_MSG_KEXINIT"), std::string::npos);
}

// Where no credential store can be reached a key that needs no passphrase
// is used without asking the store, and an encrypted key's passphrase is
// asked for through the browser; both sessions connect and list.
TEST(SftpWorker, WithoutAReachableStoreKeysStillConnect) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    {
        // This rig lives in its own block, so it is gone before the second one connects to the
        // same server.
        SftpBrowserRig plain(server);
        plain.secrets->unreachable = true;
        plain.connect();
        // The store notes an account before it reports itself unreachable, so an empty list means
        // no read was tried, not that one was tried and failed.
        EXPECT_TRUE(plain.secrets->accounts_read.empty());
    }

    SftpBrowserRig rig(server);
    auto key = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
    ASSERT_TRUE(key);
    const vorlinth_ssh::SecretString passphrase("correct horse");
    const auto key_path = rig.vault.dir / "id_encrypted";
    // The file on disk is encrypted with the passphrase, while the server is given the public half
    // below. Logging in therefore works only if the worker decrypts the file with the answer from
    // the prompt.
    test_support::write_file(key_path, *vorlinth_ssh::encode_openssh_private_key(*key, &passphrase));
    // Appending keeps the keys that are already accepted. The stream is a temporary, so it is
    // closed and its line written out by the end of this statement, before the worker connects.
    std::ofstream(server.sshd().dir() / "authorized_keys", std::ios::app) << key->public_key_line() << '\n';
    auto& identity = rig.vault.add_key_identity("encrypted", key_path.string());
    const auto host = rig.vault
                          .add_host("locked", "127.0.0.1", server.sshd().port(), server.sshd().user(),
                                    testing::WorkerVault::with_identity(identity))
                          .id;
    rig.secrets->unreachable = true;
    rig.start(host);
    auto request = rig.next_of<sftp_events::PasswordRequest>();
    ASSERT_TRUE(request) << rig.names_text();
    EXPECT_TRUE(request->passphrase);
    EXPECT_EQ(request->host_id, host);
    request->reply.send(vorlinth_ssh::SecretString("correct horse"));
    ASSERT_TRUE(rig.next_of<sftp_events::Connected>()) << rig.names_text();
    ASSERT_TRUE(rig.next_of<sftp_events::Listing>()) << rig.names_text();
    // Two sessions log in with this key, yet the passphrase is asked for once: the one answer has
    // to serve both.
    EXPECT_EQ(std::count(rig.names.begin(), rig.names.end(), "PasswordRequest"), 1);
}

// The listing server is held still while two folders are asked for: the
// first one's listing (if it was under way) is dropped, the later one shown.
TEST(SftpWorker, OnlyTheNewestOfTwoFoldersIsListed) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    fs::create_directories(server.root.path() / "first");
    fs::create_directories(server.root.path() / "second");
    test_support::write_file(server.root.path() / "second" / "inside", "x");
    SftpBrowserRig rig(server);
    rig.connect();
    // The rig is connected by now, so both server processes exist. The size check guards the index
    // used for the pause.
    const auto pids = server.server_pids();
    ASSERT_EQ(pids.size(), 2u);
    {
        // The pause lasts to the end of this block, so both requests are queued before the listing
        // server can answer either. Without it the first listing could finish and be delivered,
        // and the test would find the wrong folder.
        ProcessPause held(pids[1]);
        ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::List{"first"}));
        ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::List{"second"}));
    }
    auto listing = rig.next_of<sftp_events::Listing>();
    ASSERT_TRUE(listing) << rig.names_text();
    // Under the full name the server resolved the typed one to.
    EXPECT_EQ(listing->path, (fs::canonical(server.root.path()) / "second").string());
    // The automatic listing had 0, "first" took 1 and "second" takes 2. The overtaken request
    // still uses up its number, so a 1 here would be the dropped folder.
    EXPECT_EQ(listing->seq, 2u);
    ASSERT_EQ(listing->entries.size(), 1u);
    EXPECT_EQ(listing->entries[0].name, "inside");
    // Nothing more comes for the first folder: a preview queued now is the
    // next event.
    test_support::write_file(server.root.path() / "marker", "m");
    ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Preview{"marker"}));
    auto next = rig.next();
    ASSERT_TRUE(next);
    EXPECT_TRUE(std::holds_alternative<sftp_events::Preview>(*next)) << rig.names_text();
}

// The files sit on both sides of the limit: one exactly at it, which is whole, and one a single
// byte over, which is cut. Links are followed, and the reply carries the resolved name.
TEST(SftpWorker, PreviewsKeepAtMostTheLimitAndRefuseFolders) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    const auto root = server.root.path();
    test_support::write_file(root / "exact", sftp_test_bytes(kSftpPreviewLimit));
    test_support::write_file(root / "longer", sftp_test_bytes(kSftpPreviewLimit + 1));
    test_support::write_file(root / "empty", "");
    fs::create_directories(root / "folder");
    fs::create_symlink("exact", root / "link-to-file");
    fs::create_symlink("folder", root / "link-to-folder");
    SftpBrowserRig rig(server);
    rig.connect();
    const std::string real_root = rig.root().string();

    // `bytes` is the length expected back, not the size of the file, and `real_path` is the name
    // the preview must report after links are resolved.
    struct Case {
        const char* path;
        std::size_t bytes;
        bool truncated;
        std::string real_path;
    };
    const Case previews[] = {
        {"exact", kSftpPreviewLimit, false, real_root + "/exact"},
        {"longer", kSftpPreviewLimit, true, real_root + "/longer"},
        {"empty", 0, false, real_root + "/empty"},
        {"link-to-file", kSftpPreviewLimit, false, real_root + "/exact"},
    };
    for (const auto& c : previews) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Preview{c.path}));
        // Requests go one at a time and the very next event is taken, so a preview that came with
        // an extra event would upset the following case.
        auto event = rig.next();
        ASSERT_TRUE(event && std::holds_alternative<sftp_events::Preview>(*event)) << rig.names_text();
        const auto& preview = std::get<sftp_events::Preview>(*event);
        EXPECT_EQ(preview.path, c.real_path);
        // "exact" and "longer" return the same bytes, because the pattern of a shorter file is a
        // prefix of the longer one. The truncated flag alone tells them apart.
        EXPECT_EQ(preview.data, sftp_test_bytes(c.bytes));
        EXPECT_EQ(preview.truncated, c.truncated);
    }
    for (const char* path : {"folder", "link-to-folder"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Preview{path}));
        auto event = rig.next();
        ASSERT_TRUE(event && std::holds_alternative<sftp_events::Failed>(*event)) << rig.names_text();
        // Both cases expect the same text: a refused link is reported under the folder it leads
        // to, not under the link's own name.
        EXPECT_EQ(std::get<sftp_events::Failed>(*event).message,
                  vorlinth_i18n::user_error_text(vorlinth_sftp::SftpError::of(
                      vorlinth_sftp::SftpErrorKind::SourceNotFile, real_root + "/folder")));
    }
}

// Sends one mutation and takes its two events; the finish is returned.
sftp_events::MutationFinished run_sftp_test_mutation(SftpBrowserRig& rig, sftp_requests::FileMutation mutation) {
    // A fresh id for each change ties both events to this request; events left from an earlier
    // change would carry another id.
    const auto id = vorlinth_domain::Uuid::new_v4();
    // The EXPECT forms are needed here, since a fatal ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Mutation{id, std::move(mutation)}));
    auto started = rig.next();
    EXPECT_TRUE(started && std::holds_alternative<sftp_events::MutationStarted>(*started)) << rig.names_text();
    if (started && std::holds_alternative<sftp_events::MutationStarted>(*started)) {
        EXPECT_EQ(std::get<sftp_events::MutationStarted>(*started).id, id);
    }
    auto finished = rig.next();
    EXPECT_TRUE(finished && std::holds_alternative<sftp_events::MutationFinished>(*finished)) << rig.names_text();
    // With no finish event the caller still gets a result, marked failed and with the text "none",
    // so it can go on. The check above has already failed the test, even for callers that expect a
    // failure.
    if (!finished || !std::holds_alternative<sftp_events::MutationFinished>(*finished)) return {true, "none", id};
    auto result = std::get<sftp_events::MutationFinished>(*finished);
    EXPECT_EQ(result.id, id);
    return result;
}

TEST(SftpWorker, MutationsChangeOneEntryAndReportStartAndFinish) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    const auto root = server.root.path();
    // The folder behind the link is not empty, so it shows later whether deleting the link reached
    // through to its target.
    fs::create_directories(root / "target" / "kept");
    fs::create_directories(root / "full");
    test_support::write_file(root / "full" / "file", "x");
    test_support::write_file(root / "plain", "p");
    fs::create_symlink("target", root / "link");
    // A socket entry: neither file, folder nor link.
    vorlinth_domain::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto socket_path = (root / "socket").string();
    // The check is strict so that one byte stays free for the terminator: copy() writes none, and
    // the zeroed struct supplies it. On Linux sun_path has 108 bytes, so a path of 107 characters
    // still fits.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    // Binding is what creates the entry in the folder; the socket is not listened on or connected
    // to.
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SftpBrowserRig rig(server);
    rig.connect();

    using namespace sftp_requests;
    auto made = run_sftp_test_mutation(rig, CreateFolder{"made"});
    EXPECT_FALSE(made.failed) << made.message;
    EXPECT_NE(made.message.find("made"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(root / "made"));

    // The new name lies in the folder made by the step above, so the order of these two matters.
    // It also shows that a rename can move an entry between folders.
    auto moved = run_sftp_test_mutation(rig, Rename{"plain", "made/moved"});
    EXPECT_FALSE(moved.failed) << moved.message;
    EXPECT_NE(moved.message.find("made/moved"), std::string::npos);
    EXPECT_EQ(test_support::read_file(root / "made" / "moved"), "p");

    auto unlinked = run_sftp_test_mutation(rig, Delete{"link"});
    EXPECT_FALSE(unlinked.failed) << unlinked.message;
    // symlink_status looks at the link itself. A plain exists() follows it, and would also say no
    // if the target had gone and the link remained.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link")));
    EXPECT_TRUE(fs::is_directory(root / "target" / "kept"));

    // A folder that still holds a file stays, and the failure says why
    // (the server's answer is only "Failure").
    auto not_empty = run_sftp_test_mutation(rig, Delete{"full"});
    EXPECT_TRUE(not_empty.failed);
    EXPECT_EQ(not_empty.message, vorlinth_i18n::user_error_text(vorlinth_sftp::SftpError::of(
                                     vorlinth_sftp::SftpErrorKind::FolderNotEmpty, rig.root().string() + "/full")));
    // The raw server text must not leak into the message, not even beside the readable
    // explanation.
    EXPECT_EQ(not_empty.message.find("Failure"), std::string::npos) << not_empty.message;
    EXPECT_TRUE(fs::exists(root / "full" / "file"));

    auto odd = run_sftp_test_mutation(rig, Delete{"socket"});
    EXPECT_TRUE(odd.failed);
    EXPECT_EQ(odd.message, vorlinth_i18n::user_error_text(vorlinth_sftp::SftpError::of(
                               vorlinth_sftp::SftpErrorKind::UnsupportedFileKind, rig.root().string() + "/socket")));
    EXPECT_TRUE(fs::exists(fs::symlink_status(root / "socket")));
}

// The root (named directly, or reached through "..") is refused by the path
// checks before any change request is sent: nothing in it changes.
TEST(SftpWorker, TheSessionRootIsNeverCreatedRenamedOrDeleted) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    test_support::write_file(server.root.path() / "inside", "i");
    SftpBrowserRig rig(server);
    rig.connect();
    const std::string real_root = rig.root().string();
    using namespace sftp_requests;
    // The root is tried as the thing deleted, as the source and the destination of a rename, and
    // as the folder to create, written as ".", as a full path and through "..".
    const FileMutation refused[] = {
        Delete{"."},           Delete{real_root},       Rename{".", "elsewhere"},
        Rename{"inside", "."}, CreateFolder{real_root}, Delete{"inside/.."},
    };
    for (const auto& mutation : refused) {
        // The index names the kind of change, not the row, so the three deletes share one trace
        // value.
        SCOPED_TRACE(mutation.index());
        // A refused change still reports both its start and its finish, because the helper expects
        // the two events in that order.
        auto finished = run_sftp_test_mutation(rig, mutation);
        EXPECT_TRUE(finished.failed);
        EXPECT_FALSE(finished.message.empty());
    }
    // The file would be missing or moved had a delete or the rename onto the root gone through;
    // the check below covers the rename of the root itself.
    EXPECT_EQ(test_support::read_file(server.root.path() / "inside"), "i");
    EXPECT_FALSE(fs::exists(server.root.path() / "elsewhere"));
}

// One download and one upload run to their end. The test checks the content on both sides, the
// messages, and the records that stay in the handle afterwards.
TEST(SftpWorker, TransfersReportTheirBytesAndKeepTheirLastProgress) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    const auto root = server.root.path();
    test_support::TempDir local{"vorlinth-sftp-local"};
    const std::string content = sftp_test_bytes(300000);
    test_support::write_file(root / "remote.bin", content);
    test_support::write_file(local.path() / "up.bin", content);
    // An older file already has the upload's name, so KeepBoth has to choose another one. Its
    // different content shows below that it was not overwritten.
    test_support::write_file(root / "up.bin", "older");
    SftpBrowserRig rig(server);
    rig.connect();

    ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Download{vorlinth_sftp::ConflictPolicy::FailIfExists,
                                                                       "remote.bin", local.path() / "down.bin"}));
    auto downloaded = rig.next_of<sftp_events::TransferSucceeded>();
    ASSERT_TRUE(downloaded) << rig.names_text();
    // The message has to give the byte count as plain digits; a grouped form such as 300,000 would
    // not match.
    EXPECT_NE(downloaded->message.find("300000"), std::string::npos) << downloaded->message;
    EXPECT_EQ(test_support::read_file(local.path() / "down.bin"), content);

    ASSERT_TRUE(send_sftp_request(*rig.handle, sftp_requests::Upload{vorlinth_sftp::ConflictPolicy::KeepBoth,
                                                                     local.path() / "up.bin", "up.bin"}));
    auto uploaded = rig.next_of<sftp_events::TransferSucceeded>();
    ASSERT_TRUE(uploaded) << rig.names_text();
    EXPECT_EQ(test_support::read_file(root / "up.bin"), "older");
    // The text names the keep-both name the upload used.
    bool named = false;
    // The name chosen for the second copy is not assumed. The loop looks for an entry that begins
    // with "up", is not the older file and is mentioned in the message, and then compares its
    // content.
    for (const auto& entry : fs::directory_iterator(root)) {
        const auto name = entry.path().filename().string();
        if (name != "up.bin" && name.starts_with("up") && uploaded->message.find(name) != std::string::npos) {
            named = true;
            EXPECT_EQ(test_support::read_file(entry.path()), content);
        }
    }
    EXPECT_TRUE(named) << uploaded->message;

    const auto records = sftp_transfers(*rig.handle);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        // The status and the relay's last progress may land just after the
        // event; each comes with a repaint.
        ASSERT_TRUE(rig.wait_until([&] {
            // Status and progress are judged from one snapshot, so they belong to the same moment;
            // two calls could mix an old state with a new one.
            const auto now = record->snapshot();
            return is_finished(now.status) && now.progress && now.progress->bytes_done == content.size();
        }));
        const auto snapshot = record->snapshot();
        // Being finished is not enough, since a cancelled transfer counts as finished too.
        EXPECT_TRUE(std::holds_alternative<transfer_status::Done>(snapshot.status));
        ASSERT_TRUE(snapshot.progress);
        EXPECT_EQ(snapshot.progress->bytes_done, content.size());
    }
    // Records keep the order of the requests and are named by their source: the remote path for
    // the download, the full local path for the upload.
    EXPECT_EQ(records[0]->name(), "remote.bin");
    EXPECT_EQ(records[1]->name(), (local.path() / "up.bin").string());
}

// The action server is held still while a large download has begun: the
// queue takes 64 more requests (three uploads among them) and refuses the
// 65th. Closing the session then ends the download and the uploads
// Cancelled, none succeeded, and every later request hears the session is
// closed.
TEST(SftpWorker, AFullQueueRefusesAndClosingCancelsEveryTransfer) {
    SKIP_WITHOUT_SFTP_SERVER();
    SftpSshd server;
    test_support::TempDir local{"vorlinth-sftp-local"};
    // 1 << 30 is 1 GiB, large enough for the download to be still under way when its server is
    // paused, while the sparse file takes no such room on the server's side.
    make_sparse_file(server.root.path() / "large.bin", std::uintmax_t{1} << 30);
    test_support::write_file(local.path() / "small", "s");
    SftpBrowserRig rig(server);
    rig.connect();
    const auto pids = server.server_pids();
    ASSERT_EQ(pids.size(), 2u);
    auto& handle = *rig.handle;

    ASSERT_TRUE(send_sftp_request(handle, sftp_requests::Download{vorlinth_sftp::ConflictPolicy::FailIfExists,
                                                                  "large.bin", local.path() / "large.bin"}));
    const auto download = handle.transfers.front();
    // Progress shows that the worker has taken the download off the queue. Pausing sooner could
    // leave it there, holding one of the 64 places, and the count below would come out one short.
    ASSERT_TRUE(rig.wait_until([&] { return download->snapshot().progress.has_value(); }));
    ProcessPause held(pids[0]);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(send_sftp_request(
            handle, sftp_requests::Upload{vorlinth_sftp::ConflictPolicy::KeepBoth, local.path() / "small", "small"}));
    }
    // Starting at 3 counts the uploads already queued: 3 uploads and 61 previews fill the 64
    // places.
    for (std::size_t i = 3; i < kSftpRequestQueueCapacity; ++i)
        ASSERT_TRUE(send_sftp_request(handle, sftp_requests::Preview{"large.bin"})) << i;
    auto refused = send_sftp_request(handle, sftp_requests::Preview{"large.bin"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), sftp_queue_full_text());
    // The download and the three uploads have records. Previews have none, and the refused request
    // left nothing behind.
    EXPECT_EQ(handle.transfers.size(), 4u);
    // A listing never waits behind the queue.
    EXPECT_TRUE(send_sftp_request(handle, sftp_requests::List{"."}));

    // Cancelling comes before the server is let go, so the download cannot carry on and no queued
    // upload can start in between.
    handle.cancel.cancel();
    held.resume();
    ASSERT_TRUE(rig.wait_until([&] { return handle.requests.is_closed(); }));
    // The queue may close before each record has its final status, so the records are waited for
    // separately.
    ASSERT_TRUE(rig.wait_until([&] {
        for (const auto& record : handle.transfers)
            if (!is_finished(record->snapshot().status)) return false;
        return true;
    }));
    for (const auto& record : sftp_transfers(handle))
        EXPECT_TRUE(std::holds_alternative<transfer_status::Cancelled>(record->snapshot().status));
    // This drains what is left in the channel. Other events may be among them, but no success may
    // be.
    while (auto event = rig.events->try_receive())
        EXPECT_FALSE(std::holds_alternative<sftp_events::TransferSucceeded>(*event));
    // A cancelled download must leave nothing under the name the user asked for.
    EXPECT_FALSE(fs::exists(local.path() / "large.bin"));

    // Four ways of asking for work are tried on the closed session: a new request, a direct
    // enqueue, a retry of the cancelled download and a fresh listing. Each has to give the closed
    // text, not the one for a full queue.
    for (auto result : {send_sftp_request(handle, sftp_requests::Preview{"large.bin"}),
                        enqueue_sftp_request(handle, sftp_requests::Preview{"large.bin"}),
                        retry_sftp_transfer(handle, download->id()), relist_remote_directory(handle)}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), sftp_closed_text());
    }
    // With each transfer cancelled there is no running one left to report progress for.
    EXPECT_FALSE(running_transfer_progress(handle));
}

}  // namespace
}  // namespace vorlinth_sessions
