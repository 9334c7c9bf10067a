/*
 * Exercises the installed-theme functions against real files: a version is stored, loaded, applied
 * and removed, and the resulting choice is read back. The fixture points KESTRUNE_THEME_STORE at
 * its own folder, so the functions and the checks look at the same records, locks and choice
 * store. A stored version is a JSON record beside a .lock file, and the applied one is named as
 * theme.version in color-themes.json. Later tests fork a second process that holds one of the
 * locks, to tell the calls that fail at once from the one that waits.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "theme_package_fixture.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using StoreCategory = Error::Preferences::Category;

// A store folder of its own for each test, named by the override.
struct InstalledThemes {
    // The order of these members matters: store is built from dir, and variable from store.
    // Members are initialised in declaration order, so moving one up would read an object that
    // does not exist yet. Destruction runs the other way, which ends the override before the
    // folder object goes.
    test_support::TempDir dir{"kit-installed-themes"};
    fs::path store = dir / "prefs" / "color-themes.json";
    test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", store.string()};
    std::string payload = theme_package_fixture::text(theme_package_fixture::package());

    // Lower-case hex of a SHA-256 hash, 32 bytes giving 64 characters. This is the exact text form
    // that store_cached_theme accepts.
    static std::string digest(std::string_view bytes) {
        return vorlinth_secrets::lower_hex(
            vorlinth_secrets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    // The digest is computed from whatever bytes are passed, so a refusal seen through this helper
    // does not come from a digest mismatch. Tests that want a wrong digest call store_cached_theme
    // directly.
    std::expected<ThemePack, Error> store_version(std::string_view theme, std::string_view version,
                                                  std::uint64_t number, std::string_view text = {}) const {
        // Empty text stands for the fixture's payload, so an empty payload cannot be stored
        // through this helper.
        const std::string_view bytes = text.empty() ? std::string_view(payload) : text;
        return store_cached_theme("ssh", theme, version, bytes, digest(bytes), number);
    }
    // Spells the path out by hand, so the checks do not lean on installed_theme_path, which is
    // itself under test. For harbour and v1 the file name is harbour.v1.json.
    fs::path record(std::string_view theme, std::string_view version) const {
        return dir / "prefs" / "installed-themes" / "ssh" / (std::string(theme) + "." + std::string(version) + ".json");
    }
    // Parses the store file again on each call, so it reports what is on disk. A missing key and a
    // key without a string both give nullopt; a file that does not parse makes value() throw and
    // fails the test.
    std::optional<std::string> applied() const {
        auto entries = color_theme_store::parse(store).value();
        auto it = entries.find("library-theme:ssh");
        return it == entries.end() ? std::nullopt : it->second;
    }
};

// Errors of another kind give their general message, so a text comparison then fails with
// something readable instead of throwing.
std::string store_message(const Error& e) {
    const auto* p = std::get_if<Error::Preferences>(&e.error);
    return p ? p->text : e.message();
}

// Expects a Preferences error: std::get throws for any other kind, which fails the test.
StoreCategory store_category(const Error& e) {
    return std::get<Error::Preferences>(e.error).category;
}

TEST(KitInstalledThemes, PathsCheckProductAndIds) {
    InstalledThemes t;
    // An id of 100 characters is the longest accepted; the rows below refuse 101 for the theme and
    // for the version. Digits, hyphen, underscore and both letter cases pass.
    const std::string hundred(100, 'a');
    EXPECT_EQ(installed_theme_path("ssh", hundred, "v-1_B").value(),
              t.dir / "prefs" / "installed-themes" / "ssh" / (hundred + ".v-1_B.json"));
    // Each row breaks one rule: too long, empty, a character outside the allowed set, or an
    // unknown product. A dot must be refused because it separates theme from version: a.b with c
    // and a with b.c would both become a.b.c.
    for (const auto& [product, theme, version] : std::vector<std::array<std::string, 3>>{
             {"ssh", std::string(101, 'a'), "v"},
             {"ssh", "a", std::string(101, 'v')},
             {"ssh", "", "v"},
             {"ssh", "a", ""},
             {"ssh", "a.b", "v"},
             {"ssh", "a b", "v"},
             {"ssh", "a", "v.1"},
             {"telnet", "a", "v"},
         }) {
        auto p = installed_theme_path(product, theme, version);
        ASSERT_FALSE(p) << product << " " << theme << " " << version;
        EXPECT_EQ(store_message(p.error()), "Invalid theme package");
        EXPECT_EQ(store_category(p.error()), StoreCategory::InvalidData);
    }
    // Building a path has no side effects; not even the parent folder is created.
    EXPECT_FALSE(fs::exists(t.dir / "prefs")) << "no file touched";
}

TEST(KitInstalledThemes, StoreChecksTheDigestAndThePackage) {
    InstalledThemes t;
    const std::string good = InstalledThemes::digest(t.payload);
    // Upper case spells the same hash value, yet it must be refused: the digest is held to its
    // lower-case form.
    std::string upper = good;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The digests tried are upper case, one character short at 63, one too long at 65, and empty.
    for (const std::string& digest : {upper, good.substr(0, 63), good + "0", std::string()}) {
        auto stored = store_cached_theme("ssh", "harbour", "v1", t.payload, digest, 1);
        ASSERT_FALSE(stored) << digest;
        EXPECT_EQ(store_message(stored.error()), "Invalid theme package");
    }
    // A payload for another product passes its digest but not the reader.
    std::string other = t.payload;
    // Both quoted names are five characters long, so nothing else in the text moves. The name must
    // occur in the payload, since replace throws when find returns npos.
    other.replace(other.find("\"ssh\""), 5, "\"rdp\"");
    EXPECT_EQ(store_message(t.store_version("harbour", "v1", 1, other).error()), "Invalid theme package");
    // Covers all the refusals above, as they used the same theme and version: none left a record
    // behind.
    EXPECT_FALSE(fs::exists(t.record("harbour", "v1")));
}

TEST(KitInstalledThemes, VersionsAreImmutable) {
    InstalledThemes t;
    auto first = t.store_version("harbour", "v1", 7);
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ(first->name, "Harbour");
    const fs::path record = t.record("harbour", "v1");
    // Kept so that the refused stores further down can be shown to leave the record byte for byte
    // as it was.
    const std::string written = test_support::read_file(record);
    // Ties the bytes on disk to CachedTheme's own writer, so a change of record format shows up
    // here.
    EXPECT_EQ(written, CachedTheme::for_payload(t.payload, 7).write().value());
    EXPECT_TRUE(fs::exists(record.parent_path() / "harbour.v1.lock"));

    // The same delivery again writes nothing.
    fs::last_write_time(record, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The time is read back instead of reusing the computed one, because a file system may store
    // it with less precision. Setting it an hour back makes a rewrite visible even with coarse
    // timestamps.
    const auto stamp = fs::last_write_time(record);
    auto again = t.store_version("harbour", "v1", 7);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "Harbour");
    EXPECT_EQ(fs::last_write_time(record), stamp);

    // Another number, or another payload, for the stored version.
    auto renumbered = t.store_version("harbour", "v1", 8);
    ASSERT_FALSE(renumbered);
    EXPECT_EQ(store_message(renumbered.error()), "Conflicting immutable theme version");
    // AlreadyExists lets a caller tell a conflict from a malformed package, which reports
    // InvalidData.
    EXPECT_EQ(store_category(renumbered.error()), StoreCategory::AlreadyExists);
    // A different theme name changes the payload, and so the digest, while theme id, version id
    // and number stay the same.
    const std::string changed = theme_package_fixture::text(theme_package_fixture::package("Other"));
    EXPECT_EQ(store_message(t.store_version("harbour", "v1", 7, changed).error()),
              "Conflicting immutable theme version");
    EXPECT_EQ(test_support::read_file(record), written);
    // The second half of the pair is the version number: still 7 after the attempt to make it 8.
    EXPECT_EQ(load_installed_theme_with_version("ssh", "harbour", "v1").value().second, 7u);
}

// Number 0 means that none is known yet. It may be filled in once, from 0 to 5 here, while a known
// number is fixed, as the refused step from 7 to 8 shows.
TEST(KitInstalledThemes, AVersionWithoutNumberGetsOne) {
    InstalledThemes t;
    ASSERT_TRUE(t.store_version("harbour", "v1", 0));
    EXPECT_EQ(load_installed_theme_with_version("ssh", "harbour", "v1").value().second, 0u);
    ASSERT_TRUE(t.store_version("harbour", "v1", 5));
    EXPECT_EQ(load_installed_theme_with_version("ssh", "harbour", "v1").value().second, 5u);

    // A record written without "version" reads as 0 and is numbered too,
    // but only for the same payload.
    const std::string digest = InstalledThemes::digest(t.payload);
    // The digest is right and the schema is supported, so the missing number is the one difference
    // from a full record.
    nlohmann::ordered_json bare{{"schemaVersion", 1}, {"payload", t.payload}, {"sha256", digest}};
    test_support::write_file(t.record("harbour", "v1"), bare.dump());
    // The payload is compared even though the number is still open; otherwise an unnumbered record
    // could be overwritten with other content.
    EXPECT_EQ(store_message(
                  t.store_version("harbour", "v1", 3, theme_package_fixture::text(theme_package_fixture::package("B")))
                      .error()),
              "Conflicting immutable theme version");
    ASSERT_TRUE(t.store_version("harbour", "v1", 3));
    EXPECT_EQ(load_installed_theme_with_version("ssh", "harbour", "v1").value().second, 3u);
}

TEST(KitInstalledThemes, DamagedRecordsAreReplacedByStoreAndRefusedByLoad) {
    InstalledThemes t;
    const fs::path record = t.record("harbour", "v1");
    // Nothing has been stored yet, so the product folder has to be made before a record can be
    // placed in it by hand.
    fs::create_directories(record.parent_path());
    const std::string digest = InstalledThemes::digest(t.payload);
    // The digest has the right length and alphabet but does not belong to the payload, so the
    // refusal comes from comparing the two.
    const std::string wrong_digest = nlohmann::ordered_json{{"schemaVersion", 1},
                                                            {"payload", t.payload},
                                                            {"sha256", std::string(64, '0')},
                                                            {"version", 4}}
                                         .dump();
    // Payload and digest agree here; the schema number alone makes the record unreadable.
    const std::string schema_two =
        nlohmann::ordered_json{{"schemaVersion", 2}, {"payload", t.payload}, {"sha256", digest}, {"version", 4}}.dump();
    // The record itself is consistent, digest included, but its payload is not a theme package. It
    // is refused one step later than the others, when the payload is read.
    const std::string not_a_package = CachedTheme::for_payload("{}", 4).write().value();
    // A damaged record does not count as a conflicting version. Three of these carry number 4, yet
    // storing number 9 succeeds, where an intact record would have been refused. Each pass
    // overwrites the good record left by the one before.
    for (const std::string& damaged : {std::string("not json"), wrong_digest, schema_two, not_a_package}) {
        test_support::write_file(record, damaged);
        auto loaded = load_installed_theme("ssh", "harbour", "v1");
        ASSERT_FALSE(loaded) << damaged;
        EXPECT_EQ(store_category(loaded.error()), StoreCategory::InvalidData);
        auto stored = t.store_version("harbour", "v1", 9);
        ASSERT_TRUE(stored) << damaged << ": " << stored.error().message();
        EXPECT_EQ(load_installed_theme_with_version("ssh", "harbour", "v1").value().second, 9u);
    }
    // A version that was not stored reports NotFound, so callers can tell it from a damaged one,
    // which reports InvalidData.
    EXPECT_EQ(store_category(load_installed_theme("ssh", "gone", "v1").error()), StoreCategory::NotFound);
}

TEST(KitInstalledThemes, RecordSizeLimit) {
    InstalledThemes t;
    const fs::path path = t.dir / "record.json";
    // The payload {} is enough because read_cached_theme checks the record and not the package
    // inside it. The extra pad key is accepted too, which lets the file grow to any size without
    // breaking its JSON.
    const std::string head = R"({"schemaVersion":1,"payload":"{}","sha256":")" + InstalledThemes::digest("{}") + R"(","pad":")";
    // The limit is inclusive: 132096 bytes are read and one byte more is refused.
    for (const std::size_t size : {std::size_t{132096}, std::size_t{132097}}) {
        // The 2 stands for the closing quote and brace. Head, filler and those two characters add
        // up to exactly size.
        test_support::write_file(path, head + std::string(size - head.size() - 2, 'x') + "\"}");
        ASSERT_EQ(fs::file_size(path), size);
        auto read = read_cached_theme(path);
        if (size == 132096) {
            EXPECT_TRUE(read) << read.error().message();
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(store_message(read.error()), "Invalid theme package");
        }
    }
}

TEST(KitInstalledThemes, ApplyAndRemove) {
    InstalledThemes t;
    // No product folder: the lock file cannot be opened.
    auto nothing = remove_installed_theme("ssh", "harbour", "v1");
    ASSERT_FALSE(nothing);
    EXPECT_EQ(store_category(nothing.error()), StoreCategory::NotFound);

    ASSERT_TRUE(t.store_version("harbour", "v1", 1));
    ASSERT_TRUE(t.store_version("harbour", "v2", 2));
    // A failed apply must not leave an entry that names a version without a record, hence the
    // check of applied() that follows.
    EXPECT_FALSE(apply_installed_theme("ssh", "harbour", "v9")) << "not installed";
    EXPECT_FALSE(t.applied());
    ASSERT_TRUE(apply_installed_theme("ssh", "harbour", "v2"));
    EXPECT_EQ(t.applied(), "harbour.v2");
    // The same entry seen through the public reader: harbour.v2 is split at its dot into theme and
    // version.
    EXPECT_EQ(read_theme_choice(t.store, "ssh").value(), (ThemeChoice{ThemeChoice::Library{"harbour", "v2"}}));

    // Removing A while B is applied leaves B named.
    ASSERT_TRUE(remove_installed_theme("ssh", "harbour", "v1"));
    // Removal clears the choice just when it names the version being removed; here the choice
    // names v2, so v1 goes and the entry stays.
    EXPECT_FALSE(fs::exists(t.record("harbour", "v1")));
    EXPECT_EQ(t.applied(), "harbour.v2");
    // A version that is not installed, in an existing folder, is removed.
    ASSERT_TRUE(remove_installed_theme("ssh", "harbour", "v1"));
    // Removing the applied version clears the entry.
    ASSERT_TRUE(remove_installed_theme("ssh", "harbour", "v2"));
    EXPECT_FALSE(t.applied());
    EXPECT_FALSE(load_installed_theme("ssh", "harbour", "v2"));
    // Lock files stay; no temporary folder is left.
    for (const auto& entry : fs::directory_iterator(t.record("x", "y").parent_path()))
        EXPECT_EQ(entry.path().extension(), ".lock") << entry.path();
}

// Removal has to change two things, the record and the choice store. If the second cannot be
// changed the first must be undone, or the choice would name a version that no longer exists.
TEST(KitInstalledThemes, AStoreFailureDuringRemovalPutsTheRecordBack) {
    InstalledThemes t;
    ASSERT_TRUE(t.store_version("harbour", "v1", 1));
    ASSERT_TRUE(apply_installed_theme("ssh", "harbour", "v1"));
    // Saved so that the valid store can be put back at the end, where the entry is expected to
    // name v1 still.
    const std::string store_bytes = test_support::read_file(t.store);
    // A store the writer refuses to touch: the entry cannot be cleared.
    test_support::write_file(t.store, R"({"schemaVersion":2,"products":{}})");
    auto removed = remove_installed_theme("ssh", "harbour", "v1");
    ASSERT_FALSE(removed);
    // The text says that the theme storage format is not supported. It comes through from the
    // choice store unchanged instead of turning into a package error.
    EXPECT_EQ(store_message(removed.error()), "지원하지 않는 테마 저장 형식");
    EXPECT_TRUE(load_installed_theme("ssh", "harbour", "v1")) << "the record is back";
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(t.record("harbour", "v1").parent_path())) {
        ++entries;
        // A leftover under a temporary name would mean that the record was copied back and not
        // cleaned up.
        EXPECT_NE(entry.path().filename().string().substr(0, 4), ".tmp");
    }
    EXPECT_EQ(entries, 2u) << "record and lock";
    test_support::write_file(t.store, store_bytes);
    EXPECT_EQ(t.applied(), "harbour.v1");
}

TEST(KitInstalledThemes, ThemeChoiceEntries) {
    InstalledThemes t;
    // A well-formed library entry wins over the built-in one, and a non-string entry such as 7 is
    // ignored, so the built-in name counts. A string must split into two non-empty halves at a
    // single dot: a.b.c has two dots, .b and a. lack a half, and ab has no dot. Entries of another
    // product do not count.
    const struct {
        const char* products;
        std::optional<ThemeChoice> want;  // none: "Invalid theme package"
    } cases[] = {
        {R"({})", ThemeChoice{}},
        {R"({"ssh":"midnight"})", ThemeChoice{ThemeChoice::Builtin{"midnight"}}},
        {R"({"ssh":"midnight","library-theme:ssh":"a.b"})", ThemeChoice{ThemeChoice::Library{"a", "b"}}},
        {R"({"ssh":"dark","library-theme:ssh":7})", ThemeChoice{ThemeChoice::Builtin{"dark"}}},
        {R"({"library-theme:ssh":"a.b.c"})", std::nullopt},
        {R"({"library-theme:ssh":".b"})", std::nullopt},
        {R"({"library-theme:ssh":"a."})", std::nullopt},
        {R"({"library-theme:ssh":"ab"})", std::nullopt},
        {R"({"library-theme:rdp":"a.b","rdp":"dark"})", ThemeChoice{}},
    };
    // No theme is stored in this test, so the folder of the choice store does not exist yet.
    fs::create_directories(t.store.parent_path());
    for (const auto& c : cases) {
        test_support::write_file(t.store, std::string(R"({"schemaVersion":1,"products":)") + c.products + "}");
        auto choice = read_theme_choice(t.store, "ssh");
        if (c.want) {
            ASSERT_TRUE(choice) << c.products << ": " << choice.error().message();
            EXPECT_EQ(*choice, *c.want) << c.products;
        } else {
            ASSERT_FALSE(choice) << c.products;
            EXPECT_EQ(store_message(choice.error()), "Invalid theme package") << c.products;
        }
    }
    // The store still holds the last row, which reads well for ssh, so the refusal comes from the
    // product name.
    EXPECT_EQ(store_message(read_theme_choice(t.store, "telnet").error()), "Invalid theme package");
}

TEST(KitInstalledThemes, AtomicWritesUseFreshNamesAndLeaveNothingBehind) {
    test_support::TempDir dir{"kit-atomic-file"};
    // Neither a nor b exists, so the write has to create the missing parent folders.
    const fs::path target = dir / "a" / "b" / "file.json";
    ASSERT_TRUE(write_file_atomically(target, "one"));
    ASSERT_TRUE(write_file_atomically(target, "two"));
    EXPECT_EQ(test_support::read_file(target), "two");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target.parent_path()))
        ++entries;
    // The target is the single entry after two writes, so the first temporary file and the second
    // are both gone.
    EXPECT_EQ(entries, 1u);
    // A bare file name has no folder part to hold a temporary file beside it, and is refused.
    EXPECT_EQ(store_message(write_file_atomically("file.json", "x").error()), "Invalid theme package");
    // A folder in place of the target: the rename fails, the target stays.
    fs::create_directories(dir / "c" / "file.json");
    EXPECT_FALSE(write_file_atomically(dir / "c" / "file.json", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "c" / "file.json"));
    entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "c"))
        ++entries;
    EXPECT_EQ(entries, 1u) << "the temporary file was removed";
}

// A second process that holds an exclusive lock on a file until told to let go.
class LockHolder {
public:
    // Returns once the child has reported, so held() is settled by then. The child sends one byte
    // over the ready pipe, then sleeps on the release pipe until the parent closes its end.
    explicit LockHolder(const fs::path& lock) {
        int ready[2], release[2];
        // Leaves both handles at -1 and held_ false, so the destructor has nothing to do.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        // The child closes its own copy of the release pipe's write end; with that copy open, its
        // read would not see end of file and it would hang. It leaves through _exit, which skips
        // the exit handlers inherited from the test process.
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // O_CREAT covers a lock file that does not exist yet. The descriptor is not closed by
            // hand: the kernel drops the lock when the child exits.
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // Closing this end is the release signal; no byte is ever written to it.
        release_ = release[1];
        char byte = 0;
        // The byte n means that open or flock failed, and a read of 0 means that no child is there
        // to write. Both leave held_ false.
        held_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
    }
    // Covers tests that return early on a failed ASSERT, so the child does not outlive them.
    ~LockHolder() { let_go(); }
    bool held() const { return held_; }
    // Closing comes before waiting, since the child exits on end of file and waitpid would block
    // for good otherwise. Once waitpid returns the lock is free. The exchanges with -1 make a
    // second call, such as the destructor's, do nothing.
    void let_go() {
        if (release_ >= 0) ::close(std::exchange(release_, -1));
        if (pid_ > 0) ::waitpid(std::exchange(pid_, -1), nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// True once some process waits for a lock on the file (the "->" lines of
// /proc/locks name the file's inode).
bool someone_waits_for_lock(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    // The colon and the trailing space make this match a whole number: inode 34 looks for ":34 "
    // and does not match ":1234 ".
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
    // Also the answer when /proc/locks cannot be opened, as the first getline fails.
    return false;
}

TEST(KitInstalledThemes, AHeldVersionLockFailsApplyAndRemoveAtOnceAndStoreWaits) {
    InstalledThemes t;
    ASSERT_TRUE(t.store_version("harbour", "v1", 1));
    ASSERT_TRUE(apply_installed_theme("ssh", "harbour", "v1"));
    const std::string store_bytes = test_support::read_file(t.store);
    // Swaps the last extension only, so harbour.v1.json becomes harbour.v1.lock.
    const fs::path lock = t.record("harbour", "v1").replace_extension("lock");
    LockHolder holder(lock);
    ASSERT_TRUE(holder.held());

    // The two functions share one signature, so a single loop can call both through pointers.
    for (auto* op : {&apply_installed_theme, &remove_installed_theme}) {
        auto r = (*op)("ssh", "harbour", "v1");
        ASSERT_FALSE(r);
        EXPECT_EQ(store_category(r.error()), StoreCategory::WouldBlock);
    }
    // The record and the choice are unchanged, so both calls gave up before altering anything.
    EXPECT_TRUE(fs::exists(t.record("harbour", "v1")));
    EXPECT_EQ(test_support::read_file(t.store), store_bytes);

    // The store waits for the lock rather than failing.
    auto stored = std::async(std::launch::async, [&] { return t.store_version("harbour", "v1", 1); });
    // The deadline keeps a store that does not wait from spinning this loop forever; normally the
    // loop ends as soon as the waiter shows up in /proc/locks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!someone_waits_for_lock(lock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Without this check the next one could pass merely because the new thread had not reached the
    // lock yet.
    ASSERT_TRUE(someone_waits_for_lock(lock));
    EXPECT_EQ(stored.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Must come before get(): the store waits for this lock, and get() waits for the store.
    holder.let_go();
    auto result = stored.get();
    EXPECT_TRUE(result) << result.error().message();
}

TEST(KitInstalledThemes, AHeldStoreLockFailsApplyAndLeavesTheChoice) {
    InstalledThemes t;
    ASSERT_TRUE(t.store_version("harbour", "v1", 1));
    ASSERT_TRUE(t.store_version("harbour", "v2", 2));
    ASSERT_TRUE(apply_installed_theme("ssh", "harbour", "v1"));
    const std::string store_bytes = test_support::read_file(t.store);
    // The choice store has a lock of its own, color-themes.lock, apart from the lock of each
    // version. The version lock of v2 is free here, so apply gets past it and fails on this one.
    LockHolder holder(t.dir / "prefs" / "color-themes.lock");
    ASSERT_TRUE(holder.held());
    auto r = apply_installed_theme("ssh", "harbour", "v2");
    ASSERT_FALSE(r);
    EXPECT_EQ(store_category(r.error()), StoreCategory::WouldBlock);
    // The bytes still name v1, the choice made before the lock was taken.
    EXPECT_EQ(test_support::read_file(t.store), store_bytes);
    holder.let_go();
    // The version's lock was let go with the failure.
    ASSERT_TRUE(apply_installed_theme("ssh", "harbour", "v2"));
    EXPECT_EQ(t.applied(), "harbour.v2");
}

}  // namespace
}  // namespace kestrune_ui_kit
