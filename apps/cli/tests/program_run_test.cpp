/*
 * Runs the built command-line program as a child process and checks its standard output, standard
 * error, exit status and the files it leaves behind. The tests share the CliRun fixture, whose
 * home folder and data file carry state from one run to the next, so the order of runs inside a
 * test matters. Two fixtures build on it: CliReports turns failure reporting on before the test
 * body, and CliListings writes records in process through VaultService, which the program then
 * reads from the same data file. Many expectations compare whole texts, so a change of wording,
 * key order or indentation in the program has to be made here too.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run_fixture.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The built program's subcommand runs: output forms, the failure report, exit
// statuses and the recovery warning.
namespace {

namespace fs = std::filesystem;
using vorlinth_cli::testing::CliRun;

// A folder that does not exist makes fs::is_empty throw, so a home folder that vanished fails the
// test instead of passing as empty.
bool is_empty_folder(const fs::path& folder) {
    return fs::is_empty(folder);
}

TEST_F(CliRun, HelpTouchesNothingUnderHome) {
    // With the data folder gone, whatever lies under home afterwards was made by the runs
    // themselves.
    fs::remove_all(home / "data");
    // The first element spells out its type so that the list's element type can be deduced; the
    // braced ones after it are converted to it.
    for (const auto& args : {std::vector<std::string>{"--help"}, {"vaults", "--help"}}) {
        const auto result = run(args, false);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
    }
    // Checked once after both runs, so it covers the program's own help and a subcommand's help
    // together.
    EXPECT_TRUE(is_empty_folder(home.path()));
}

TEST_F(CliRun, RejectedCommandLinesExitTwoOnStandardError) {
    const auto unknown = run({"frobnicate"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("frobnicate"), std::string::npos) << unknown.err;

    // The subcommand is known here but the icon is not: a bad value counts as a rejected command
    // line too, not as a failed operation, which would exit 1.
    const auto value = run({"host-appearance", "web", "--icon", "spaceship", "--color", "green"});
    EXPECT_EQ(value.exit_code, 2);
    EXPECT_EQ(value.out, "");
    // The error has to name accepted icons, with "server" listed ahead of "router".
    EXPECT_NE(value.err.find("server"), std::string::npos) << value.err;
    EXPECT_LT(value.err.find("server"), value.err.find("router")) << value.err;
}

TEST_F(CliRun, JsonVaultListingIsTheSortedEnvelopeWhereverTheFlagStands) {
    // Keys stand in alphabetical order, "format", "vaults", "version", with an indent of two
    // spaces and one newline at the end. An empty list stays on its line as [].
    const std::string expected = "{\n  \"format\": \"vorlinth-cli\",\n  \"vaults\": [],\n  \"version\": 1\n}\n";
    for (const auto& args : {std::vector<std::string>{"--json", "vaults"}, {"vaults", "--json"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }

    // The listing was empty until now; this first change to the data file also brings the vault
    // "Personal" into being, which the next runs list.
    ASSERT_EQ(run({"tag-add", "prod"}).exit_code, 0);
    const auto listed = run({"--json", "vaults"});
    EXPECT_EQ(listed.exit_code, 0);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with". The id differs from run to run, so the text before it and the text after it
    // are checked apart.
    EXPECT_EQ(listed.out.rfind("{\n  \"format\": \"vorlinth-cli\",\n  \"vaults\": [\n    {\n      \"id\": \"", 0), 0u)
        << listed.out;
    EXPECT_NE(listed.out.find("\"name\": \"Personal\"\n    }\n  ],\n  \"version\": 1\n}\n"), std::string::npos)
        << listed.out;
    const auto text = run({"vaults"});
    EXPECT_EQ(text.exit_code, 0);
    // An id of 36 characters, a tab, the 8 letters of "Personal" and a newline: 46 in all.
    // Together with the next check this leaves no room for a header or a second row.
    EXPECT_EQ(text.out.size(), 36u + 1 + 8 + 1) << text.out;
    EXPECT_EQ(text.out.substr(36), "\tPersonal\n");
}

TEST_F(CliRun, ChangesPrintTheirLineAndMissingRecordsExitThree) {
    const auto added = run({"tag-add", "prod"});
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.out.rfind("Added tag prod (", 0), 0u) << added.out;

    // A record that is not there has an exit status of its own, 3, so a script can tell it from
    // other failures.
    const auto missing = run({"host-favorite", "nowhere"});
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Error: host was not found\n");

    // The tag exists since the first run of this test, so adding it again is refused with the
    // general status 1.
    const auto other = run({"tag-add", "prod"});
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_EQ(other.err.rfind("Error: ", 0), 0u);
}

// The restore has replaced the data file whatever the command does next, so
// the warning comes once in the run that restored, before a failure's error
// too, saying where the damaged file lies and what came back from when.
TEST_F(CliRun, RecoveredDataFileWarnsOnceInTheRunThatRestored) {
    // Two changes are made before the backup is looked for. Both add tags, which the warning does
    // not count, hence the four zeros in the expected text.
    ASSERT_EQ(run({"tag-add", "one"}).exit_code, 0);
    ASSERT_EQ(run({"tag-add", "two"}).exit_code, 0);
    const fs::path backup = data_file.string() + ".bak";
    ASSERT_TRUE(fs::exists(backup));
    const std::string warning = "Warning: local metadata was recovered from a validated backup.";
    const std::string restored = "Restored from " + backup.string() + " as saved on ";
    const std::string counts =
        ": 0 host(s), 0 group(s), 0 identity(ies), 0 snippet(s). Changes made after that backup are not in the "
        "data file.\n";

    // An opening brace followed by a bare word is not JSON, so the program has to fall back on the
    // backup.
    test_support::write_file(data_file, "{ damaged");
    // The restore succeeds but the command does not: the exit status is that of the missing host,
    // and the error comes last, after the whole warning.
    const auto failed = run({"host-favorite", "nowhere"});
    EXPECT_EQ(failed.exit_code, 3) << failed.err;
    ASSERT_EQ(failed.err.rfind(warning, 0), 0u) << failed.err;
    EXPECT_NE(failed.err.find("\n" + restored), std::string::npos) << failed.err;
    EXPECT_TRUE(failed.err.ends_with(counts + "Error: host was not found\n")) << failed.err;

    // The run before put a good file back, so it has to be damaged anew for this run to restore
    // something.
    test_support::write_file(data_file, "{ damaged again");
    const auto listed = run({"vaults"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("\tPersonal\n"), std::string::npos);
    ASSERT_EQ(listed.err.rfind(warning, 0), 0u) << listed.err;
    // The warning was found at position 0, so a search from position 1 would find a second copy.
    EXPECT_EQ(listed.err.find(warning, 1), std::string::npos);
    EXPECT_NE(listed.err.find("The damaged file was preserved at " + data_file.string() + ".corrupt-"),
              std::string::npos)
        << listed.err;
    // The position just after the first newline. A search that starts there and also ends there
    // proves that the second line begins with the restored text.
    const auto second_line = listed.err.find('\n') + 1;
    EXPECT_EQ(listed.err.find(restored, second_line), second_line) << listed.err;
    EXPECT_TRUE(listed.err.ends_with(counts)) << listed.err;
    // One line for the warning and one for the restore. The failing run above had the error as a
    // third.
    EXPECT_EQ(std::count(listed.err.begin(), listed.err.end(), '\n'), 2) << listed.err;

    const auto again = run({"vaults"});
    EXPECT_EQ(again.err, "") << "nothing was restored this time";
}

TEST_F(CliRun, EverySpellingOfTheDataFileSavesFromTheFirstChangeOn) {
    // One way to name the data file on the command line, and the place where the file must then
    // turn up.
    struct Form {
        std::string given;  // as typed, from the working folder
        fs::path lands;     // where the file must be, relative to that folder
    };
    const std::vector<Form> forms = {
        {"t.json", "t.json"},
        {"./t.json", "t.json"},
        {"sub/t.json", fs::path("sub") / "t.json"},  // a folder that does not exist yet
        {"", "t.json"},                              // the absolute path
    };
    for (const auto& form : forms) {
        // A new folder for each spelling, so that no file left by the spelling before can make a
        // run succeed.
        const test_support::TempDir folder("vorlinth-cli-cwd");
        cwd = folder.path();
        // The absolute path can only be put together here, since the folder is made anew in each
        // round.
        const std::string given = form.given.empty() ? (folder / form.lands).string() : form.given;
        SCOPED_TRACE(given);
        // A file that does not exist yet, then one that does.
        for (const auto& [name, address] : {std::pair<std::string, std::string>{"a", "10.0.0.1"}, {"b", "10.0.0.2"}}) {
            // The first round has to create the file, and for "sub/t.json" its folder as well; the
            // second has to replace a file that is there. Both must work from the same spelling.
            const auto added = run({"--data-file", given, "host-add", name, address, "-u", "x"}, false);
            EXPECT_EQ(added.exit_code, 0) << added.err;
            EXPECT_EQ(added.out.rfind("Added host " + name + " (", 0), 0u) << added.out;
            EXPECT_EQ(added.err, "");
        }
        // Both names have to be listed: had the second change started from an empty vault, "a"
        // would be missing.
        const auto listed = run({"--data-file", given, "hosts"}, false);
        EXPECT_NE(listed.out.find("\ta\t"), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("\tb\t"), std::string::npos) << listed.out;
        EXPECT_TRUE(fs::is_regular_file(folder / form.lands));
        EXPECT_TRUE(fs::is_regular_file(folder / (form.lands.string() + ".bak")));
    }
}

// A data file its owner made read-only is left as it is: the change is
// refused naming the file, and nothing is written, not even by root.
void expect_read_only_refusal(const test_support::ProcessResult& refused, const fs::path& file) {
    EXPECT_EQ(refused.exit_code, 1) << refused.err;
    EXPECT_EQ(refused.out, "");
    // The whole text is compared, so the path must appear just as it was given to the program.
    EXPECT_EQ(refused.err, "Error: not saved, since the data file is read-only: " + file.string() +
                               "; nothing was written (make it writable to save changes)\n");
}

// The ASSERT ends this helper alone, not the test that calls it, though the failure still counts
// against that test.
void expect_kept_read_only(const fs::path& file, const std::string& bytes) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits: a
    // regular file's 0100444 becomes 0444. A file replaced by a fresh one with the usual write
    // permission would show here.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(test_support::read_file(file), bytes);
}

TEST_F(CliRun, AReadOnlyDataFileIsRefusedAndKept) {
    ASSERT_EQ(run({"host-add", "web", "192.0.2.1", "-u", "ops"}).exit_code, 0);
    ASSERT_EQ(::chmod(data_file.c_str(), 0444), 0);
    // Taken before the refused change, as the text that the file must still hold after it.
    const std::string bytes = test_support::read_file(data_file);
    expect_read_only_refusal(run({"host-add", "rohost", "1.2.3.4", "-u", "x"}), data_file);
    expect_kept_read_only(data_file, bytes);
    // Reading it is as before.
    const auto listed = run({"hosts"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("\tweb\t"), std::string::npos) << listed.out;
}

// The same for an ordinary user, whom the file's mode would not stop from
// replacing it by rename either: the program, run as "nobody", on a data
// file of its own.
TEST_F(CliRun, AReadOnlyDataFileIsRefusedToItsOwnerWhoIsNotRoot) {
    // Root has to step down to another user by way of setpriv. An ordinary user already is the
    // case to be tested and runs the program directly, so a missing setpriv matters to root alone.
    const bool as_root = ::geteuid() == 0;
    const auto setpriv = test_support::find_system_program("setpriv");
    if (as_root && !setpriv) GTEST_SKIP() << "setpriv is not installed: the program cannot be run as another user";
    // The same number stands as text in the setpriv options below; the two have to change
    // together.
    constexpr uid_t kNobody = 65534;
    // Under /tmp itself: the test's own folder is root's alone, and the walk
    // to the data file must pass folders that only their owners write.
    std::string made = "/tmp/vorlinth-ro-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer, and the path may be copied from it only afterwards.
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path top = made;
    // A failed ASSERT returns from the test early; the destructor removes the folder on that way
    // out too. The error_code overload keeps remove_all from throwing out of a destructor on a
    // file system error.
    struct RemovedAtEnd {
        fs::path path;
        ~RemovedAtEnd() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removed{top};
    const fs::path own = top / "home";
    fs::create_directories(own / "data");
    // mkdtemp makes the folder with mode 0700. Without this the other user could not pass through
    // it to reach the home folder inside.
    ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
    if (as_root) {
        // The user needs to own both folders, since the program creates its files in them. The
        // folder above stays with the user who runs the test.
        for (const auto& folder : {own, own / "data"})
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    const fs::path file = own / "data" / "vault.json";
    // The command is built from back to front by inserting at the start: "hosts" first becomes
    // program, --data-file, file, "hosts", and under root setpriv with its options then goes
    // before that. The "--" ends setpriv's own options, so that it does not take --data-file for
    // one of them.
    const auto as_owner = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {VORLINTH_CLI_PROGRAM, "--data-file", file.string()});
        if (as_root)
            args.insert(args.begin(), {setpriv->string(), "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
        test_support::ProcessOptions options = process_options();
        // Home and the data folder of the environment are pointed at folders of this test, since
        // the program's user has to be able to write there.
        options.env["HOME"] = own.string();
        options.env["XDG_DATA_HOME"] = (own / "share").string();
        return test_support::run_process(args, std::chrono::seconds(60), options);
    };
    const auto added = as_owner({"host-add", "web", "192.0.2.1", "-u", "ops"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Were the file someone else's, a refusal could come from ordinary permissions and would prove
    // nothing about the owner's case.
    if (as_root) {
        ASSERT_EQ(info.st_uid, kNobody) << "the file is its own user's";
    }
    // Done after the successful change, so the only difference between that run and the refused
    // one is the file's mode.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string bytes = test_support::read_file(file);
    expect_read_only_refusal(as_owner({"host-add", "rohost", "1.2.3.4", "-u", "x"}), file);
    expect_kept_read_only(file, bytes);
}

// A damaged data file with no backup to stand in is refused naming the
// file, which is left as it is: the person has to find it to mend it.
TEST_F(CliRun, ADamagedDataFileWithoutABackupIsRefusedNamingTheFile) {
    test_support::write_file(data_file, "{ not json");
    // One command that reads and one that changes: both must stop at loading, before anything is
    // written.
    for (const auto& args : {std::vector<std::string>{"hosts"}, {"host-add", "web", "192.0.2.1", "-u", "ops"}}) {
        SCOPED_TRACE(args[0]);
        const auto refused = run(args);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, "Error: stored data is invalid: " + data_file.string() +
                                   ": key must be a string at line 1 column 3\n");
    }
    EXPECT_EQ(test_support::read_file(data_file), "{ not json");
}

// Two hosts under one id: one "host-remove" would take both. The file is
// refused as invalid by every command and left as it is; once a good backup
// lies beside it, the usual recovery brings that back.
TEST_F(CliRun, ADataFileWithTwoHostsUnderOneIdIsRefusedAndLeftAsItIs) {
    // Works on the same file as the program, but in this process, so the ids are at hand without
    // parsing any output.
    vorlinth_vault_service::VaultService vault(data_file);
    const auto web = vault.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt);
    ASSERT_TRUE(web);
    // Read between the two hosts, so this text holds "web" and not "db". It serves as the good
    // backup at the end.
    const std::string backup = test_support::read_file(data_file);
    const auto db = vault.create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt);
    ASSERT_TRUE(db);
    std::string text = test_support::read_file(data_file);
    // Each place where the id of "db" stands gets the id of "web". Both are 36 characters long, so
    // the rest of the text does not move. The search may go on from the same position because what
    // now stands there is the other id, so the loop comes to an end.
    for (auto at = text.find(db->id.hyphenated()); at != std::string::npos; at = text.find(db->id.hyphenated(), at))
        text.replace(at, 36, web->id.hyphenated());
    test_support::write_file(data_file, text);
    // With a backup beside it the program would recover instead of refusing the file.
    fs::remove(data_file.string() + ".bak");

    const std::string error = "Error: stored domain data is invalid: " + data_file.string() +
                              ": more than one host has the id " + web->id.hyphenated() + "\n";
    for (const auto& args : {std::vector<std::string>{"hosts"}, {"host-remove", web->id.hyphenated()}}) {
        SCOPED_TRACE(args[0]);
        const auto refused = run(args);
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, error);
    }
    // Compared after both commands, the removal included: neither host was taken out.
    EXPECT_EQ(test_support::read_file(data_file), text);

    // From here on recovery is possible, and the same listing that was refused succeeds with a
    // warning.
    test_support::write_file(data_file.string() + ".bak", backup);
    const auto recovered = run({"hosts"});
    EXPECT_EQ(recovered.exit_code, 0) << recovered.err;
    EXPECT_EQ(recovered.err.rfind("Warning: local metadata was recovered from a validated backup.", 0), 0u)
        << recovered.err;
    EXPECT_NE(recovered.out.find("192.0.2.1"), std::string::npos) << recovered.out;
    // "db" was added after the backup's text was read, so the restored file does not know it.
    EXPECT_EQ(recovered.out.find("192.0.2.2"), std::string::npos) << recovered.out;
}

TEST_F(CliRun, ChangeWhileAnotherProgramHoldsTheLockExitsFour) {
    // The absolute path and a bare name from the file's folder meet one lock.
    // Each spelling has a folder and lock of its own, so the two runs that
    // must sit out the program's whole lock wait sit it out side by side.
    struct Spelling {
        test_support::TempDir folder{"vorlinth-cli-cwd"};
        std::string given;
        vorlinth_domain::UniqueFd lock;
    };
    // Declared ahead of the futures, which are therefore destroyed first: a future from std::async
    // waits for its thread, so no thread outlives the folder and lock it refers to.
    Spelling spellings[2];
    // Index 0 takes the absolute path and index 1 the bare name, which only resolves from the
    // file's own folder.
    for (const bool bare : {false, true}) {
        auto& spelling = spellings[bare ? 1 : 0];
        const fs::path file = spelling.folder / "t.json";
        spelling.given = bare ? file.filename().string() : file.string();
        // The data file is made while the lock is still free; afterwards the test itself takes the
        // lock.
        ASSERT_EQ(run_from(spelling.folder.path(), {"--data-file", spelling.given, "tag-add", "one"}, false).exit_code,
                  0)
            << spelling.given;
        const std::string lock_path = file.string() + ".lock";
        // O_CREAT makes this work whether or not the run left a lock file. O_CLOEXEC keeps the
        // descriptor out of the programs started below: a copy in a child would go on holding the
        // lock after the test closed its own.
        spelling.lock = vorlinth_domain::UniqueFd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_TRUE(spelling.lock.valid());
        ASSERT_EQ(::flock(spelling.lock.get(), LOCK_EX), 0);
    }
    struct Locked {
        test_support::ProcessResult result;
        std::chrono::steady_clock::duration waited;
    };
    std::future<Locked> locked[2];
    for (int i = 0; i < 2; ++i) {
        // The async policy forces a thread of its own; a deferred call would not start until
        // get(), and the waits would add up. The reference capture binds to the array element, not
        // to the loop counter, so it stays right as the loop goes on. The folder is passed with
        // each call because the two runs need different ones at the same time.
        locked[i] = std::async(std::launch::async, [this, &spelling = spellings[i]] {
            const auto started = std::chrono::steady_clock::now();
            auto result = run_from(spelling.folder.path(), {"--data-file", spelling.given, "tag-add", "two"}, false);
            return Locked{std::move(result), std::chrono::steady_clock::now() - started};
        });
    }
    for (int i = 0; i < 2; ++i) {
        auto& spelling = spellings[i];
        SCOPED_TRACE(spelling.given);
        // The result has to be fetched before the lock is let go: releasing it earlier would let
        // the waiting run succeed.
        const auto [result, waited] = locked[i].get();
        spelling.lock.reset();
        EXPECT_EQ(result.exit_code, 4);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Error: the vault is being changed by another program; try again\n");
        // The program must have kept trying for at least five seconds before giving up. The
        // measured time also holds its start and end, so there is no upper bound here.
        EXPECT_GE(waited, std::chrono::seconds(5));
        // The same change goes through once the lock is free. It also shows that the refused run
        // saved nothing, since adding a tag that exists exits 1.
        EXPECT_EQ(run_from(spelling.folder.path(), {"--data-file", spelling.given, "tag-add", "two"}, false).exit_code,
                  0);
    }
}

// Runs with failure reporting switched on, and a look into the folder where reports wait.
class CliReports : public CliRun {
protected:
    fs::path queue_dir;

    void SetUp() override {
        // Comes first, since the folders below are derived from what the base fixture sets up.
        CliRun::SetUp();
        queue_dir = data_folder_path("diagnostics-v2/queue");
        vorlinth_diagnostics::TelemetrySettings settings;
        settings.enabled = true;
        settings.automatic = true;
        // A fatal failure in SetUp keeps the test body from running, so no test counts reports
        // with reporting off.
        ASSERT_TRUE(
            vorlinth_diagnostics::save_telemetry_settings(data_folder_path("diagnostics-v2/settings"), settings));
    }

    std::size_t queued() {
        // A queue folder that was never made means no report, not an error.
        if (!fs::exists(queue_dir)) return 0;
        // If counting fails the result is 99, which matches none of the counts expected below, so
        // the error shows up as a wrong number.
        return vorlinth_diagnostics::count_queued_reports(queue_dir, vorlinth_diagnostics::utc_now()).value_or(99);
    }

    std::string queued_text() {
        std::string all;
        // The order of a folder's entries is not specified, so the joined text is fit for
        // searching but not for comparing as a whole. The iterator throws if the folder is
        // missing, so a report must have been queued before.
        for (const auto& entry : fs::directory_iterator(queue_dir))
            if (entry.path().extension() == ".json") all += test_support::read_file(entry.path());
        return all;
    }
};

TEST_F(CliReports, FailedSubcommandQueuesOneReportOfItsFamily) {
    // A command that succeeds queues nothing, so the counts after it start from zero.
    ASSERT_EQ(run({"vaults"}).exit_code, 0);
    EXPECT_EQ(queued(), 0u);

    EXPECT_EQ(run({"host-favorite", "nowhere"}).exit_code, 3);
    EXPECT_EQ(queued(), 1u);
    EXPECT_NE(queued_text().find("VLTH_CLI_OPERATION_FAILED"), std::string::npos) << queued_text();

    // This command fails as well, yet the count stays at 1: a failure of "diagnostics" does not
    // queue a report.
    const auto diagnostics = run({"diagnostics", "configure"});
    EXPECT_EQ(diagnostics.exit_code, 1);
    EXPECT_EQ(queued(), 1u);

    // The host does not exist, so this fails like the first command, but its report carries the
    // code for SFTP instead of the general one.
    const auto sftp = run({"sftp", "web", "list"});
    EXPECT_EQ(sftp.exit_code, 3);
    EXPECT_EQ(queued(), 2u);
    EXPECT_NE(queued_text().find("VLTH_SFTP_OPERATION_FAILED"), std::string::npos);
}

TEST_F(CliRun, LogEventsFollowDebugAndTheEnvironmentFilter) {
    const std::string event = "debug data file " + data_file.string() + "\n";
    // No change has been made in this home, so the listing is empty, and whatever the later runs
    // print comes from logging.
    const auto plain = run({"vaults"});
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(plain.err, "");
    const auto debug = run({"--debug", "vaults"});
    EXPECT_EQ(debug.err, event);
    EXPECT_EQ(debug.out, "");
    // The variable can turn the event on without the flag, and on the next line turn it off in
    // spite of the flag: a level it can read wins over "--debug".
    EXPECT_EQ(run({"vaults"}, true, {{"SPDLOG_LEVEL", "debug"}}).err, event);
    EXPECT_EQ(run({"--debug", "vaults"}, true, {{"SPDLOG_LEVEL", "off"}}).err, "");
    // Directives it cannot read leave the level that "--debug" chose.
    EXPECT_EQ(run({"--debug", "vaults"}, true, {{"SPDLOG_LEVEL", "loud"}, {"NO_COLOR", "1"}}).err, event);
}

// A script pipes a listing into a JSON reader whatever the log level: the
// log lines stay off standard output.
TEST_F(CliRun, DebugEventsLeaveAJsonListingWhole) {
    ASSERT_EQ(run({"group-add", "web"}).exit_code, 0);
    const auto result = run({"--debug", "--json", "groups"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // With exceptions off, text that is not JSON gives a discarded value instead of throwing, so
    // the next check can print what came out. One log line mixed into the output would be enough
    // for that.
    const auto parsed = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << result.out;
    ASSERT_TRUE(parsed.contains("groups")) << result.out;
    ASSERT_EQ(parsed["groups"].size(), 1u) << result.out;
    EXPECT_EQ(parsed["groups"][0]["name"], "web");
    // Shows that the event was written in this run; otherwise a clean listing would say nothing
    // about where log lines go.
    EXPECT_NE(result.err.find("debug data file " + data_file.string() + "\n"), std::string::npos) << result.err;
}

TEST_F(CliRun, OutputThatCannotBeWrittenIsAFailure) {
    // /dev/full accepts being opened but fails writes as if the disk were full. The two arguments
    // after the script become "$0" and "$1", so the paths need no escaping inside it, and exec
    // puts the program in the shell's place, so its exit status is the one seen here.
    const auto result = test_support::run_process(
        {"/bin/sh", "-c", std::string("exec \"$0\" --data-file \"$1\" vaults --json > /dev/full"), VORLINTH_CLI_PROGRAM,
         data_file.string()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("Error: cannot write to standard output: ", 0), 0u) << result.err;
}

// Listings of a data file prepared through the vault service: a group with a
// user name, port and tag, a favourite host inheriting them, a plain host.
class CliListings : public CliRun {
protected:
    // Built after the CliRun part of the object, whose data_file it uses, and before SetUp runs.
    vorlinth_vault_service::VaultService vault{data_file};
    std::string group_id, inheriting_id, plain_id;

    void prepare() {
        // Made first because the group and the host below refer to the tag by name.
        ASSERT_TRUE(vault.create_tag("prod"));
        auto group = vault.create_group("web", std::nullopt, "deploy", 2222, {"prod"});
        ASSERT_TRUE(group) << group.error().message();
        group_id = group->id.hyphenated();
        // Stored with port 22 and user "root", both unlike the group's 2222 and "deploy", so a
        // listing shows which of the two sets it used.
        auto inheriting = vault.create_host_in_default_vault("alpha", "10.0.0.1", 22, "root", group->id);
        ASSERT_TRUE(inheriting) << inheriting.error().message();
        inheriting_id = inheriting->id.hyphenated();
        // Marks the user name and port as inherited. The host's own values stay stored beside the
        // marks, as the listing of recent connections shows.
        ASSERT_TRUE(vault.move_host(inheriting_id, group->id, {"prod"}, {.username = true, .port = true}));
        ASSERT_TRUE(vault.set_host_favorite(inheriting_id, true));
        auto plain = vault.create_host_in_default_vault("Beta", "beta.example", 2200, "admin", std::nullopt);
        ASSERT_TRUE(plain) << plain.error().message();
        plain_id = plain->id.hyphenated();
    }

    // Uses EXPECT, since an ASSERT returns without a value and cannot stand in a function that
    // returns one. A failed run is therefore reported and its output still compared.
    std::string listed(std::vector<std::string> args) {
        const auto result = run(std::move(args));
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return result.out;
    }
};

TEST_F(CliListings, EmptyDataFileListsNothing) {
    // The one listing whose text form prints a sentence when empty. With --json it gives an empty
    // list like the others.
    EXPECT_EQ(listed({"recents"}), "No successful recent connections\n");
    for (const std::string key : {"groups", "tags", "hosts", "recents"}) {
        if (key != "recents") {
            EXPECT_EQ(listed({key}), "") << key;
        }
        EXPECT_EQ(listed({key, "--json"}),
                  "{\n  \"format\": \"vorlinth-cli\",\n  \"" + key + "\": [],\n  \"version\": 1\n}\n");
    }
}

TEST_F(CliListings, HostsShowTheEffectiveSettingsFavouritesFirst) {
    prepare();
    // "alpha" shows deploy and 2222 from its group, not the root and 22 it was created with;
    // "Beta" has no group and shows its own values.
    EXPECT_EQ(listed({"hosts"}), inheriting_id + "\talpha\tfavorite\tdeploy@10.0.0.1:2222\n" + plain_id +
                                     "\tBeta\t-\tadmin@beta.example:2200\n");
    // The search ignores case: "BETA" finds "Beta".
    EXPECT_EQ(listed({"hosts", "--search", "BETA"}), plain_id + "\tBeta\t-\tadmin@beta.example:2200\n");
    EXPECT_EQ(listed({"--json", "hosts"}),
              "{\n  \"format\": \"vorlinth-cli\",\n  \"hosts\": [\n"
              "    {\n      \"address\": \"10.0.0.1\",\n      \"cloud\": null,\n      \"favorite\": true,\n"
              "      \"group_id\": \"" +
                  group_id + "\",\n      \"id\": \"" + inheriting_id +
                  "\",\n"
                  "      \"name\": \"alpha\",\n      \"port\": 2222,\n      \"tags\": [\n        \"prod\"\n      ],\n"
                  "      \"username\": \"deploy\"\n    },\n"
                  "    {\n      \"address\": \"beta.example\",\n      \"cloud\": null,\n      \"favorite\": false,\n"
                  "      \"group_id\": null,\n      \"id\": \"" +
                  plain_id +
                  "\",\n      \"name\": \"Beta\",\n"
                  "      \"port\": 2200,\n      \"tags\": [],\n      \"username\": \"admin\"\n    }\n"
                  "  ],\n  \"version\": 1\n}\n");
}

TEST_F(CliListings, GroupsAndTagsInBothForms) {
    prepare();
    // A setting the group leaves open reads "inherit" and a missing parent "-". The JSON form
    // below carries fewer settings and uses null for the parent.
    EXPECT_EQ(listed({"groups"}), group_id +
                                      "\tweb\tparent=-\tuser=deploy\tport=2222\ttags=prod\tidentity=inherit"
                                      "\tchain=inherit\tproxy=inherit\tprotocol=inherit\tenvironment=inherit"
                                      "\ttheme=inherit\n");
    EXPECT_EQ(listed({"groups", "--json"}),
              "{\n  \"format\": \"vorlinth-cli\",\n  \"groups\": [\n    {\n      \"id\": \"" + group_id +
                  "\",\n      \"name\": \"web\",\n      \"parent_id\": null,\n      \"port\": 2222,\n"
                  "      \"tags\": [\n        \"prod\"\n      ],\n      \"username\": \"deploy\"\n    }\n"
                  "  ],\n  \"version\": 1\n}\n");
    // The tag was created by name alone, so its id has to be read back from the vault to build the
    // expected rows.
    const auto tags = vault.list_tags();
    ASSERT_TRUE(tags && tags->size() == 1);
    const auto tag_id = tags->front().id.hyphenated();
    EXPECT_EQ(listed({"tags"}), tag_id + "\tprod\n");
    EXPECT_EQ(listed({"tags", "--json"}), "{\n  \"format\": \"vorlinth-cli\",\n  \"tags\": [\n    {\n      \"id\": \"" +
                                              tag_id +
                                              "\",\n      \"name\": \"prod\"\n    }\n  ],\n"
                                              "  \"version\": 1\n}\n");
}

TEST_F(CliListings, RecentsLeaveOutRemovedHostsAndShowStoredSettings) {
    prepare();
    using vorlinth_domain::RecentConnectionProtocol;
    const auto beta = *vorlinth_domain::Uuid::parse(plain_id);
    const auto alpha = *vorlinth_domain::Uuid::parse(inheriting_id);
    // The older connection is recorded first and listed last: 1700000000500 comes before
    // 1700000000000.
    ASSERT_TRUE(vault.record_recent_host(beta, 1700000000000, RecentConnectionProtocol::Mosh));
    ASSERT_TRUE(vault.record_recent_host(alpha, 1700000000500, RecentConnectionProtocol::Ssh));
    // The stored user name and port, not the ones inherited from the group.
    EXPECT_EQ(listed({"recents"}),
              "1700000000500\tSsh\talpha\troot@10.0.0.1:22\n1700000000000\tMosh\tBeta\tadmin@beta.example:2200\n");
    // Removing the host takes its row out of the listing, while the row of the other host stays.
    ASSERT_TRUE(vault.delete_host(inheriting_id));
    EXPECT_EQ(listed({"recents"}), "1700000000000\tMosh\tBeta\tadmin@beta.example:2200\n");
    // Connecting to the same host again replaces its entry: one row remains, with the new time and
    // Telnet in place of Mosh.
    ASSERT_TRUE(vault.record_recent_host(beta, 1700000000900, RecentConnectionProtocol::Telnet));
    EXPECT_EQ(listed({"recents", "--json"}),
              "{\n  \"format\": \"vorlinth-cli\",\n  \"recents\": [\n    {\n      \"host_id\": \"" + plain_id +
                  "\",\n      \"last_connected_at_ms\": 1700000000900,\n      \"name\": \"Beta\",\n"
                  "      \"protocol\": \"Telnet\"\n    }\n  ],\n  \"version\": 1\n}\n");
}

TEST_F(CliListings, IdentitiesAreTextEvenWithJson) {
    EXPECT_EQ(listed({"identities"}), "");
    auto password = vault.create_password_identity("ops", "alice");
    ASSERT_TRUE(password) << password.error().message();
    // No user name and no particular key are given, and the row says so in words: "(host
    // username)" and "(any loaded identity)".
    auto agent =
        vault.create_agent_identity("agent", std::nullopt, vorlinth_domain::SshAgentBackend::Pageant, std::nullopt);
    ASSERT_TRUE(agent) << agent.error().message();
    const auto expected = password->id.hyphenated() + "\tops\tpassword\talice\n" + agent->id.hyphenated() +
                          "\tagent\tagent\t(host username)\tPageant\t(any loaded identity)\n";
    EXPECT_EQ(listed({"identities"}), expected);
    // The flag is accepted but changes nothing for this command, so the same text is expected.
    EXPECT_EQ(listed({"identities", "--json"}), expected);
}

TEST_F(CliListings, GroupTextShowsEachStoredSettingOfASubgroup) {
    prepare();
    auto child = vault.create_group("api", *vorlinth_domain::Uuid::parse(group_id), std::nullopt, std::nullopt, {});
    ASSERT_TRUE(child) << child.error().message();
    // An empty list is not the same as no list: it means no jump hosts and is shown as
    // "chain=direct", while a group without a list shows "chain=inherit".
    child->jump_host_ids = std::vector<vorlinth_domain::Uuid>{};
    child->proxy_mode = vorlinth_domain::GroupProxyMode::Proxy;
    child->proxy =
        vorlinth_domain::ProxyConfig{vorlinth_domain::ProxyKind::Socks5, "proxy.example", 1080, std::nullopt};
    child->default_protocol = vorlinth_domain::HostTerminalProtocol::Mosh;
    // The text shows how many variables there are, not their names or values.
    child->environment = std::vector<vorlinth_domain::EnvironmentVariable>{{"A", "1"}, {"B", "2"}};
    child->terminal_theme = vorlinth_domain::HostTerminalTheme::HighContrast;
    // The changes so far were made to a copy in memory; this stores them for the program to read.
    ASSERT_TRUE(vorlinth_storage::update_group(vault.handle(), *child));
    const auto groups = listed({"groups"});
    // The newline in front pins the match to the start of a row that is not the first, as the
    // parent group is listed before it. Identity, user and port were left unset and read
    // "inherit".
    EXPECT_NE(groups.find("\n" + child->id.hyphenated() + "\tapi\tparent=" + group_id +
                          "\tuser=inherit\tport=inherit\ttags=\tidentity=inherit\tchain=direct"
                          "\tproxy=Socks5@proxy.example:1080\tprotocol=Mosh\tenvironment=2 variable(s)"
                          "\ttheme=HighContrast\n"),
              std::string::npos)
        << groups;
    // What the text form calls "inherit" is null in JSON for port and user name.
    EXPECT_NE(listed({"groups", "--json"})
                  .find("\"parent_id\": \"" + group_id +
                        "\",\n      \"port\": null,\n"
                        "      \"tags\": [],\n      \"username\": null\n"),
              std::string::npos);
}

// An imported name may hold terminal control sequences: text shows them
// escaped, JSON in its own escapes.
TEST_F(CliListings, ControlCharactersInNamesAreShownEscaped) {
    prepare();
    auto text = test_support::read_file(data_file);
    for (const std::string name : {"\"alpha\"", "\"web\"", "\"Personal\""}) {
        // The quotes belong to the search, so a longer string that merely contains the name is not
        // hit.
        const auto at = text.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        // Inserted just after the opening quote. The doubled backslashes put JSON escapes into the
        // file, not raw control bytes, so it stays valid JSON and the program meets the real
        // characters once it has parsed it.
        text.replace(at + 1, 0, "\\u001b]0;owned\\u0007");
    }
    test_support::write_file(data_file, text);
    const auto hosts = listed({"hosts"});
    EXPECT_EQ(hosts.find('\x1b'), std::string::npos) << hosts;
    EXPECT_NE(hosts.find("\t\\u{1b}]0;owned\\u{7}alpha\tfavorite\t"), std::string::npos) << hosts;
    const auto groups = listed({"groups"});
    EXPECT_EQ(groups.find('\x1b'), std::string::npos) << groups;
    EXPECT_NE(groups.find("\t\\u{1b}]0;owned\\u{7}web\tparent=-"), std::string::npos) << groups;
    EXPECT_NE(listed({"vaults"}).find("\t\\u{1b}]0;owned\\u{7}Personal\n"), std::string::npos);
    EXPECT_NE(listed({"hosts", "--json"}).find("\"name\": \"\\u001b]0;owned\\u0007alpha\""), std::string::npos);
}

}  // namespace
