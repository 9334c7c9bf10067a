// The group, snippet and port-forward rule editors against a data file on
// disk: what each save stores, the refusals that keep a dialog open, and
// the dialogs drawn in the main window.
#include "vorlinth_desktop/library/entity_editors.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::ForwardRuleKind;
using vorlinth_vault_service::VaultService;

// An app on a data file with one host, the frame not running.
class EditorsDataFile {
public:
    // The host is written through its own service before the app is made. Tests that store more
    // behind the app's back call refresh_vault_view() when the app has to see it.
    EditorsDataFile() {
        host = service().create_host_in_default_vault("web", "web.example", 22, "ops", std::nullopt)->id;
        app = testing::make_desktop_app(service());
    }
    // Opens the file anew at each call, so a test that reads through it compares what is on disk
    // and not the app's own vault_view.
    VaultService service() const { return VaultService::open(file()); }
    std::filesystem::path file() const { return dir_ / "vault.json"; }
    // No message and an empty message both read as "" here, so a test that must tell them apart
    // looks at status_message itself.
    std::string toast() const { return app->status_message.value_or(""); }

    vorlinth_domain::Uuid host;
    std::unique_ptr<DesktopApp> app;

private:
    // Declared last, yet built before the constructor's body runs, which is why the body can
    // already call file().
    test_support::TempDir dir_{"vorlinth-entity-editors"};
};

// Gives the first group of that name, or null. The pointer leads into the caller's vector, so the
// list has to be kept in a variable that outlives it; passing a temporary list would leave it
// dangling.
const vorlinth_domain::Group* group_named(const std::vector<vorlinth_domain::Group>& groups, std::string_view name) {
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == name; });
    return it == groups.end() ? nullptr : &*it;
}

// Goes through one editor twice, so the second case also starts from the form the first save
// cleared. A blank user (" ") and an empty port are stored as no value, while " admin " becomes
// "admin" and "+2222" becomes 2222.
TEST(EntityEditorsTest, ANewGroupIsOneSaveWithItsDefaults) {
    EditorsDataFile data;
    struct Case {
        std::string name, user, port;
        std::optional<std::string> stored_user;
        std::optional<std::uint16_t> stored_port;
    };
    for (const Case& c :
         {Case{"plain", " ", "", std::nullopt, std::nullopt}, Case{" db ", " admin ", "+2222", "admin", 2222}}) {
        auto& editor = data.app->editors.group;
        editor.open = true;
        editor.form.group_name = c.name;
        editor.form.group_user = c.user;
        editor.form.group_port = c.port;
        // A refusal returns false and leaves its reason in the status message, so the toast is
        // streamed to make a failed assertion say why.
        ASSERT_TRUE(save_group_editor(*data.app)) << data.toast();
        EXPECT_FALSE(editor.open);
        EXPECT_TRUE(editor.form.group_name.empty() && editor.form.group_user.empty() && editor.form.group_port.empty());
        EXPECT_EQ(data.toast(), "그룹을 저장했습니다");
        // The name is stored trimmed: " db " has to be looked up as "db". The view is read without
        // a refresh here, so this also checks that the save itself brought the app's view up to
        // date.
        const auto* group = group_named(data.app->vault_view.groups, vorlinth_domain::trim_ws(c.name));
        ASSERT_TRUE(group) << c.name;
        EXPECT_EQ(group->username, c.stored_user);
        EXPECT_EQ(group->port, c.stored_port);
    }
}

// A save that fails half way must not leave a group with a name but no user or port, or the retry
// would add a second one. The final count of one group, holding both port and user, is what proves
// it.
TEST(EntityEditorsTest, ARefusedNewGroupLeavesNothingBehindForARetry) {
    EditorsDataFile data;
    auto& editor = data.app->editors.group;
    editor.open = true;
    editor.form.group_name = "db";
    editor.form.group_user = "admin";
    editor.form.group_port = "22";
    // The data file cannot be read for a moment.
    const auto aside = data.file().string() + ".aside";
    // The real file waits under another name while a directory takes its path, so the path exists
    // but cannot be read as a data file.
    std::filesystem::rename(data.file(), aside);
    std::filesystem::create_directory(data.file());
    EXPECT_FALSE(save_group_editor(*data.app));
    EXPECT_TRUE(data.app->status_is_error);
    EXPECT_FALSE(data.toast().empty());
    EXPECT_TRUE(editor.open);
    EXPECT_EQ(editor.form.group_port, "22") << "the texts stay for the retry";
    // The directory has to go before the file can be renamed back onto its path. remove() deletes
    // a directory when it is empty and throws otherwise, so a failed save that had written
    // something inside it would show up here.
    std::filesystem::remove(data.file());
    std::filesystem::rename(aside, data.file());
    ASSERT_TRUE(save_group_editor(*data.app)) << data.toast();
    // Read from disk through a new service, so neither the app's view nor its memory can hide a
    // leftover from the refused attempt.
    const auto groups = *data.service().list_groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].port, 22);
    EXPECT_EQ(groups[0].username, "admin");
}

// The form as filled here carries a name, a user and a port. The parent and the tags have to come
// from the stored group, and a save that wrote the form alone would drop them.
TEST(EntityEditorsTest, EditingAGroupKeepsItsParentAndTags) {
    EditorsDataFile data;
    const auto service = data.service();
    ASSERT_TRUE(service.create_tag("prod"));
    const auto parent = service.create_group("parent", std::nullopt, std::nullopt, std::nullopt, {});
    const auto child = service.create_group("child", parent->id, "ops", 22, {"prod"});
    ASSERT_TRUE(child) << child.error().message();
    // The groups were stored through a separate service, so the app's view has to be loaded again
    // before the editor can work on the child.
    data.app->refresh_vault_view();
    auto& editor = data.app->editors.group;
    editor.open = true;
    editor.editing_group = child->id;
    editor.form.group_name = "renamed";
    // An emptied user clears the stored "ops": the saved username is expected to be no value, not
    // the old one and not an empty string.
    editor.form.group_user = "";
    editor.form.group_port = "2200";
    ASSERT_TRUE(save_group_editor(*data.app)) << data.toast();
    const auto groups = *service.list_groups();
    const auto* saved = group_named(groups, "renamed");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->parent_id, parent->id);
    EXPECT_EQ(saved->tags, child->tags);
    EXPECT_EQ(saved->username, std::nullopt);
    EXPECT_EQ(saved->port, 2200);
    // A save also forgets which group was being edited. If the id stayed, the next group entered
    // as new would be written over this one.
    EXPECT_FALSE(editor.editing_group);
}

// First an edit that must keep the snippet's folder, which the test sets nowhere in the form, then
// an edit of a snippet that was deleted in the meantime, which must be refused without losing the
// typed text.
TEST(EntityEditorsTest, SnippetsKeepTheirFolderAndADeletedOneKeepsTheDialog) {
    EditorsDataFile data;
    const auto service = data.service();
    const auto folder = service.create_snippet_package("ops");
    const auto snippet = service.create_snippet("restart", "", "systemctl restart nginx", folder->id);
    ASSERT_TRUE(snippet);
    data.app->refresh_vault_view();
    auto& editor = data.app->editors.snippet;
    // Starts from a fresh editor state, so the id, the flags and the texts below are the whole
    // input of the save.
    editor = {};
    editor.open = true;
    editor.editing = true;
    editor.snippet_id = snippet->id;
    editor.form.snippet_name = " reload ";
    editor.form.snippet_script = "systemctl reload nginx";
    ASSERT_TRUE(save_snippet_editor(*data.app)) << data.toast();
    EXPECT_EQ(data.toast(), "스니펫을 저장했습니다");
    EXPECT_TRUE(editor.form.snippet_name.empty() && editor.form.snippet_script.empty());
    const auto stored = *service.list_snippets();
    ASSERT_EQ(stored.size(), 1u);
    // The folder id was not passed through the form, so it can match only if the save took it over
    // from the stored snippet. The name " reload " is trimmed on the way.
    EXPECT_EQ(stored[0].package_id, folder->id);
    EXPECT_EQ(stored[0].name, "reload");

    // Deleted through the service while the app's view still lists it, as if another program had
    // changed the file. snippet_id is not set again, and no id could match, since this was the one
    // stored snippet.
    ASSERT_TRUE(service.delete_snippet(snippet->id.hyphenated()));
    editor.open = true;
    editor.editing = true;
    editor.form.snippet_name = "gone";
    // Name and script are both filled in, so the refusal comes from the missing snippet and not
    // from a blank field.
    editor.form.snippet_script = "true";
    EXPECT_FALSE(save_snippet_editor(*data.app));
    EXPECT_TRUE(data.app->status_is_error);
    EXPECT_TRUE(editor.open);
    EXPECT_EQ(editor.form.snippet_name, "gone");
}

// The name is the first line, trimmed and cut to 40 characters. Characters are counted, not bytes:
// 30 letters and 14 Hangul syllables keep the letters and the first 10 syllables, which is 40
// characters but 60 bytes in UTF-8. A cut by bytes would fall short or split a syllable.
TEST(EntityEditorsTest, TextSavedAsASnippetIsNamedByItsFirstLine) {
    EditorsDataFile data;
    struct Case {
        std::string text, name;
    };
    const std::string long_line(45, 'x');
    for (const Case& c :
         {Case{"  uptime  \r\nfree -h\n", "uptime"}, Case{long_line + "\nls", std::string(40, 'x')},
          Case{std::string(30, 'a') + "가나다라마바사아자차카타파하", std::string(30, 'a') + "가나다라마바사아자차"}}) {
        // Nothing is stored yet: the call opens the dialog for a new snippet with the name
        // proposed. The script keeps the whole text, including the outer blanks and line ends that
        // the name loses.
        save_text_as_snippet(*data.app, c.text);
        EXPECT_TRUE(data.app->editors.snippet.open);
        EXPECT_FALSE(data.app->editors.snippet.editing);
        EXPECT_EQ(data.app->editors.snippet.form.snippet_name, c.name);
        EXPECT_EQ(data.app->editors.snippet.form.snippet_script, c.text);
    }
}

// Runs refused and accepted rules through one editor, then edits a stored rule to see that a
// permission the form has no field for survives.
TEST(EntityEditorsTest, ForwardRulesCheckTheirPortsAndKeepWhatTheDialogDoesNotShow) {
    EditorsDataFile data;
    auto& editor = data.app->editors.forward;
    bool tried = false;
    // A new rule without a host only marks the attempt.
    editor.open = true;
    editor.form.bind_port = "8080";
    editor.form.target_port = "80";
    EXPECT_FALSE(save_forward_editor(*data.app, tried));
    EXPECT_TRUE(tried);
    // No toast for a missing host: the refusal is told through `tried`, from which the dialog
    // draws its own hint. status_message is checked directly because toast() would also be empty
    // for an empty message.
    EXPECT_FALSE(data.app->status_message);

    struct Case {
        std::string bind, target;
        forms::ForwardKind kind;
        std::optional<std::string_view> refusal;
    };
    // A port has to be a whole number from 1 to 65535, so "80a" is refused, 65536 is one too many,
    // and " +8080 " passes as 8080. A dynamic rule has no target, so its "nonsense" target port is
    // not looked at. No refusal text means the save must succeed.
    for (const Case& c : {Case{"", "80", forms::ForwardKind::Local, "바인드 포트는 1부터 65535 사이여야 합니다"},
                          Case{"0", "80", forms::ForwardKind::Local, "바인드 포트는 1부터 65535 사이여야 합니다"},
                          Case{"80a", "80", forms::ForwardKind::Local, "바인드 포트는 1부터 65535 사이여야 합니다"},
                          Case{"8080", "65536", forms::ForwardKind::Remote, "대상 포트는 1부터 65535 사이여야 합니다"},
                          Case{"8080", "-1", forms::ForwardKind::Local, "대상 포트는 1부터 65535 사이여야 합니다"},
                          Case{"1080", "nonsense", forms::ForwardKind::Dynamic, std::nullopt},
                          Case{" +8080 ", "5432", forms::ForwardKind::Local, std::nullopt}}) {
        SCOPED_TRACE(c.bind + " " + c.target);
        // The fields are set again for each case because an accepted save resets the form and
        // closes the dialog, while a refused one leaves both as they were.
        editor.open = true;
        editor.form.forward_host = data.host;
        editor.form.forward_name = "tunnel " + c.bind;
        editor.form.forward_kind = c.kind;
        editor.form.bind_port = c.bind;
        editor.form.target_port = c.target;
        // Cleared so that the message of an earlier case cannot pass for this one's; three cases
        // in a row expect the same text.
        data.app->status_message.reset();
        EXPECT_EQ(save_forward_editor(*data.app, tried), !c.refusal);
        if (c.refusal) {
            EXPECT_EQ(data.toast(), *c.refusal);
            EXPECT_TRUE(editor.open);
        } else {
            EXPECT_EQ(data.toast(), "규칙을 저장했습니다");
            EXPECT_EQ(editor.form.bind_host, "127.0.0.1") << "the form is back to its defaults";
        }
    }
    const auto service = data.service();
    auto rules = *service.forward_rules_for_host(data.host);
    // Of the seven cases the two without a refusal are stored; a third rule would mean that a
    // refused save had written something.
    ASSERT_EQ(rules.size(), 2u);
    const auto dynamic =
        std::find_if(rules.begin(), rules.end(), [](const auto& r) { return r.kind == ForwardRuleKind::Dynamic; });
    ASSERT_NE(dynamic, rules.end());
    // The form still held a target host and a target port text, but for a dynamic rule both are
    // stored as no value.
    EXPECT_EQ(dynamic->target_host, std::nullopt);
    EXPECT_EQ(dynamic->target_port, std::nullopt);

    // Editing keeps the permission for other addresses.
    auto local =
        *std::find_if(rules.begin(), rules.end(), [](const auto& r) { return r.kind == ForwardRuleKind::Local; });
    EXPECT_EQ(local.bind_port, 8080);
    // Binds the rule to all addresses and, with the last argument, allows that. The argument
    // before it is the start with the session. The change goes past the dialog, so the next save
    // has to take the permission from the stored rule.
    ASSERT_TRUE(service.update_forward_rule(local.id, local.name, local.kind, "0.0.0.0", local.bind_port,
                                            local.target_host, local.target_port, false, true));
    editor.open = true;
    editor.editing = true;
    editor.rule_id = local.id;
    editor.form.forward_host = data.host;
    editor.form.forward_name = "renamed";
    editor.form.bind_host = "0.0.0.0";
    editor.form.bind_port = "9090";
    editor.form.target_port = "5432";
    ASSERT_TRUE(save_forward_editor(*data.app, tried)) << data.toast();
    // Replacing the list invalidates `dynamic`, an iterator into the old one. `local` is a copy of
    // its rule, so its id can still be used for the search.
    rules = *service.forward_rules_for_host(data.host);
    const auto edited = std::find_if(rules.begin(), rules.end(), [&](const auto& r) { return r.id == local.id; });
    ASSERT_NE(edited, rules.end());
    EXPECT_EQ(edited->name, "renamed");
    EXPECT_EQ(edited->bind_port, 9090);
    EXPECT_TRUE(edited->allow_non_loopback);
}

// A new rule belongs to the selected host, else to the first stored one,
// else to none, and then its save asks for a host.
TEST(EntityEditorsTest, ANewRuleTakesTheSelectedHostElseTheFirstElseAsksForOne) {
    EditorsDataFile data;
    const auto other = data.service().create_host_in_default_vault("db", "db.example", 22, "ops", std::nullopt)->id;
    data.app->refresh_vault_view();
    auto& app = *data.app;
    ASSERT_EQ(app.vault_view.hosts.size(), 2u);
    const auto first = app.vault_view.hosts.front().id;
    // The order in which the view lists the two hosts is not assumed: whichever is not in front
    // becomes the selected one, so the first case cannot pass by picking the front host.
    const auto second = first == data.host ? other : data.host;
    auto& editor = app.editors.forward;

    struct Case {
        const char* name;
        std::optional<vorlinth_domain::Uuid> selected;
        bool delete_hosts;
        std::optional<vorlinth_domain::Uuid> expected;
    };
    // The order of the cases matters: the last one deletes both hosts, after which there is no
    // first host for an earlier case to fall back on.
    for (const Case& c : {Case{"the selected host, not the first", second, false, second},
                          Case{"nothing selected: the first stored host", std::nullopt, false, first},
                          Case{"no stored host: none", std::nullopt, true, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        if (c.delete_hosts) {
            // The hosts are deleted through a separate service, so the app still lists them until
            // the refresh; without it the new rule would take a host that is gone.
            ASSERT_TRUE(data.service().delete_host(data.host.hyphenated()));
            ASSERT_TRUE(data.service().delete_host(other.hyphenated()));
            app.refresh_vault_view();
            ASSERT_TRUE(app.vault_view.hosts.empty());
        }
        app.selected_host = c.selected;
        // What a cancelled earlier rule left behind is not carried over.
        editor.form.forward_name = "left over";
        editor.form.bind_port = "1";
        // Left on as well, to show that opening a new rule turns editing off. Otherwise its save
        // would go to the rule edited before.
        editor.editing = true;
        open_new_forward_editor(app);
        EXPECT_TRUE(editor.open);
        EXPECT_FALSE(editor.editing);
        EXPECT_EQ(editor.form.forward_host, c.expected);
        EXPECT_EQ(editor.form.forward_name, "");
        EXPECT_EQ(editor.form.bind_host, "127.0.0.1");
        EXPECT_EQ(editor.form.bind_port, "");
        EXPECT_EQ(editor.form.target_host, "127.0.0.1");
        EXPECT_EQ(editor.form.target_port, "");
        EXPECT_EQ(editor.form.forward_kind, forms::ForwardKind::Local);
        EXPECT_FALSE(editor.form.start_with_session);
    }
    // Saving the hostless rule only marks the attempt, which the dialog
    // shows as "규칙을 붙일 호스트를 고르세요" and which keeps the button off.
    editor.form.forward_name = "db";
    editor.form.bind_port = "15432";
    editor.form.target_port = "5432";
    // Starts as false, so its turning true is the work of the refused save; the checks below then
    // see the form as the dialog does after that attempt.
    bool tried = false;
    EXPECT_FALSE(save_forward_editor(app, tried));
    EXPECT_TRUE(tried);
    EXPECT_TRUE(editor.open);
    const auto checks = forms::forward_checks(editor.form, tried);
    EXPECT_TRUE(checks.host_missing);
    EXPECT_FALSE(checks.save_enabled);
}

// Editing fills the draft from the stored rule; a rule without a target
// shows the default target host and an empty port; a cancelled edit is not
// what the next opening shows, and a new rule after it starts over.
TEST(EntityEditorsTest, EditingFillsTheStoredRuleAndACancelledEditIsForgotten) {
    EditorsDataFile data;
    const auto service = data.service();
    // Stored without refreshing the app, which is enough here because the rule itself is handed to
    // the opening call. The last two arguments are the start with the session and the permission
    // for other addresses.
    const auto socks = *service.create_forward_rule(data.host, "socks", ForwardRuleKind::Dynamic, "127.0.0.2", 1080,
                                                    std::nullopt, std::nullopt, true, false);
    const auto tunnel = *service.create_forward_rule(data.host, "db tunnel", ForwardRuleKind::Remote, "0.0.0.0", 15432,
                                                     "db.internal", 5432, false, false);
    auto& app = *data.app;
    auto& editor = app.editors.forward;

    open_forward_rule_editor(app, socks);
    EXPECT_TRUE(editor.open);
    EXPECT_TRUE(editor.editing);
    EXPECT_TRUE(editor.form.editing) << "the host is shown read-only";
    EXPECT_EQ(editor.rule_id, socks.id);
    EXPECT_EQ(editor.form.forward_host, data.host);
    EXPECT_EQ(editor.form.forward_name, "socks");
    EXPECT_EQ(editor.form.forward_kind, forms::ForwardKind::Dynamic);
    EXPECT_EQ(editor.form.bind_host, "127.0.0.2");
    EXPECT_EQ(editor.form.bind_port, "1080");
    // The stored rule has no target at all. The host field shows the default and the port stays
    // empty, so switching the kind in the dialog begins from a usable host.
    EXPECT_EQ(editor.form.target_host, "127.0.0.1");
    EXPECT_EQ(editor.form.target_port, "");
    EXPECT_TRUE(editor.form.start_with_session);

    // Checked twice, after the first opening and after a cancelled edit, so both openings are held
    // to exactly the same stored values.
    const auto expect_tunnel = [&] {
        EXPECT_EQ(editor.rule_id, tunnel.id);
        EXPECT_EQ(editor.form.forward_name, "db tunnel");
        EXPECT_EQ(editor.form.forward_kind, forms::ForwardKind::Remote);
        EXPECT_EQ(editor.form.bind_host, "0.0.0.0");
        EXPECT_EQ(editor.form.bind_port, "15432");
        EXPECT_EQ(editor.form.target_host, "db.internal");
        EXPECT_EQ(editor.form.target_port, "5432");
        EXPECT_FALSE(editor.form.start_with_session);
    };
    open_forward_rule_editor(app, tunnel);
    expect_tunnel();
    // Edits, then the dialog's cancel (it closes and keeps the texts).
    editor.form.forward_name = "changed";
    editor.form.bind_port = "9";
    editor.form.forward_kind = forms::ForwardKind::Local;
    editor.form.start_with_session = true;
    // Cancelling is imitated by clearing the two flags alone. The changed texts and the rule id
    // stay in the editor, so the next opening has to overwrite them.
    editor.open = false;
    editor.editing = false;
    open_forward_rule_editor(app, tunnel);
    expect_tunnel();

    // Changes a field whose stored value also differs from the default, so a new rule that kept
    // anything of the tunnel's target would be noticed.
    editor.form.target_host = "changed";
    editor.open = false;
    editor.editing = false;
    open_new_forward_editor(app);
    EXPECT_FALSE(editor.form.editing);
    EXPECT_EQ(editor.form.forward_name, "");
    EXPECT_EQ(editor.form.bind_host, "127.0.0.1");
    EXPECT_EQ(editor.form.bind_port, "");
    EXPECT_EQ(editor.form.target_host, "127.0.0.1");
    EXPECT_EQ(editor.form.target_port, "");
    EXPECT_EQ(editor.form.forward_kind, forms::ForwardKind::Local);
}

// The three dialogs in the main window: each opens with its title, a
// cancel keeps its texts, and its save button stores.
TEST(EntityEditorsTest, TheDialogsSaveFromTheWindow) {
    EditorsDataFile data;
    auto platform = testing::headless_app();
    testing::PrefsFolder prefs;
    const auto window = platform->open_window({.title = "VORLINTH - editors", .size = {1280, 800}},
                                              [&](ui_toolkit::Ui& ui) { (void)data.app->update(ui); });
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            platform->step(true);
    };
    // Finds a widget by its label in the last drawn frame and clicks its centre. The frame stepped
    // first makes the list reflect state the test has just set. If labels repeat, the last one
    // drawn is taken. True means that a widget was found and clicked, not that it was enabled or
    // did anything.
    const auto click = [&](std::string_view label) {
        frames(1);
        std::optional<ui_toolkit::Vec2> at;
        for (const auto& n : platform->last_output(window)->access)
            if (n.label == label) at = n.rect.center();
        if (!at) return false;
        // The pointer arrives in a frame of its own, so the widget is already under it when the
        // press and release come.
        platform->input(window)->push(ui_toolkit::PointerMoved{*at});
        frames(1);
        platform->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = *at, .pressed = true});
        platform->input(window)->push(ui_toolkit::PointerButtonEvent{.pos = *at, .pressed = false});
        frames(2);
        return true;
    };
    auto& app = *data.app;
    app.editors.group.open = true;
    app.editors.group.form.group_name = "staging";
    frames(3);
    ASSERT_TRUE(click("취소"));
    EXPECT_FALSE(app.editors.group.open);
    // Cancel closes the dialog but leaves the form alone, and the save after reopening relies on
    // that: the name is not typed again.
    EXPECT_EQ(app.editors.group.form.group_name, "staging");
    app.editors.group.open = true;
    frames(3);
    ASSERT_TRUE(click("그룹 저장"));
    EXPECT_FALSE(app.editors.group.open);
    EXPECT_TRUE(group_named(app.vault_view.groups, "staging"));

    app.editors.snippet.open = true;
    app.editors.snippet.form.snippet_name = "   ";
    app.editors.snippet.form.snippet_script = "uptime";
    frames(3);
    ASSERT_TRUE(click("스니펫 저장"));
    // The click itself reports success even on a disabled button, so the dialog still being open
    // is what shows that nothing was saved.
    EXPECT_TRUE(app.editors.snippet.open) << "a blank name keeps the button off";
    app.editors.snippet.form.snippet_name = "load";
    ASSERT_TRUE(click("스니펫 저장"));
    EXPECT_FALSE(app.editors.snippet.open);
    EXPECT_EQ(app.vault_view.snippets.size(), 1u);

    // The dialog is opened by its flag and not by open_new_forward_editor, so no host is filled in
    // and the first save has to ask for one.
    app.editors.forward.open = true;
    app.editors.forward.form.bind_port = "15432";
    app.editors.forward.form.target_port = "5432";
    frames(3);
    ASSERT_TRUE(click("규칙 저장"));
    EXPECT_TRUE(app.editors.forward.open);
    frames(2);
    bool host_error = false;
    // The hint is looked for among the labels of the last frame, since a missing host gives no
    // toast to compare.
    for (const auto& n : platform->last_output(window)->access)
        host_error |= n.label == "규칙을 붙일 호스트를 고르세요";
    EXPECT_TRUE(host_error) << "the host is asked for in the dialog";
    app.editors.forward.form.forward_host = data.host;
    frames(3);
    // The service's own refusal keeps the dialog with what was typed.
    ASSERT_TRUE(click("규칙 저장"));
    EXPECT_TRUE(app.editors.forward.open);
    // The empty name gets past the dialog's own checks, so this message comes from the service. It
    // is read from the toast list because the frames are running here.
    ASSERT_FALSE(app.toasts().items().empty());
    EXPECT_EQ(app.toasts().items().back().message, "포워딩 이름을 비워 둘 수 없습니다");
    EXPECT_EQ(app.editors.forward.form.bind_port, "15432");
    app.editors.forward.form.forward_name = "db";
    frames(3);
    ASSERT_TRUE(click("규칙 저장"));
    EXPECT_FALSE(app.editors.forward.open);
    EXPECT_EQ(data.service().forward_rules_for_host(data.host)->size(), 1u);

    // The window's draw callback updates the app, so the window is closed before the app is shut
    // down.
    platform->close_window(window);
    data.app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
