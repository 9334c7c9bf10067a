// Private-key identities against real tools: keys generated and imported
// into the managed keys folder open with ssh-keygen under their passphrase,
// the passphrase is kept exactly when asked (the test's own Secret Service),
// and every failed step takes back what the steps before it made, never the
// user's own key file.
#include "vorlinth_desktop/hosts/managed_keys.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/forms/key_file_dialog.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// The first two fields of a public key line: its algorithm and key.
std::string managed_key_part(std::string_view line) {
    // For "ssh-ed25519 AAAA mine" the first space is at 11 and the second at 16, so "ssh-ed25519
    // AAAA" comes back. The comment falls away, and so does the line end when there is no comment.
    // Text without a space is returned whole. Keys from different sources can thus be compared by
    // their material alone.
    const auto first = line.find(' ');
    const auto second = first == std::string_view::npos ? first : line.find_first_of(" \r\n", first + 1);
    return std::string(line.substr(0, second));
}

std::vector<std::filesystem::path> managed_key_files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // A folder that is missing or cannot be read gives an empty list instead of an exception. An
    // empty result therefore does not show that the folder exists; a test that cares asks for that
    // separately. The order of the entries is unspecified, so callers look only at their number.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        files.push_back(entry.path());
    return files;
}

unsigned managed_key_file_mode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits, leaving the permissions to compare with 0600. If stat
    // fails, the zeroed struct gives 0, so the caller's comparison fails as well.
    return info.st_mode & 0777;
}

// A data file and known-hosts path in a fresh folder; the credential store
// is the test's Secret Service unless a test puts another in place.
struct KeyScene {
    // Declared before the context, whose initialisers take their paths from it; the context is
    // also destroyed first, while the folder still stands.
    test_support::TempDir dir{"vorlinth-managed-keys"};
    ManagedKeyContext context{.vault = VaultService::open(dir / "vault.json"),
                              .secrets = std::make_shared<vorlinth_secrets::OsSecretStore>(),
                              .known_hosts_path = dir / "known_hosts"};
    // The context names no keys folder. The tests expect it beside the data file and the
    // known-hosts path, and the scene does not create it, so its presence shows that the code
    // under test did.
    std::filesystem::path keys() const { return dir / "keys"; }
    std::vector<vorlinth_domain::Identity> identities() const { return *context.vault->list_identities(); }
    // A key file of the user's, made by ssh-keygen.
    std::filesystem::path user_key(std::string_view name, std::string_view passphrase) const {
        // ssh-keygen also writes the public half to the same path with ".pub", which the import
        // test reads. An empty passphrase makes an unencrypted key. Use each name once per scene:
        // ssh-keygen asks before it overwrites an existing file.
        const auto path = dir / std::string(name);
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-N", std::string(passphrase), "-C", "mine", "-f", path.string()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        return path;
    }
};

std::optional<std::string> managed_key_stored_passphrase(const vorlinth_domain::Identity& identity) {
    // A store object of its own does the reading, not the one in the context, so the passphrase
    // has to be found by a second client of the service.
    vorlinth_secrets::OsSecretStore store;
    auto read = store.read_secret(vorlinth_secrets::identity_passphrase_account(identity.id));
    // A failed read and an absent entry both come back as nullopt. A test that expects nullopt
    // needs the service to be up, or it would pass for the wrong reason.
    if (!read || !*read) return std::nullopt;
    return std::string((*read)->view());
}

bool managed_keys_secret_service_ready() {
    auto& keyring = test_support::SecretServiceSession::shared();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in a
    // function with a result. The caller puts its own ASSERT_TRUE around the call to stop the
    // test.
    EXPECT_TRUE(keyring.ok()) << keyring.error();
    return keyring.ok();
}

TEST(ManagedKeys, GeneratedKeysOpenWithTheirPassphraseWhichIsKeptOnlyWhenAsked) {
    ASSERT_TRUE(managed_keys_secret_service_ready());
    struct Case {
        bool rsa;
        bool keep;
        std::string_view algorithm;
    };
    // Both key types, each with the passphrase kept and not kept. Each round has a fresh scene,
    // which is why exactly one identity is expected at its end.
    for (const Case c : {Case{false, true, "ssh-ed25519"}, Case{false, false, "ssh-ed25519"},
                         Case{true, true, "ssh-rsa"}, Case{true, false, "ssh-rsa"}}) {
        SCOPED_TRACE(std::string(c.algorithm) + (c.keep ? " kept" : " not kept"));
        KeyScene s;
        auto created = create_managed_key_identity(s.context, {.name = "deploy key", .passphrase = "pass phrase", .rsa = c.rsa},
                                                   std::string("ops"), c.keep);
        ASSERT_TRUE(created) << created.error();
        const auto& identity = created->identity;
        const auto* kind = identity.kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>();
        // get_if gives null for an identity of another kind, so this must stop the test before the
        // path is read.
        ASSERT_NE(kind, nullptr);
        const std::filesystem::path path(kind->path);
        EXPECT_EQ(path.parent_path(), s.keys());
        // 32 hex digits and 4 hyphens make 36, which leaves no room for an extension on the
        // private file.
        EXPECT_EQ(path.filename().string().size(), 36u) << "named by a fresh UUID";
        EXPECT_EQ(managed_key_file_mode(path), 0600u);
        // The public key in the result carries no line end; the file is that same line plus one
        // newline.
        EXPECT_EQ(test_support::read_file(path.string() + ".pub"), created->public_key + "\n");

        // ssh-keygen -y derives the public key from the private one. Success proves that the
        // passphrase opens the file, and the comparison below proves that the two halves belong
        // together.
        const auto opened = test_support::run_process({"ssh-keygen", "-y", "-P", "pass phrase", "-f", path.string()});
        ASSERT_EQ(opened.exit_code, 0) << opened.err;
        EXPECT_EQ(managed_key_part(opened.out), managed_key_part(created->public_key));
        // An unencrypted file would open with the empty passphrase, so this failure is the proof
        // of encryption.
        EXPECT_NE(test_support::run_process({"ssh-keygen", "-y", "-P", "", "-f", path.string()}).exit_code, 0)
            << "encrypted";
        const auto listed = test_support::run_process({"ssh-keygen", "-lf", path.string() + ".pub"});
        ASSERT_TRUE(identity.key);
        EXPECT_EQ(identity.name, "deploy key");
        EXPECT_EQ(identity.username, "ops");
        EXPECT_EQ(identity.key->algorithm, c.algorithm);
        EXPECT_EQ(identity.key->public_key, created->public_key);
        EXPECT_NE(listed.out.find(identity.key->fingerprint), std::string::npos) << listed.out;
        EXPECT_TRUE(identity.key->encrypted);
        EXPECT_TRUE(identity.key->managed);
        EXPECT_EQ(managed_key_stored_passphrase(identity), c.keep ? std::optional<std::string>("pass phrase") : std::nullopt);
        EXPECT_EQ(s.identities().size(), 1u);
    }
}

TEST(ManagedKeys, ABlankNameCreatesNothingAndALongOneGivesA128CharacterComment) {
    KeyScene s;
    // The in-memory store frees this test from the Secret Service, so it has no readiness check.
    s.context.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    EXPECT_EQ(create_managed_key_identity(s.context, {.name = " \t "}, std::nullopt, true).error(),
              "키 이름을 입력하세요.");
    EXPECT_FALSE(std::filesystem::exists(s.keys())) << "not even the keys folder";

    // A long name: the pair is written with the first 128 characters as its
    // comment, and the identity's own limit then refuses the name, which
    // takes the pair back.
    const std::string name = std::string(100, 'k') + std::string(100, 'z');
    // The first 128 characters are the 100 k's and 28 of the z's. Two different letters show that
    // the start of the name is kept and the end cut off.
    EXPECT_EQ(vorlinth_ssh::managed_key_comment(name), name.substr(0, 128));
    const auto refused = create_managed_key_identity(s.context, {.name = name}, std::nullopt, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "자격 증명 정보가 인증 방식에 맞지 않습니다");
    EXPECT_TRUE(managed_key_files_in(s.keys()).empty());
    const std::string longest(80, 'n');
    auto created = create_managed_key_identity(s.context, {.name = longest}, std::nullopt, true);
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(created->identity.name, longest);
    // The comment is what follows the last space of the public key line. This works because the
    // name has no space in it; "deploy key" would give only "key".
    EXPECT_EQ(created->public_key.substr(created->public_key.rfind(' ') + 1), longest);
    EXPECT_FALSE(created->identity.key->encrypted) << "no passphrase";

    // Only the copy loses its vault; the scene's own context keeps its one.
    ManagedKeyContext closed = s.context;
    closed.vault.reset();
    EXPECT_EQ(create_managed_key_identity(closed, {.name = "x"}, std::nullopt, true).error(), "저장소를 쓸 수 없습니다");
}

TEST(ManagedKeys, ImportedKeysAreCopiedEncryptedExactlyWhenAPassphraseIsGiven) {
    ASSERT_TRUE(managed_keys_secret_service_ready());
    KeyScene s;
    const auto plain = s.user_key("plain", "");
    const auto locked = s.user_key("locked", "right one");

    // An unencrypted key with a passphrase: the copy is encrypted and the
    // passphrase kept; the spaces around the path are not part of it.
    auto imported = import_private_key(s.context, "work", "  " + plain.string() + " \n", "new phrase", std::nullopt);
    ASSERT_TRUE(imported) << imported.error();
    const std::filesystem::path copy(imported->kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()->path);
    EXPECT_EQ(copy.parent_path(), s.keys());
    EXPECT_TRUE(imported->key->encrypted);
    EXPECT_TRUE(imported->key->managed);
    EXPECT_EQ(managed_key_stored_passphrase(*imported), "new phrase");
    EXPECT_EQ(test_support::run_process({"ssh-keygen", "-y", "-P", "new phrase", "-f", copy.string()}).exit_code, 0);
    // Encrypting the copy must not change the key itself. Only algorithm and key are compared, as
    // the comments of the two lines may differ.
    EXPECT_EQ(managed_key_part(imported->key->public_key), managed_key_part(test_support::read_file(plain.string() + ".pub")));

    // The same file again: a second pair of its own.
    auto again = import_private_key(s.context, "work 2", plain.string(), "", std::nullopt);
    ASSERT_TRUE(again) << again.error();
    EXPECT_NE(again->kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()->path, copy.string());
    EXPECT_FALSE(again->key->encrypted);
    EXPECT_EQ(managed_key_stored_passphrase(*again), std::nullopt);
    // Two imports, each with a private file and its ".pub". The same 4 files and 2 identities are
    // counted again after the refused imports, so a leftover of either would show.
    EXPECT_EQ(managed_key_files_in(s.keys()).size(), 4u);
    EXPECT_EQ(s.identities().size(), 2u);

    // An encrypted key without its passphrase, or with a wrong one: nothing.
    EXPECT_EQ(import_private_key(s.context, "locked", locked.string(), "", std::nullopt).error(),
              "이 키는 암호화되어 있습니다. 패스프레이즈를 입력하세요.");
    const auto wrong = import_private_key(s.context, "locked", locked.string(), "wrong", std::nullopt);
    ASSERT_FALSE(wrong);
    // Only the start of the message is fixed here; the whole text is printed if it does not match.
    EXPECT_TRUE(wrong.error().starts_with("개인 키가 올바르지 않거나 패스프레이즈가 틀렸습니다")) << wrong.error();
    EXPECT_EQ(managed_key_files_in(s.keys()).size(), 4u);
    EXPECT_EQ(s.identities().size(), 2u);

    EXPECT_EQ(import_private_key(s.context, "none", (s.dir / "absent").string(), "", std::nullopt).error(),
              "개인 키 파일이 없습니다: " + (s.dir / "absent").string());
}

TEST(ManagedKeys, AFailedStepTakesBackTheFilesAndTheIdentity) {
    KeyScene s;
    // The typed pointer stays with the test, which needs fail_with and entries, while the context
    // shares the same store.
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    s.context.secrets = store;
    const auto plain = s.user_key("plain", "");

    // The vault refuses the identity (an empty name): the pair just written goes.
    EXPECT_FALSE(import_private_key(s.context, "", plain.string(), "", std::nullopt));
    // Once more with a passphrase: the check of the store's entries at the end also covers this
    // refused identity.
    EXPECT_FALSE(import_private_key(s.context, "", plain.string(), "phrase", std::nullopt));
    // Checked on its own because the listing below would be empty for a missing folder too.
    EXPECT_TRUE(std::filesystem::is_directory(s.keys())) << "the folder stays";
    EXPECT_TRUE(managed_key_files_in(s.keys()).empty());
    EXPECT_TRUE(s.identities().empty());

    // The store refuses the passphrase: the identity and the pair go.
    store->fail_with = "locked for the test";
    // The passphrase together with the keep flag is what brings the store, and so its refusal,
    // into this creation.
    const auto generated = create_managed_key_identity(s.context, {.name = "gen", .passphrase = "p"}, std::nullopt, true);
    ASSERT_FALSE(generated);
    EXPECT_FALSE(generated.error().empty());
    const auto copied = import_private_key(s.context, "imp", plain.string(), "p", std::nullopt);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(managed_key_files_in(s.keys()).empty());
    EXPECT_TRUE(s.identities().empty());
    EXPECT_TRUE(store->entries.empty());
}

TEST(ManagedKeys, RegistrationInPlaceNeverTouchesTheUsersFile) {
    KeyScene s;
    // Registration takes the vault and the store as separate arguments, so the scene's own
    // credential store stays out of this test.
    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    const auto key = s.user_key("id_ed25519", "phrase");
    const std::string bytes = test_support::read_file(key);
    // The time is compared besides the bytes, since writing the same content back would leave the
    // bytes equal.
    const auto written = std::filesystem::last_write_time(key);
    const auto unchanged = [&] {
        EXPECT_TRUE(std::filesystem::is_regular_file(key));
        EXPECT_EQ(test_support::read_file(key), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(key), written);
        EXPECT_EQ(managed_key_file_mode(key), 0600u);
    };

    // Kept off: no passphrase anywhere; the identity names the user's file.
    auto registered = register_private_key_file(s.context.vault, *store, false, "mine", " " + key.string() + " ", "phrase",
                                                std::string("me"));
    ASSERT_TRUE(registered) << registered.error();
    EXPECT_EQ(registered->kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()->path, key.string());
    EXPECT_FALSE(registered->key->managed);
    EXPECT_TRUE(registered->key->encrypted);
    EXPECT_TRUE(store->entries.empty());
    unchanged();

    // Kept on: the entry is there.
    auto kept = register_private_key_file(s.context.vault, *store, true, "mine 2", key.string(), "phrase", std::nullopt);
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(store->entries.at(vorlinth_secrets::identity_passphrase_account(kept->id)), "phrase");

    // Failures: the vault refuses, the store refuses, no passphrase, a wrong one.
    EXPECT_FALSE(register_private_key_file(s.context.vault, *store, true, "", key.string(), "phrase", std::nullopt));
    EXPECT_EQ(register_private_key_file(s.context.vault, *store, true, "x", key.string(), "", std::nullopt).error(),
              "이 키는 암호화되어 있습니다. 패스프레이즈를 입력하세요.");
    EXPECT_FALSE(register_private_key_file(s.context.vault, *store, true, "x", key.string(), "wrong", std::nullopt));
    store->fail_with = "locked for the test";
    EXPECT_FALSE(register_private_key_file(s.context.vault, *store, true, "refused", key.string(), "phrase", std::nullopt));
    // The two are "mine" and "mine 2"; none of the four failed calls above adds a third.
    EXPECT_EQ(s.identities().size(), 2u) << "the refused registration's identity went again";
    // Registering in place copies nothing, so the managed folder is never made.
    EXPECT_FALSE(std::filesystem::exists(s.keys()));
    unchanged();
}

TEST(ManagedKeys, ATildeStandsForTheHomeFolderAsInAShell) {
    KeyScene s;
    test_support::ScopedEnv home("HOME", (s.dir / "home").string());
    std::filesystem::create_directories(s.dir / "home" / ".ssh");
    const auto key = s.user_key("id_core_ed25519", "");
    // Only the private file moves; its ".pub" stays behind in the scene's folder. The registration
    // below thus has to manage without a public file beside the key.
    std::filesystem::rename(key, s.dir / "home" / ".ssh" / "id_core_ed25519");
    const std::string expanded = (s.dir / "home" / ".ssh" / "id_core_ed25519").string();

    auto store = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    auto registered = register_private_key_file(s.context.vault, *store, false, "core", " ~/.ssh/id_core_ed25519 ", "",
                                                std::nullopt);
    ASSERT_TRUE(registered) << registered.error();
    EXPECT_EQ(registered->kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()->path, expanded)
        << "the identity names the file, not the shell's shorthand";

    struct Case {
        std::string typed, path;
    };
    const std::string root = (s.dir / "home").string();
    // A tilde is replaced only when it stands alone or right before a slash at the start of the
    // trimmed text: " ~/.ssh/id " becomes the home folder plus "/.ssh/id". "~user" and a tilde
    // further on stay as typed.
    for (const Case& c : {Case{"~", root}, Case{"~/", root + "/"}, Case{" ~/.ssh/id ", root + "/.ssh/id"},
                          Case{"~user/.ssh/id", "~user/.ssh/id"}, Case{"/abs/~/id", "/abs/~/id"},
                          Case{"keys/~", "keys/~"}})
        EXPECT_EQ(forms::typed_key_path(c.typed), c.path) << c.typed;
    home.set("relative/home");
    EXPECT_EQ(forms::typed_key_path("~/.ssh/id"), "~/.ssh/id") << "only an absolute home stands in";
    // Without a HOME the path also stays as typed, and the import's error shows it with its tilde.
    home.set(std::nullopt);
    EXPECT_EQ(import_private_key(s.context, "none", "~/.ssh/id", "", std::nullopt).error(),
              "개인 키 파일이 없습니다: ~/.ssh/id");
}

}  // namespace
}  // namespace vorlinth_desktop
