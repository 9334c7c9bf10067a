// The shell's small shared routines.
#include "vorlinth_desktop/shell/shell_utilities.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app_state_fixture.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Trailing slashes are dropped before joining, but a folder of slashes only stays the root. An
// empty folder or "." gives the bare name, and ".//" ends up the same way once its slashes are
// gone. A leading "./" and ".." are kept, not resolved.
TEST(ShellUtilities, JoinRemotePathTable) {
    struct Case {
        const char* folder;
        const char* joined;
    };
    for (const auto& [folder, joined] :
         {Case{"/", "/log.txt"}, Case{"///", "/log.txt"}, Case{"", "log.txt"}, Case{".", "log.txt"},
          Case{".//", "log.txt"}, Case{"/var/log//", "/var/log/log.txt"}, Case{"var/log", "var/log/log.txt"},
          Case{"./var", "./var/log.txt"}, Case{"..", "../log.txt"}}) {
        EXPECT_EQ(join_remote_path(folder, "log.txt"), joined) << '"' << folder << '"';
    }
}

TEST(ShellUtilities, NavHistoryKeepsTheNewest64AndIgnoresAMoveInPlace) {
    NavHistory history;
    history.push("a", "b");
    // Filled by hand so that the next push has something to lose if it wrongly counted as a move.
    history.forward = {"x"};
    history.push("b", "b");
    EXPECT_EQ(history.back, std::vector<std::string>{"a"});
    EXPECT_EQ(history.forward, std::vector<std::string>{"x"}) << "the same place leaves both lists alone";

    // A real move makes the forward list stale, so it is emptied.
    history.push("b", "c");
    EXPECT_TRUE(history.forward.empty());

    NavHistory full;
    // Each push stores the place being left, so 65 pushes offer p0 to p64. One is over the limit
    // of 64 and the oldest, p0, goes.
    for (int i = 0; i < 65; ++i)
        full.push("p" + std::to_string(i), "p" + std::to_string(i + 1));
    ASSERT_EQ(full.back.size(), 64u);
    EXPECT_EQ(full.back.front(), "p1");
    EXPECT_EQ(full.back.back(), "p64");
}

// Local time is UTC here so the texts are fixed.
class ShortTimestamp : public ::testing::Test {
protected:
    // The utc_ member is built before SetUp runs, so TZ is already UTC when tzset() reads it.
    void SetUp() override { ::tzset(); }
    // The time zone is read again at tzset(), once the variable is back.
    void TearDown() override {
        // This must come before tzset(). Left to the member's destructor, the variable would be
        // put back only after TearDown, and later tests would go on in UTC.
        utc_.reset();
        ::tzset();
    }

private:
    // Optional so that TearDown can end it early.
    std::optional<test_support::ScopedEnv> utc_{std::in_place, "TZ", "UTC"};
};

// The calendar year decides, not the age: a date six months back shows only its date because it
// lies in 2025, while the first minute of 2026 still shows day and time. A value whose year does
// not fit the calendar type gives an empty text.
TEST_F(ShortTimestamp, TheCurrentYearShowsDayAndTimeAnEarlierOneOnlyTheDate) {
    const std::int64_t now = 1781785800;        // 2026-06-18 12:30 UTC
    const std::int64_t today = now - 2 * 3600;  // 10:30 the same day
    EXPECT_EQ(format_short_timestamp_at(today, now), "06-18 10:30");
    EXPECT_EQ(format_short_timestamp_at(1766000000, now), "2025-12-17") << "last year";
    EXPECT_EQ(format_short_timestamp_at(1767225600, now), "01-01 00:00") << "the year's first minute";
    EXPECT_EQ(format_short_timestamp_at(INT64_MAX, now), "") << "beyond the calendar";
    // This variant reads the clock itself, so only a non-empty text can be expected.
    EXPECT_FALSE(format_short_timestamp(static_cast<std::int64_t>(std::time(nullptr))).empty());
}

// Both secrets can be set whatever the method is, which lets a test leave a stale one in a field
// that the method does not use.
forms::NewHostForm form_with(forms::LoginMethod method, std::string password, std::string passphrase) {
    forms::NewHostForm form;
    form.login_method = method;
    form.password = std::move(password);
    form.key_passphrase = std::move(passphrase);
    return form;
}

// save_host_form runs the given save step and takes a closed editor as the sign that it succeeded.
// Only then is the secret kept, under the edited host or else the selected one, and only if the
// login method uses a secret that is not empty.
TEST(ShellUtilities, SavingAHostFormKeepsItsSecretOnlyForASavedHost) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    // A reference to the app's own map, so each check below sees its present content.
    auto& kept = app->session_registry.one_use_passwords;
    const Uuid selected = Uuid::new_v4();
    const Uuid edited = Uuid::new_v4();
    const auto closes = [&] { app->host_editor_open = false; };

    app->host_editor_open = true;
    save_host_form(*app, form_with(forms::LoginMethod::Password, "pw", ""), [] {});
    EXPECT_TRUE(kept.empty()) << "the editor stayed open: the save did not complete";

    // The editor closes this time, but neither selected_host nor editing_host is set.
    save_host_form(*app, form_with(forms::LoginMethod::Password, "pw", ""), closes);
    EXPECT_TRUE(kept.empty()) << "no host to keep it for";

    app->selected_host = selected;
    app->host_editor_open = true;
    // The passphrase is filled in but belongs to another login method, so it does not stand in for
    // the empty password.
    save_host_form(*app, form_with(forms::LoginMethod::Password, "", "unused"), closes);
    EXPECT_TRUE(kept.empty()) << "an empty password keeps nothing";
    save_host_form(*app, form_with(forms::LoginMethod::Agent, "stale", "stale"), closes);
    EXPECT_TRUE(kept.empty()) << "the agent needs no secret";

    save_host_form(*app, form_with(forms::LoginMethod::Password, "pw", ""), closes);
    ASSERT_TRUE(kept.contains(selected));
    EXPECT_EQ(kept.at(selected).view(), "pw");

    app->editing_host = edited;
    // The save step clears editing_host, as completing an edit does here, so the id has to be read
    // before the step runs. Read afterwards, the phrase would go to the selected host.
    save_host_form(*app, form_with(forms::LoginMethod::KeyFile, "", "phrase"), [&] {
        app->editing_host.reset();
        closes();
    });
    ASSERT_TRUE(kept.contains(edited)) << "the host that was edited, not the selected one";
    EXPECT_EQ(kept.at(edited).view(), "phrase");
    app->shutdown();
}

TEST(ShellUtilities, TestCredentialsByLoginMethod) {
    // A typed password is ignored when the method is to ask for one; the result is the empty
    // alternative.
    auto form = form_with(forms::LoginMethod::AskPassword, "typed", "");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(test_credentials(form)));

    form.login_method = forms::LoginMethod::KeyFile;
    // Spaces and tabs around the path are trimmed.
    form.key_path = "  /home/me/.ssh/id_ed25519 \t";
    const auto key = test_credentials(form);
    ASSERT_TRUE(std::holds_alternative<TestKeyFile>(key));
    EXPECT_EQ(std::get<TestKeyFile>(key).path, "/home/me/.ssh/id_ed25519");

    // A path of blanks is empty once trimmed, and the login falls back to the password, which is
    // still "typed" from the start of the test.
    form.key_path = "   ";
    const auto no_key = test_credentials(form);
    ASSERT_TRUE(std::holds_alternative<vorlinth_ssh::SecretString>(no_key)) << "a key login without a path";
    EXPECT_EQ(std::get<vorlinth_ssh::SecretString>(no_key).view(), "typed");

    form.login_method = forms::LoginMethod::Password;
    // Unlike the path, a password is not trimmed, since spaces may be part of it.
    form.password = " spaced ";
    EXPECT_EQ(std::get<vorlinth_ssh::SecretString>(test_credentials(form)).view(), " spaced ") << "as typed";
}

TEST(ShellUtilities, LocalFolderAndRename) {
    test_support::TempDir dir{"vorlinth-local-entries"};
    const auto made = create_local_folder(dir.path(), "new");
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, dir.path() / "new");
    EXPECT_TRUE(std::filesystem::is_directory(*made));

    // Failures come back as an empty result, not as an exception. An existing folder counts as a
    // failure even though the wanted folder is there.
    EXPECT_FALSE(create_local_folder(dir.path(), "new").has_value()) << "an existing folder";
    EXPECT_FALSE(create_local_folder(dir.path() / "missing", "child").has_value()) << "no parents made";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

    // The second argument is a bare name: the entry stays in its parent folder and the new full
    // path is returned.
    const auto renamed = rename_local_entry(*made, "old");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(*renamed, dir.path() / "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "old"));
    EXPECT_FALSE(rename_local_entry(dir.path() / "gone", "x").has_value());
}

}  // namespace
}  // namespace vorlinth_desktop
