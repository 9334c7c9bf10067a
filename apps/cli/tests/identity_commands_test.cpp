/*
 * Runs the identity commands by two routes: as child processes without a console, and typed into a
 * terminal pane where the test answers each prompt once it shows. Afterwards the tests compare
 * what the command left in separate places: the vault file, the keys folder beside it and the
 * credential store. ssh-keygen makes the source keys and checks the written ones, so the program's
 * key files are judged by another tool. In the pane tests status_of comes before any look at the
 * vault or the files, because the command has to be finished by then.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_console_fixture.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The identity commands at a terminal and as child processes: what they ask,
// the key files and secrets they leave, and what a failure undoes.
namespace vorlinth_cli::testing {
namespace {

namespace fs = std::filesystem;
using vorlinth_domain::Identity;
using vorlinth_domain::IdentityKind;

class IdentityCommands : public CliConsole {
protected:
    // Opens the file anew on each call, so a test sees what another process has just written and
    // holds no old copy.
    vorlinth_vault_service::VaultService vault() const { return vorlinth_vault_service::VaultService::open(data_file); }

    std::vector<Identity> identities() const {
        auto list = vault().list_identities();
        // A vault that can't be read gives an empty list but also records a failure, so a later
        // check for no identities can't pass unnoticed.
        EXPECT_TRUE(list.has_value());
        return list ? *list : std::vector<Identity>{};
    }

    fs::path keys_dir() const { return data_file.parent_path() / "keys"; }

    // Counts directory entries, so a key with its .pub counts as two. A folder that was never
    // created counts as 0; iterating over it would throw.
    std::size_t key_files() const {
        if (!fs::exists(keys_dir())) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(keys_dir()), {}));
    }

    static unsigned mode_of(const fs::path& path) {
        struct stat info {};
        // Masks off the file type and keeps the permission bits. A failed stat gives 0, which no
        // expected mode equals.
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    static test_support::ProcessResult keygen(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"ssh-keygen"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test_support::run_process(argv, std::chrono::seconds(60));
    }

    // "type base64" of a public key line.
    static std::string key_part(const std::string& line) {
        // Cuts at the second space or the line end, whichever comes first, to leave out the
        // comment, which may differ between copies. In "ssh-ed25519 AAAA me" the spaces are at 11
        // and 16, so the first 16 characters remain. Without a comment the second search gives
        // npos and the newline decides.
        const auto second_space = line.find(' ', line.find(' ') + 1);
        return line.substr(0, std::min(second_space, line.find('\n')));
    }
};

TEST_F(IdentityCommands, GenerateAsksTwiceUntilBothAgreeAndRemoveTakesEverything) {
    auto pane = terminal();
    pane->type(command_line({"identity-generate-key", "deploy", "--username", "ops"}));
    ASSERT_TRUE(pane->wait_for_text("New key passphrase:"));
    pane->type("first-try");
    ASSERT_TRUE(pane->wait_for_text("Confirm key passphrase:"));
    pane->type("mistyped");
    ASSERT_TRUE(pane->wait_for_text("Passphrases did not match. Try again."));
    // The first prompt is still on the screen, so waiting for its text would succeed at once; only
    // a count of two shows that the question was asked again.
    ASSERT_TRUE(pane->wait_for([&](const std::string& s) { return count(s, "New key passphrase:") == 2; }));
    pane->type("correct horse");
    ASSERT_TRUE(pane->wait_for([&](const std::string& s) { return count(s, "Confirm key passphrase:") == 2; }));
    pane->type("correct horse");
    ASSERT_EQ(status_of(*pane), 0) << pane->capture();
    const std::string screen = pane->capture();
    // What is typed at a passphrase prompt must not be echoed.
    EXPECT_EQ(screen.find("correct horse"), std::string::npos) << screen;

    const auto list = identities();
    ASSERT_EQ(list.size(), 1u);
    const Identity& identity = list[0];
    EXPECT_NE(screen.find("Generated private-key identity deploy (" + identity.id.hyphenated() + ")"),
              std::string::npos)
        << screen;
    const auto* key = identity.kind.get_if<IdentityKind::PrivateKey>();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(identity.key && identity.key->managed && identity.key->encrypted);
    const fs::path path = key->path;
    EXPECT_EQ(path.parent_path(), fs::absolute(keys_dir()));
    // 36 characters is the length of a hyphenated UUID, so the file name carries no extension and
    // nothing of the identity's name.
    EXPECT_EQ(path.filename().string().size(), 36u);
    EXPECT_EQ(mode_of(path), 0600u);
    // Derives the public key from the private file using the second passphrase, the one both
    // prompts agreed on, and compares it with the .pub written beside it.
    const auto derived = keygen({"-y", "-P", "correct horse", "-f", path.string()});
    ASSERT_TRUE(derived.ok()) << derived.err;
    EXPECT_EQ(key_part(derived.out), key_part(test_support::read_file(path.string() + ".pub")));
    // The account is built from the identity's id and kept, since the same account is looked up
    // again after the identity is gone.
    const auto account = vorlinth_secrets::identity_passphrase_account(identity.id);
    EXPECT_EQ(stored_secret(account), "correct horse");

    // Given in capitals on purpose: the name is matched regardless of case, and the message shows
    // the stored spelling.
    const auto removed = run({"identity-remove", "DEPLOY"});
    ASSERT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_EQ(removed.out, "Removed identity deploy\n");
    EXPECT_TRUE(identities().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path.string() + ".pub"));
    EXPECT_EQ(stored_secret(account), std::nullopt);
}

TEST_F(IdentityCommands, ImportAsksForAnExistingPassphraseOnceAndKeepsIt) {
    const auto source = home / "id_source";
    ASSERT_TRUE(keygen({"-q", "-t", "ed25519", "-N", "old secret", "-C", "theirs", "-f", source.string()}).ok());
    auto pane = terminal();
    pane->type(command_line({"identity-import-key", "imported", "--key", source.string()}));
    ASSERT_TRUE(pane->wait_for_text("Existing key passphrase:"));
    pane->type("old secret");
    ASSERT_EQ(status_of(*pane), 0) << pane->capture();
    // The passphrase already on the key is kept, so one question is enough and no new one is asked
    // for.
    EXPECT_EQ(count(pane->capture(), "Existing key passphrase:"), 1u);
    EXPECT_EQ(count(pane->capture(), "New key passphrase:"), 0u);

    const auto list = identities();
    ASSERT_EQ(list.size(), 1u);
    // The path is that of the copy, which must open with the same passphrase and hold the same key
    // as the source.
    const fs::path copy = list[0].kind.get_if<IdentityKind::PrivateKey>()->path;
    EXPECT_TRUE(keygen({"-y", "-P", "old secret", "-f", copy.string()}).ok());
    EXPECT_EQ(key_part(test_support::read_file(copy.string() + ".pub")),
              key_part(test_support::read_file(source.string() + ".pub")));
    EXPECT_EQ(stored_secret(vorlinth_secrets::identity_passphrase_account(list[0].id)), "old secret");
}

// A public key given for the private one is said as that, before any
// prompt (here none could be answered), and nothing is imported.
TEST_F(IdentityCommands, APublicKeyIsNamedAsOneAndNotImported) {
    const auto source = home / "id_web";
    ASSERT_TRUE(keygen({"-q", "-t", "ed25519", "-N", "", "-f", source.string()}).ok());
    const auto pub = source.string() + ".pub";
    // The second form adds --encrypt, which would call for a new passphrase; the refusal has to
    // come first and read the same. The trace shows 4 or 5 arguments to tell them apart.
    for (const auto& args : {std::vector<std::string>{"identity-import-key", "web", "--key", pub},
                             {"identity-import-key", "web", "--key", pub, "--encrypt"}}) {
        SCOPED_TRACE(args.size());
        const auto refused = run(args);
        EXPECT_EQ(refused.exit_code, 1);
        // With a name ending in .pub the message can suggest the private key's path by dropping
        // that ending.
        EXPECT_EQ(refused.err, "Error: " + pub + " is a public key: give its private key instead, usually " +
                                   source.string() + "\n");
    }
    // The same key in the RFC 4716 form that ssh-keygen -e writes. Its name ends in .key, so there
    // is no path to suggest and the message is shorter.
    const auto rfc4716 = home / "web.key";
    ASSERT_TRUE(keygen({"-e", "-f", pub}).ok());
    test_support::write_file(rfc4716, keygen({"-e", "-f", pub}).out);
    EXPECT_EQ(run({"identity-import-key", "web", "--key", rfc4716.string()}).err,
              "Error: " + rfc4716.string() + " is a public key: give its private key instead\n");
    EXPECT_TRUE(identities().empty());
    EXPECT_EQ(key_files(), 0u);
}

// Without a console at all: whatever asks nothing still works, and a key
// outside the managed folder is never deleted.
TEST_F(IdentityCommands, UnencryptedKeysAskNothingAndStoreNoSecret) {
    // This key stays outside the managed folder and serves the rest of the test, which checks
    // twice that it still exists.
    const auto source = home / "plain";
    ASSERT_TRUE(keygen({"-q", "-t", "ed25519", "-N", "", "-f", source.string()}).ok());
    const auto imported = run({"identity-import-key", "plain", "--key", source.string()});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const auto generated = run({"identity-generate-key", "fresh", "--unencrypted", "--algorithm", "ed25519"});
    ASSERT_EQ(generated.exit_code, 0) << generated.err;
    EXPECT_TRUE(generated.out.starts_with("Generated private-key identity fresh ("));
    EXPECT_EQ(key_files(), 4u);  // two pairs, none sharing a name
    for (const Identity& identity : identities()) {
        ASSERT_TRUE(identity.key);
        EXPECT_FALSE(identity.key->encrypted);
        EXPECT_EQ(stored_secret(vorlinth_secrets::identity_passphrase_account(identity.id)), std::nullopt);
    }

    // Certificates are checked for existence, the key first, and never copied.
    fs::create_directory(home / "a-folder");
    const auto no_files = run({"identity-add-certificate", "c", "--key", "/nonexistent/k", "--certificate", "/nope"});
    EXPECT_EQ(no_files.exit_code, 1);
    EXPECT_EQ(no_files.err, "Error: private key file does not exist: /nonexistent/k\n");
    // The key exists this time, so the check gets as far as the certificate.
    const auto folder =
        run({"identity-add-certificate", "c", "--key", source.string(), "--certificate", (home / "a-folder").string()});
    EXPECT_EQ(folder.err, "Error: certificate file is a folder, not a regular file: " + (home / "a-folder").string() + "\n");
    // A named pipe is named for what it is, at once (nothing waits for a writer).
    const auto pipe = home / "a-pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto from_pipe = run({"identity-import-key", "piped", "--key", pipe.string()});
    EXPECT_EQ(from_pipe.exit_code, 1);
    EXPECT_EQ(from_pipe.err, "Error: private key file is a named pipe, not a regular file: " + pipe.string() + "\n");
    const auto cert =
        run({"identity-add-certificate", "c", "--key", source.string(), "--certificate", source.string() + ".pub"});
    ASSERT_EQ(cert.exit_code, 0) << cert.err;
    ASSERT_EQ(run({"identity-remove", "c"}).exit_code, 0);
    EXPECT_TRUE(fs::exists(source));
    // Still the two pairs from before: adding and removing the certificate identity neither copied
    // nor deleted a file.
    EXPECT_EQ(key_files(), 4u);

    // A key marked managed but lying elsewhere is never deleted: the identity
    // is gone, the file stays and the error says why.
    auto metadata = vorlinth_domain::SshKeyMetadata::create("ssh-ed25519", "SHA256:x", "ssh-ed25519 AAAA", false, true);
    // Written through the vault service, because the import and generate commands put their
    // managed keys in the keys folder and so can't produce this state.
    ASSERT_TRUE(vault().create_private_key_identity("stray", std::nullopt, source.string(), *metadata).has_value());
    const auto stray = run({"identity-remove", "stray"});
    EXPECT_EQ(stray.exit_code, 1);
    EXPECT_EQ(stray.err, "Error: managed key path is outside the configured key directory: " + source.string() + "\n");
    EXPECT_TRUE(fs::exists(source));
    // The two left are plain and fresh; c and stray are gone, the latter although its command
    // returned 1.
    EXPECT_EQ(identities().size(), 2u);
}

// A credential store that refuses the write leaves neither an identity nor a
// key file behind, and the error names the store.
TEST_F(IdentityCommands, ARefusedSecretUndoesTheIdentityAndItsKeyFiles) {
    // One command with the prompts it shows, in order; each is answered with the same text so that
    // the confirmation agrees.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> prompts;
    };
    const Case cases[] = {
        {{"identity-add-password", "pw"}, {"Identity password:"}},
        {{"identity-generate-key", "key"}, {"New key passphrase:", "Confirm key passphrase:"}},
    };
    for (const auto& c : cases) {
        // The other pane tests call terminal() without an argument and their secrets can be
        // stored; with false the store refuses the write.
        auto pane = terminal(false);
        pane->type(command_line(c.args));
        for (const auto& prompt : c.prompts) {
            ASSERT_TRUE(pane->wait_for_text(prompt)) << pane->capture();
            pane->type("a secret");
        }
        ASSERT_EQ(status_of(*pane), 1) << pane->capture();
        EXPECT_NE(pane->capture().find("Error: OS credential store operation failed: "), std::string::npos)
            << pane->capture();
        EXPECT_TRUE(identities().empty()) << c.args[0];
        // Matters most for the generated key, where a pair of files has to be gone again along
        // with the identity.
        EXPECT_EQ(key_files(), 0u) << c.args[0];
    }
}

TEST_F(IdentityCommands, AnEmptyPasswordIsRefusedBeforeAnythingIsStored) {
    auto pane = terminal();
    pane->type(command_line({"identity-add-password", "pw"}));
    ASSERT_TRUE(pane->wait_for_text("Identity password:"));
    pane->type("");
    ASSERT_EQ(status_of(*pane), 1);
    EXPECT_NE(pane->capture().find("Error: password must contain 1 to 4096 bytes without NUL characters"),
              std::string::npos);
    // Not even the vault file was created, so the password is checked before the command writes
    // anything.
    EXPECT_FALSE(fs::exists(data_file));
}

}  // namespace
}  // namespace vorlinth_cli::testing
