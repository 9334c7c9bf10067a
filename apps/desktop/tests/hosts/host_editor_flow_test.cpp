// The host editor and quick connect as a person meets them in the main
// window: closing with and without changes, the save attempts, the
// connection test against sshd, the held Enter of quick connect and the
// key-file picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/toasts/toasts.hpp"
#include "test_support/ports.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_sessions/native_runtime.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;
using vorlinth_vault_service::VaultService;

// The main window with a data file of its own and the editor's dialogs.
class HostEditorFrames {
public:
    // Only platform_ is made in the initializer list; the app is assigned in the body, once dir_
    // exists to hold the vault and known_hosts. The two frames at the end leave an access list
    // that a test can search at once.
    HostEditorFrames() : platform_(testing::headless_app()) {
        app = testing::make_desktop_app(VaultService::open(data_file()));
        app->known_hosts_path = dir_ / "known_hosts";
        // UI time is a counter, not the wall clock: it moves only in frames() and shoot(). However
        // slowly the machine runs, an animation is as far along as the number of frames says.
        platform_->context().set_clock([this] { return clock_; });
        // The callback captures this and reads app through it, so the fixture must stay at one
        // address and the window must close before app is reset.
        window_ = platform_->open_window({.title = "VORLINTH - host editor", .size = {1280, 800}},
                                         [this](ui_toolkit::Ui& ui) {
                                             (void)app->update(ui);
                                             // Read after the update, so the value is the focus as
                                             // the finished frame left it.
                                             // KeepEditingGivesTheFocusBackToTheField compares it
                                             // across the closing question.
                                             focused = ui.focused();
                                         });
        frames(2);
    }
    // The order matters: closing the window ends the callback that dereferences app, shutdown then
    // stops the app's work, and reset destroys it while platform_ is still alive. Left to member
    // order, platform_ would go first, since it is declared after app.
    ~HostEditorFrames() {
        platform_->close_window(window_);
        app->shutdown();
        // Before the window's context: a test still running wakes nothing.
        app.reset();
    }
    // Neither copied nor, as a consequence, moved: the clock and the window callback both hold
    // this.
    HostEditorFrames(const HostEditorFrames&) = delete;
    HostEditorFrames& operator=(const HostEditorFrames&) = delete;

    std::filesystem::path data_file() const { return dir_ / "vault.json"; }
    // Opens the vault file anew on each call. Checks made through it see what was written to disk,
    // not what the app holds in vault_view.
    VaultService service() const { return VaultService::open(data_file()); }
    ui_toolkit::Context& context() { return platform_->context(); }
    ui_toolkit::Application& platform() { return *platform_; }
    ui_toolkit::WindowHandle window() const { return window_; }

    // One frame is 16 ms of UI time and one platform step, so the default of three passes 48 ms.
    // Work on other threads gets no fixed amount of real time from this; wait for it with
    // frames_until.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            clock_ += 0.016;
            platform_->step(true);
        }
    }
    // Sends one half of a key press and draws two frames, so its effect can be checked on return.
    // A held key is a series of calls with both pressed and repeat set.
    void key(Key key, bool pressed, bool repeat = false) {
        platform_->input(window_)->push(ui_toolkit::KeyEvent{key, {}, pressed, repeat});
        frames(2);
    }
    void tap(Key pressed_key) {
        key(pressed_key, true);
        key(pressed_key, false);
    }
    void type(std::string text) {
        platform_->input(window_)->push(ui_toolkit::TextEvent{std::move(text)});
        frames(2);
    }
    // Gives the first exact match or null. The pointer leads into the output of the last frame, so
    // look the node up again after any further step instead of keeping it.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    // The last widget of the name: a dialog draws after the page behind it,
    // whose widgets may share its names.
    const ui_toolkit::AccessNode* last_node(std::string_view label) const {
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.label == label) found = &n;
        // A missing label is recorded here with its name, which tells more than the null that
        // follows.
        EXPECT_TRUE(found) << label;
        return found;
    }
    // For labels whose tail varies, such as a test status that ends in a measured time.
    const ui_toolkit::AccessNode* node_starting(std::string_view start) const {
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.label.starts_with(start)) return &n;
        return nullptr;
    }
    // The first text field below the caption `label`.
    const ui_toolkit::AccessNode* field_below(std::string_view label) const {
        // The caption is itself found by its label; without it there is no position to search from
        // and the result is null.
        const auto* caption = node(label);
        if (!caption) return nullptr;
        const ui_toolkit::AccessNode* best = nullptr;
        // Takes the topmost text field that starts at or under the caption's lower edge, with one
        // unit of slack. With the caption ending at 100 and fields starting at 60, 99 and 140, the
        // one at 99 wins. Horizontal position is not looked at, and of two fields at the same
        // height the first in the access list is kept.
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.role == ui_toolkit::AccessRole::TextField && n.rect.min.y >= caption->rect.max.y - 1 &&
                (!best || n.rect.min.y < best->rect.min.y))
                best = &n;
        return best;
    }
    const ui_toolkit::AccessNode* field_placeholder(std::string_view placeholder) const {
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.role == ui_toolkit::AccessRole::TextField && n.placeholder == placeholder) return &n;
        return nullptr;
    }
    // The frame before the lookup draws changes the test has just made to the form directly. True
    // means only that a node of the name was there to click: a disabled button also gives true,
    // which the slow-key test relies on.
    bool click(std::string_view label) {
        frames(1);
        return click_node(node(label));
    }
    bool click_node(const ui_toolkit::AccessNode* n) {
        if (!n) return false;
        // The centre is copied first because the frames below replace the output that n points
        // into.
        const auto at = n->rect.center();
        platform_->input(window_)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        // The pointer has had a frame of its own to arrive, so the widget under it is known by the
        // time of the press. Press and release then reach the same frame. With the frame in
        // click(), one click by label costs four frames.
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        platform_->input(window_)->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
        frames(2);
        return true;
    }
    // A new host's form for `user` at 127.0.0.1:`port`, asking for the
    // password, with "연결 테스트" pressed.
    bool test_new_host_at(std::uint16_t port, const std::string& user) {
        // The fields are written straight into the form instead of being typed, and the frames
        // then draw them before the button is looked up. The result is that of the click, not of
        // the connection test.
        open_new_host_editor(*app);
        auto& form = app->host_editor.form;
        form.address = "127.0.0.1";
        form.port = std::to_string(port);
        form.username = user;
        form.login_method = forms::LoginMethod::AskPassword;
        frames();
        return click("연결 테스트");
    }
    // Frames until `done`, within a generous bound.
    bool frames_until(const std::function<bool()>& done) {
        // Steps a frame before each check: the app shows the results of background work while
        // frames are drawn, so waiting without stepping would never see them.
        return testing::wait_until([&] {
            frames(1);
            return done();
        });
    }
    // Joins every toast on show and ends with their number: "a" and "b" give "a | b | 2", and no
    // toasts give "0". Searching the result therefore covers all of them, not just the newest.
    std::string last_toast() {
        std::string all;
        for (const auto& toast : app->toasts().items())
            all += toast.message + " | ";
        return all + std::to_string(app->toasts().items().size());
    }
    // After the dialogs' fade-in.
    void shoot(const std::string& name) {
        // Half a second of UI time passes in one jump, so a fade is over without drawing some
        // thirty frames for it.
        clock_ += 0.5;
        frames(2);
        testing::keep_screenshot(*platform_->screenshot(window_, 1), name);
    }

    testing::PrefsFolder prefs;
    // Public so that tests can set form fields and read app state directly. The destructor resets
    // it by hand, before platform_ goes.
    std::unique_ptr<DesktopApp> app;
    std::optional<ui_toolkit::Id> focused;

private:
    // Declared before platform_, so the folder is removed after the platform is gone; the app that
    // uses the files in it has been destroyed by then too.
    test_support::TempDir dir_{"vorlinth-host-editor"};
    double clock_ = 0;
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

constexpr std::string_view kUnsavedTitle = "저장하지 않은 변경 사항이 있습니다.";

// "저장 후 접속" opens the saved host (on loopback, a port nothing serves).
bool host_editor_opened_session(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    // Looks only for a session that belongs to the host, whatever its state. A connection refused
    // by the dead port still counts as opened.
    return std::ranges::any_of(app.session_registry.sessions, [&](const auto& s) { return s.host_id == host; });
}

// Both ways into the editor go through the same three closings: untouched, changed and changed
// back, and changed. The last is answered first with Escape and then with discarding.
TEST(HostEditorFlowTest, CancelClosesAnUntouchedFormAndAsksAboutAChangedOne) {
    HostEditorFrames w;
    struct Case {
        bool quick;
        std::string_view title;
    };
    for (const Case c : {Case{false, "새 호스트"}, Case{true, "빠른 연결"}}) {
        SCOPED_TRACE(c.title);
        const auto open = [&] {
            // The quick connect form starts out filled from its target while the other starts
            // empty. Untouched therefore has to mean equal to the form as opened, not equal to an
            // empty form.
            c.quick ? open_quick_connect(*w.app, "ops@db.example:2222") : open_new_host_editor(*w.app);
            w.frames();
        };
        open();
        ASSERT_TRUE(w.click("취소"));
        EXPECT_FALSE(w.app->host_editor_open);
        EXPECT_FALSE(w.node(kUnsavedTitle));

        // A change undone is no change.
        open();
        // The frame between setting and clearing lets the editor draw the form while it differs. A
        // mark set on the first difference and never taken back would make Cancel ask here.
        w.app->host_editor.form.display_name = "temp";
        w.frames(1);
        w.app->host_editor.form.display_name.clear();
        ASSERT_TRUE(w.click("취소"));
        EXPECT_FALSE(w.app->host_editor_open);

        open();
        // Differs from both starting points, the empty user of a new host and the "ops" of the
        // quick connect target.
        w.app->host_editor.form.username = "root";
        ASSERT_TRUE(w.click("취소"));
        EXPECT_TRUE(w.app->host_editor_open);
        ASSERT_TRUE(w.node(kUnsavedTitle));
        EXPECT_TRUE(w.node(c.title)) << "the question names the dialog it closes";
        EXPECT_TRUE(w.node("저장하지 않고 닫기"));
        w.shoot(c.quick ? "quick-connect-unsaved" : "host-editor-unsaved");
        // Escape keeps editing: the dialog comes back with the change.
        w.tap(Key::Escape);
        EXPECT_FALSE(w.node(kUnsavedTitle));
        EXPECT_EQ(w.app->host_editor.form.username, "root");
        ASSERT_TRUE(w.click("취소"));
        ASSERT_TRUE(w.click("저장하지 않고 닫기"));
        EXPECT_FALSE(w.app->host_editor_open);
        // Discarding empties the form as well as closing it, so neither "root" nor the target's
        // "ops" is left for the next opening.
        EXPECT_TRUE(w.app->host_editor.form.username.empty());
    }
    EXPECT_TRUE(w.app->vault_view.hosts.empty());
}

TEST(HostEditorFlowTest, KeepEditingGivesTheFocusBackToTheField) {
    HostEditorFrames w;
    open_new_host_editor(*w.app);
    w.frames();
    ASSERT_TRUE(w.click_node(w.field_below("표시 이름")));
    w.type("web");
    // The id is taken after the typing, and the next checks show that the text arrived. It is thus
    // surely the id of the display name's field and not of some other widget.
    const auto field = w.focused;
    ASSERT_TRUE(field.has_value());
    ASSERT_EQ(w.app->host_editor.form.display_name, "web");
    w.tap(Key::Escape);
    if (!w.node(kUnsavedTitle)) w.tap(Key::Escape);  // the first may only leave the field
    ASSERT_TRUE(w.node(kUnsavedTitle));
    ASSERT_TRUE(w.click("계속 편집"));
    // The focus is compared only after a few more frames, because the question has to be gone and
    // the dialog drawn again before the field can hold it.
    w.frames(4);
    EXPECT_FALSE(w.node(kUnsavedTitle));
    EXPECT_EQ(w.focused, field);
}

TEST(HostEditorFlowTest, ASaveWithAProblemShowsTheTabThatHoldsIt) {
    HostEditorFrames w;
    struct Case {
        std::string address;
        std::string user;
        std::string tmux;
        std::uint8_t tab;
    };
    // One problem per case, each on another page: no address is page 0, no user page 1, and a tmux
    // name with a space page 2. The start on page 3 matches none of them, so each case has to see
    // the page change.
    for (const Case& c : {Case{"", "ops", "", 0}, Case{"db.example", "", "", 1}, Case{"db.example", "ops", "a b", 2}}) {
        SCOPED_TRACE(c.tab);
        open_new_host_editor(*w.app);
        auto& form = w.app->host_editor.form;
        form.address = c.address;
        form.username = c.user;
        // On only in the third case. Otherwise the empty session name of the first two might count
        // as a problem of its own and blur which page the save should pick.
        form.use_tmux = !c.tmux.empty();
        form.tmux_session = c.tmux;
        // Start on another tab than the one with the problem.
        forms::set_host_editor_page(w.context(), 3);
        w.frames();
        ASSERT_TRUE(w.click("저장"));
        EXPECT_EQ(forms::host_editor_page(w.context()), c.tab);
        EXPECT_TRUE(w.app->host_editor_open);
        // Holds when no such button is drawn at all as well as when it is drawn but off.
        EXPECT_FALSE(w.node_starting("연결 테스트") && w.node("연결 테스트")->enabled)
            << "the test needs a form without problems";
        ASSERT_TRUE(w.click("취소"));
        // Whether this form counts as changed is not what the test is about, so the question is
        // answered only if it comes. Either way the editor is closed before the next case opens
        // it.
        if (w.node(kUnsavedTitle)) {
            ASSERT_TRUE(w.click("저장하지 않고 닫기"));
        }
    }
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());
}

TEST(HostEditorFlowTest, SaveStoresTheHostAndAReopenedEditorStartsClean) {
    HostEditorFrames w;
    open_new_host_editor(*w.app);
    auto& form = w.app->host_editor.form;
    form.address = "127.0.0.1";
    // The values are written untidily on purpose of the checks below: "+9" is stored as 9, "
    // Database " loses its outer spaces, and "prod, , db" becomes the two tags prod and db with
    // the blank one dropped.
    form.port = "+9";
    form.username = "ops";
    form.display_name = " Database ";
    form.tags = "prod, , db";
    form.login_method = forms::LoginMethod::AskPassword;
    // Colour and icon are plain indexes in the form and enum values in the stored host; the checks
    // below tie 4 to Rose and 3 to Database.
    form.appearance_color = 4;
    form.appearance_icon = 3;
    form.proxy_enabled = true;
    form.proxy_kind = forms::ProxyKind::Http;
    form.proxy_address = "proxy.example";
    form.proxy_port = "3128";
    // Moves the new-host form off its first page, so that finding page 0 after the save shows a
    // reset and not merely the start value.
    forms::set_host_editor_page(w.context(), 2);
    w.frames();
    ASSERT_TRUE(w.click("저장"));
    EXPECT_FALSE(w.app->host_editor_open) << w.last_toast();
    const auto hosts = *w.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].name, "Database");
    EXPECT_EQ(hosts[0].port, 9);
    EXPECT_EQ(hosts[0].tags, (std::vector<std::string>{"prod", "db"}));
    EXPECT_TRUE(hosts[0].authentication.is<vorlinth_domain::HostAuthentication::AskPassword>());
    EXPECT_EQ(hosts[0].appearance.color, vorlinth_domain::HostColor::Rose);
    EXPECT_EQ(hosts[0].appearance.icon, vorlinth_domain::HostIcon::Database);
    ASSERT_TRUE(hosts[0].proxy);
    EXPECT_EQ(hosts[0].proxy->kind, vorlinth_domain::ProxyKind::HttpConnect);
    EXPECT_EQ(hosts[0].proxy->port, 3128);
    // The host just made becomes the selected one even though nothing connects to it.
    EXPECT_EQ(w.app->selected_host, hosts[0].id);
    EXPECT_FALSE(host_editor_opened_session(*w.app, hosts[0].id)) << "only save-and-connect connects";

    // Editing changes that host, and its new-host tab memory is gone.
    EXPECT_EQ(forms::host_editor_page(w.context()), 0);
    // From here the same host is edited: the page is now remembered under its id, apart from the
    // page of the new-host form, which is asked for without an id.
    load_host_into_editor(*w.app, hosts[0].id);
    w.frames();
    EXPECT_TRUE(w.node("호스트 편집"));
    EXPECT_EQ(w.app->host_editor.form.proxy_address, "proxy.example") << "the editor shows what is stored";
    EXPECT_EQ(forms::host_editor_page(w.context(), hosts[0].id), 0) << "a host's own page, first at first";
    w.app->host_editor.form.username = "admin";
    // Only the switch is turned off; the proxy's address stays in the form. The stored host must
    // still come out without a proxy.
    w.app->host_editor.form.proxy_enabled = false;
    forms::set_host_editor_page(w.context(), 2, hosts[0].id);
    w.frames();
    ASSERT_TRUE(w.click("저장 후 접속"));
    EXPECT_EQ(forms::host_editor_page(w.context(), hosts[0].id), 2) << "an edited host keeps its page";
    EXPECT_EQ(forms::host_editor_page(w.context()), 0);
    const auto edited = *w.service().search_hosts(std::nullopt);
    // Still one host: the edit was written over the stored one and did not add a second. Tags and
    // appearance, which the edit left alone, have to survive it.
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].username, "admin");
    EXPECT_EQ(edited[0].tags, hosts[0].tags);
    EXPECT_EQ(edited[0].appearance, hosts[0].appearance);
    EXPECT_FALSE(edited[0].proxy);
    EXPECT_TRUE(host_editor_opened_session(*w.app, hosts[0].id));
    EXPECT_EQ(w.app->selected_host, hosts[0].id);
}

// The running test is held by a shared handle, so the test can tell the same run from a new one by
// comparing handles.
TEST(HostEditorFlowTest, ASecondClickWhileATestRunsStartsNoOther) {
    HostEditorFrames w;
    // Takes connections and never says a word: a test against it runs on.
    const auto silent = test_support::listen_loopback();
    ASSERT_GE(silent.fd, 0);
    open_new_host_editor(*w.app);
    auto& form = w.app->host_editor.form;
    form.address = "127.0.0.1";
    form.port = std::to_string(silent.port);
    form.username = "ops";
    w.frames();
    ASSERT_TRUE(w.click("연결 테스트"));
    // No host id is the key for the new-host form's test. Keeping this copy of the handle also
    // lets the end of the task be awaited after Cancel has made the editor forget it.
    const auto first = host_connection_test(w.context(), std::nullopt);
    ASSERT_TRUE(first);
    // The result stays empty until the task has finished, so an empty one means that it is still
    // running.
    EXPECT_FALSE(first->get()) << "the silent server keeps it running";
    EXPECT_TRUE(w.node("확인하는 중…"));
    ASSERT_TRUE(w.click("연결 테스트"));
    EXPECT_EQ(host_connection_test(w.context(), std::nullopt), first);
    // Cancel forgets it; the task goes on without being shown.
    ASSERT_TRUE(w.click("취소"));
    EXPECT_FALSE(host_connection_test(w.context(), std::nullopt));
    // The server goes away, and the forgotten test ends before the app does
    // (a task still waiting on the server when the runtime stops would be
    // left behind).
    ::close(silent.fd);
    EXPECT_TRUE(testing::wait_until([&] { return first->get().has_value(); }));
}

// The look-alikes of a refused new host are confirmed for the name,
// address, port and user they were found for: a change asks again.
TEST(HostEditorFlowTest, ALookAlikeIsConfirmedForTheValuesItWasFoundFor) {
    HostEditorFrames w;
    // Shares address and port with the form below and differs in user, which is enough to be
    // reported as a look-alike.
    ASSERT_TRUE(w.service().create_host_in_default_vault("core", "127.0.0.1", 42022, "alice", std::nullopt));
    // The host was created through a separate service, behind the app's back; the refresh brings
    // it into the app's own view.
    w.app->refresh_vault_view();
    open_new_host_editor(*w.app);
    auto& form = w.app->host_editor.form;
    form.address = "127.0.0.1";
    form.port = "42022";
    form.username = "bob";
    form.login_method = forms::LoginMethod::AskPassword;
    w.frames();
    ASSERT_TRUE(w.click("저장"));
    ASSERT_TRUE(w.app->host_editor_open);
    ASSERT_TRUE(w.app->host_editor.duplicates);
    EXPECT_TRUE(w.node("core \u2014 alice@127.0.0.1:42022 \u00b7 같은 주소와 포트"));
    ASSERT_TRUE(w.click("그래도 새 호스트로 만들기"));
    // Confirming only marks the found look-alikes. Nothing is saved until the save button is
    // pressed again.
    EXPECT_TRUE(w.app->host_editor.duplicates->confirmed);

    // The confirmation given for bob must not carry over to carol. The changed user drops the
    // whole finding, so the next save is refused and the vault still holds one host.
    form.username = "carol";
    w.frames();
    EXPECT_FALSE(w.app->host_editor.duplicates) << "another user is reviewed afresh";
    ASSERT_TRUE(w.click("저장"));
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_EQ(w.service().search_hosts(std::nullopt)->size(), 1u);
    ASSERT_TRUE(w.click("그래도 새 호스트로 만들기"));
    ASSERT_TRUE(w.click("저장"));
    EXPECT_FALSE(w.app->host_editor_open) << w.last_toast();
    // The two are alice's original host and carol's; bob's was confirmed but never saved.
    EXPECT_EQ(w.service().search_hosts(std::nullopt)->size(), 2u);
}

// The red toast of a save refused for review speaks of the form: two
// refusals leave one, and the host made after all takes it away (errors
// never expire, so it stayed on screen beside "호스트를 저장했습니다").
TEST(HostEditorFlowTest, ARefusalsToastGoesOnceTheHostIsMadeAfterAll) {
    HostEditorFrames w;
    ASSERT_TRUE(w.service().create_host_in_default_vault("core", "127.0.0.1", 42022, "alice", std::nullopt));
    w.app->refresh_vault_view();
    // Counts error toasts that begin with the refusal's text. Other toasts, among them the one for
    // a successful save, do not disturb the count.
    const auto refusals = [&] {
        return std::ranges::count_if(w.app->toasts().items(), [](const kestrune_ui_kit::Toast& toast) {
            return toast.level == kestrune_ui_kit::ToastLevel::Error && toast.message.find("중복일 수 있는") == 0;
        });
    };
    // The cancelled round stores nothing, so the second round meets the same single look-alike.
    // After both, the vault holds two hosts: the original and bob's.
    for (const bool cancel_first : {true, false}) {
        SCOPED_TRACE(cancel_first ? "closed without saving" : "saved after the review");
        open_new_host_editor(*w.app);
        auto& form = w.app->host_editor.form;
        form.address = "127.0.0.1";
        form.port = "42022";
        form.username = cancel_first ? "carol" : "bob";
        form.login_method = forms::LoginMethod::AskPassword;
        w.frames();
        ASSERT_TRUE(w.click("저장"));
        // Nothing was confirmed in between, so this save is refused again for the same reason.
        ASSERT_TRUE(w.click("저장"));
        ASSERT_TRUE(w.app->host_editor_open);
        EXPECT_EQ(refusals(), 1) << "a second refusal replaces the first";
        if (cancel_first) {
            // Closes the editor directly, without going through Cancel and the question it may
            // ask.
            close_host_editor(*w.app, w.context());
            w.frames();
        } else {
            ASSERT_TRUE(w.click("그래도 새 호스트로 만들기"));
            ASSERT_TRUE(w.click("저장"));
            ASSERT_FALSE(w.app->host_editor_open) << w.last_toast();
            EXPECT_EQ(testing::last_toast_once_saved(w, *w.app),
                      std::make_pair(std::string("호스트를 저장했습니다"), false));
        }
        EXPECT_EQ(refusals(), 0) << "the editor took its refusal along";
    }
    EXPECT_EQ(w.service().search_hosts(std::nullopt)->size(), 2u);
}

// A saved new host takes its test with it: the next "새 호스트" starts
// without the last form's result.
TEST(HostEditorFlowTest, AFreshNewHostFormShowsNoEarlierTest) {
    // Tests of unsaved hosts are all kept under the same key, no host id. Unless the save clears
    // that entry, the next new-host form would find the old run there.
    HostEditorFrames w;
    const auto silent = test_support::listen_loopback();
    ASSERT_GE(silent.fd, 0);
    ASSERT_TRUE(w.test_new_host_at(silent.port, "ops"));
    const auto test = host_connection_test(w.context(), std::nullopt);
    ASSERT_TRUE(test);
    EXPECT_TRUE(w.node("확인하는 중…"));
    // The connection test is still waiting on the silent server here; saving neither waits for it
    // nor is held up by it.
    ASSERT_TRUE(w.click("저장"));
    ASSERT_FALSE(w.app->host_editor_open) << w.last_toast();
    open_new_host_editor(*w.app);
    w.frames();
    EXPECT_FALSE(host_connection_test(w.context(), std::nullopt));
    EXPECT_FALSE(w.node("확인하는 중…")) << "the saved host's test is not the fresh form's";
    ::close(silent.fd);
    // The editor has dropped the run, but the handle kept above still shows when it ends. Waiting
    // for that, after the listener is closed, keeps the task from outliving the app.
    EXPECT_TRUE(testing::wait_until([&] { return test->get().has_value(); }));
}

// The pages differ in height; the dialog hangs from a fixed top, so the
// tab strip never moves under the pointer.
TEST(HostEditorFlowTest, TheTabStripStaysPutAsThePagesChange) {
    HostEditorFrames w;
    open_new_host_editor(*w.app);
    w.frames();
    // Copies the rectangle, not the node, as the frames that follow replace the output.
    const auto first = w.last_node("일반")->rect;
    // The order jumps between pages, returns to the first and visits one of them twice, so the
    // strip is compared after moves in both directions.
    const std::pair<const char*, std::uint8_t> pages[] = {
        {"터미널", 2}, {"고급", 3}, {"인증 정보", 1}, {"일반", 0}, {"터미널", 2}};
    for (const auto& [tab, page] : pages) {
        ASSERT_TRUE(w.click_node(w.last_node(tab))) << tab;
        w.frames();
        EXPECT_EQ(forms::host_editor_page(w.context()), page) << tab;
        // Both the first tab and the clicked one are measured against the first tab's original
        // top, with half a unit of slack for rounding. A strip that moved, or a tab that shifted
        // within it, fails.
        EXPECT_NEAR(w.last_node("일반")->rect.min.y, first.min.y, 0.5f) << tab;
        EXPECT_NEAR(w.last_node(tab)->rect.min.y, first.min.y, 0.5f) << tab;
    }
}

TEST(HostEditorFlowTest, AnUnknownServerKeyIsShownAndNotRecorded) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    HostEditorFrames w;
    // The file has a line for some other host. The server is therefore unknown, yet the file has
    // contents that an unwanted write would change.
    const std::string before = "other.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOzv\n";
    std::ofstream(w.app->known_hosts_path) << before;
    ASSERT_TRUE(w.test_new_host_at(sshd.port(), sshd.user()));
    const std::string expected = "처음 연결하는 서버입니다 · " + sshd.host_key_fingerprint();
    EXPECT_TRUE(testing::wait_until([&] {
        w.frames(1);
        return w.node(expected) != nullptr;
    }));
    w.shoot("host-editor-first-connection");
    std::ifstream in(w.app->known_hosts_path);
    // The whole text is compared, so an added, lost or rewritten line fails, not only an entry for
    // this server.
    std::stringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), before);
}

// A test's status longer than the room beside its button ends in "…":
// pointing at it shows it whole, its time with it.
TEST(HostEditorFlowTest, ACutTestStatusShowsItselfWholeWhilePointedAt) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    HostEditorFrames w;
    // known_hosts writes a host on a port other than 22 as [host]:port. With the server's key
    // already recorded, the test gets past the first-connection notice and reaches the answer
    // checked below.
    std::ofstream(w.app->known_hosts_path) << "[127.0.0.1]:" << sshd.port() << " " << sshd.host_public_key() << "\n";
    ASSERT_TRUE(w.test_new_host_at(sshd.port(), sshd.user()));
    // Ends just before the measured time, which differs from run to run.
    const std::string head = "서버가 응답했습니다(인증은 확인하지 못함) · ";
    ASSERT_TRUE(w.frames_until([&] { return w.node_starting(head) != nullptr; })) << w.last_toast();
    w.frames();
    bool cut = false;
    // Looks at the labels as painted, where an elided one is marked. Without this proof that the
    // status is really cut, the empty list from check_labels below would say nothing about a cut
    // status.
    for (const auto& label : ui_toolkit::testing::painted_labels(*w.platform().last_output(w.window())))
        cut |= label.elided && label.text.starts_with("서버가");
    ASSERT_TRUE(cut) << "the status is cut at this size";
    const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
    EXPECT_TRUE(check.cut.empty()) << ::testing::PrintToString(check.cut);
    w.shoot("host-editor-test-status-cut");
}

TEST(HostEditorFlowTest, QuickConnectSwallowsTheHeldEnterAndSavesOnTheNextPress) {
    HostEditorFrames w;
    open_quick_connect(*w.app, "ops@127.0.0.1:9");
    w.frames();
    ASSERT_TRUE(w.node("빠른 연결"));
    w.shoot("quick-connect");
    // The Enter that submitted the target repeats while it is held.
    w.key(Key::Enter, true, true);
    w.key(Key::Enter, true, true);
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());
    // The release ends the held press, and only a press after it counts. Other quick connect tests
    // send a lone release first for the same reason.
    w.key(Key::Enter, false);
    w.tap(Key::Enter);
    EXPECT_FALSE(w.app->host_editor_open);
    const auto hosts = *w.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0].address, "127.0.0.1");
    EXPECT_EQ(hosts[0].port, 9);
    EXPECT_EQ(hosts[0].username, "ops");
    EXPECT_EQ(w.app->selected_host, hosts[0].id);
    EXPECT_TRUE(host_editor_opened_session(*w.app, hosts[0].id));
}

// The header's search read as a target: "연결", then "저장 후 접속". The
// text was the target, not a search, so the inventory is whole again and
// the new host's session opens.
TEST(HostEditorFlowTest, AHeaderTargetSavedAndConnectedOpensItsSessionOverTheWholeList) {
    HostEditorFrames w;
    // Has nothing in common with the text typed below. An empty list then shows that the filter
    // took effect, and a list of one that it was lifted.
    ASSERT_TRUE(w.service().create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt));
    w.app->refresh_vault_view();
    w.frames();
    ASSERT_TRUE(w.click_node(w.field_placeholder("호스트 검색")));
    w.type("ops@127.0.0.1:9");
    ASSERT_EQ(w.app->header_search, "ops@127.0.0.1:9");
    // The search runs beside the frames and its result shows a frame after
    // it ends: wait for the list, not for a number of frames.
    EXPECT_TRUE(w.frames_until([&] { return w.app->vault_view.hosts.empty(); }))
        << "the text filters the list while it is typed";
    ASSERT_TRUE(w.click("연결"));
    ASSERT_TRUE(w.node("빠른 연결"));
    EXPECT_TRUE(w.app->header_search.empty()) << "the target left the header";
    EXPECT_TRUE(w.frames_until([&] { return w.app->vault_view.hosts.size() == 1u; }));
    ASSERT_TRUE(w.click("저장 후 접속"));

    EXPECT_FALSE(w.app->host_editor_open);
    const auto hosts = *w.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 2u);
    // Found by address, so the test does not depend on the order in which the vault lists its
    // hosts.
    const auto saved = std::ranges::find(hosts, "127.0.0.1", &vorlinth_domain::Host::address);
    ASSERT_NE(saved, hosts.end());
    // Compared without waiting: the list has to include the new host as soon as the save is done.
    EXPECT_EQ(w.app->vault_view.hosts.size(), 2u) << "both hosts listed";
    EXPECT_EQ(w.app->selected_host, saved->id);
    EXPECT_TRUE(host_editor_opened_session(*w.app, saved->id)) << w.last_toast();
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(w.last_toast().find("연결할 호스트를 고르세요"), std::string::npos);
}

TEST(HostEditorFlowTest, AKeyFileOfNoCredentialIsStoredAsOne) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    HostEditorFrames w;
    open_quick_connect(*w.app, sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port()));
    // Only a path is given, and the vault has no credential for it. Saving has to read the key,
    // store it as a private key identity and link the host to that.
    w.app->host_editor.form.use_key_file(sshd.user_key_path().string());
    w.frames();
    // Releases the Enter that quick connect takes to be still held; the save itself goes through
    // the button.
    w.key(Key::Enter, false);
    ASSERT_TRUE(w.click("저장 후 접속"));
    // The key file is read in the background, so the editor closes some frames after the click and
    // not within it.
    EXPECT_TRUE(w.frames_until([&] { return !w.app->host_editor_open; })) << w.last_toast();
    const auto identities = *w.service().list_identities();
    ASSERT_EQ(identities.size(), 1u);
    const auto* key = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identities[0].kind.value);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->path, sshd.user_key_path().string());
    ASSERT_TRUE(identities[0].key);
    EXPECT_EQ(identities[0].key->algorithm, "ssh-ed25519");
    const auto hosts = *w.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 1u);
    const auto* stored = hosts[0].authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    ASSERT_TRUE(stored);
    // The host refers to the identity by its id; the path is stored with the identity alone.
    EXPECT_EQ(stored->identity_id, identities[0].id);
    EXPECT_TRUE(host_editor_opened_session(*w.app, hosts[0].id)) << "the saved host is opened against sshd";
    // The new server's key trusted, the stored key file logs in.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frames(1);
        return w.node("신뢰하고 연결") != nullptr;
    }));
    ASSERT_TRUE(w.click("신뢰하고 연결"));
    EXPECT_TRUE(testing::wait_until([&] {
        w.frames(1);
        // Here the state matters: the session must really have logged in with the stored key, not
        // merely have been opened.
        return std::ranges::any_of(w.app->session_registry.sessions, [](const auto& s) {
            return s.status == vorlinth_sessions::SessionState::Connected;
        });
    })) << w.last_toast();
}

// The key's list opened by a click leaves the keyboard in the form's field,
// whose Enter would save: the open list keeps it.
TEST(HostEditorFlowTest, EnterInAnOpenListDoesNotSaveAndConnect) {
    HostEditorFrames w;
    open_quick_connect(*w.app, "ops@db.example");
    w.frames();
    // Without this release the later Enter might be swallowed as a held one, and the test would
    // pass without the list having kept it.
    w.key(Key::Enter, false);
    ASSERT_TRUE(w.click("SSH 키"));  // the login method
    const ui_toolkit::AccessNode* list = nullptr;
    // Role and label together pick out the key's list, since other widgets may share the label.
    // The node is clicked before any further frame is drawn.
    for (const auto& n : w.platform().last_output(w.window())->access)
        if (n.role == ui_toolkit::AccessRole::ComboBox && n.label == "SSH 개인 키 경로") list = &n;
    ASSERT_TRUE(w.click_node(list));  // the key's list
    ASSERT_TRUE(w.node("직접 입력")) << "the list is open";
    w.tap(Key::Enter);
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());
}

TEST(HostEditorFlowTest, QuickConnectWithoutAUserKeepsItsButtonOff) {
    HostEditorFrames w;
    open_quick_connect(*w.app, "db.example");
    w.frames();
    const auto* save = w.node("저장 후 접속");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->enabled);
    EXPECT_TRUE(w.node("사용자 이름을 비워 둘 수 없습니다"));
    // Clears the held Enter, so that the tap below is a real press. The editor then stays open
    // because the button is off and not because the key was ignored.
    w.key(Key::Enter, false);
    w.tap(Key::Enter);
    EXPECT_TRUE(w.app->host_editor_open) << "a disabled default is not fired";
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());
}

TEST(HostEditorFlowTest, AKeyFileOfAStoredCredentialLinksTheFormToIt) {
    HostEditorFrames w;
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    const vorlinth_domain::SshKeyMetadata key{"ssh-ed25519", "SHA256:" + std::string(43, 'Q'),
                                              "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIE", false, true};
    // This path is the one the first case chooses again. Linking goes by the path, and the
    // passphrase check shows what else it changes in the form.
    const auto stored = w.service().create_private_key_identity("deploy", std::nullopt, "/keys/deploy", key);
    ASSERT_TRUE(stored);
    w.app->refresh_vault_view();
    struct Case {
        std::string chosen;
        bool linked;
    };
    for (const Case& c : {Case{"/keys/deploy", true}, Case{"/keys/other", false}}) {
        SCOPED_TRACE(c.chosen);
        // The fake prints the chosen path with a line end and exits with 0, which is how zenity
        // reports a choice. The form must receive the path without the line end.
        zenity.script(c.chosen + "\n", 0);
        open_quick_connect(*w.app, "ops@db.example");
        // The bus address names a socket that does not exist, which rules out the desktop portal
        // and leaves the fake zenity to answer.
        w.app->host_editor.key_dialog_options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        auto& form = w.app->host_editor.form;
        form.login_method = forms::LoginMethod::KeyFile;
        // Present before the choice in both cases: linking to the stored credential clears it,
        // while a file without one leaves it as typed.
        form.key_passphrase = "typed before";
        w.frames();
        // "찾아보기…" is an entry of the key picker's list.
        ASSERT_TRUE(w.click("개인 키 파일"));
        ASSERT_TRUE(w.click("찾아보기…"));
        ASSERT_TRUE(testing::wait_until([&] {
            w.frames(1);
            return form.key_path == c.chosen;
        }));
        EXPECT_EQ(form.login_method, forms::LoginMethod::KeyFile);
        EXPECT_EQ(form.key_identity_id.has_value(), c.linked);
        EXPECT_EQ(form.key_passphrase.empty(), c.linked);
        const auto args = zenity.arguments();
        EXPECT_NE(std::find(args.begin(), args.end(), "--title=개인 키 파일"), args.end());
        EXPECT_NE(std::find(args.begin(), args.end(), "--file-filter=모든 파일 | *"), args.end());
        // Closed directly, so that the next case starts from a freshly opened form and no question
        // stands in its way.
        close_host_editor(*w.app, w.context());
    }
}

// Without a desktop portal and without zenity "찾아보기…" cannot show a
// dialog: the click says what is missing instead of doing nothing.
TEST(HostEditorFlowTest, BrowseWithoutAnyFileDialogSaysWhatIsMissing) {
    HostEditorFrames w;
    test_support::TempDir dir{"vorlinth-no-file-dialog"};
    open_quick_connect(*w.app, "ops@db.example");
    // Neither the bus socket nor the program exists in the fresh folder, so both ways to show a
    // dialog fail whatever is installed on the machine.
    w.app->host_editor.key_dialog_options = vorlinth_app_widgets::FileDialogOptions{
        {}, "unix:path=" + (dir / "no-bus").string(), (dir / "no-zenity").string()};
    auto& form = w.app->host_editor.form;
    form.login_method = forms::LoginMethod::KeyFile;
    w.frames();
    ASSERT_TRUE(w.click("개인 키 파일"));
    ASSERT_TRUE(w.click("찾아보기…"));
    // The attempt is over when key_dialog is empty again; only then can its outcome be looked for
    // among the toasts.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frames(1);
        return !w.app->host_editor.key_dialog.has_value();
    }));
    // The status is shown as the frame's error toast.
    const auto& toasts = w.app->toasts().items();
    const auto said = std::ranges::find(toasts, vorlinth_app_widgets::file_dialog_unavailable_text(),
                                        &kestrune_ui_kit::Toast::message);
    ASSERT_NE(said, toasts.end()) << w.last_toast();
    EXPECT_NE(said->message.find("zenity"), std::string::npos);
    EXPECT_EQ(said->level, kestrune_ui_kit::ToastLevel::Error);
    EXPECT_EQ(form.login_method, forms::LoginMethod::KeyFile) << "the form is as it was";
}

// The new-host editor on an encrypted key with more KDF rounds than
// ssh-keygen's default, so that its read outlasts a few frames by far.
struct SlowKeyEditor {
    // Makes the key first, then fills in the form before its first frame is drawn. The caller
    // chooses the passphrase, and "right" is the one that opens the key.
    explicit SlowKeyEditor(std::string typed) {
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-a", "64", "-N", "right", "-f", key.string()});
        EXPECT_EQ(made.exit_code, 0) << made.err;
        open_new_host_editor(*w.app);
        auto& form = w.app->host_editor.form;
        form.address = "key.example";
        form.username = "ops";
        form.use_key_file(key.string());
        form.key_passphrase = std::move(typed);
        w.frames();
    }
    // A read the test left running (its editor closed meanwhile) ends before
    // the test does: the app's own shutdown abandons a job after half a
    // second, and a test process's exit would tear OpenSSL down under it.
    ~SlowKeyEditor() {
        // The app hands out its runtime as const, but stopping it changes it, hence the cast.
        // There may be no runtime, in which case nothing is waited for. This body runs while w and
        // the app in it still exist.
        if (const auto* runtime = w.app->native_runtime())
            const_cast<vorlinth_sessions::NativeRuntime*>(runtime)->shutdown(std::chrono::minutes(2));
    }
    SlowKeyEditor(const SlowKeyEditor&) = delete;
    SlowKeyEditor& operator=(const SlowKeyEditor&) = delete;
    // False also when either button is missing, so a closed editor never counts as ready to save.
    bool save_buttons_enabled() const {
        const auto* save = w.node("저장");
        const auto* connect = w.node("저장 후 접속");
        return save && connect && save->enabled && connect->enabled;
    }

    // The order of the three members matters: key is built from dir, and w, declared last, is
    // destroyed first, before the folder with the key is removed.
    test_support::TempDir dir{"vorlinth-host-editor-slow-key"};
    std::filesystem::path key = dir / "id_slow";
    HostEditorFrames w;
};

TEST(HostEditorFlowTest, AKeyFileWithAPassphraseIsReadOverFramesAndSavedOnce) {
    SlowKeyEditor e("wrong");
    auto& w = e.w;
    ASSERT_TRUE(e.save_buttons_enabled());

    // A wrong passphrase: the read ends in the form's own error, nothing stored.
    ASSERT_TRUE(w.click("저장"));
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_FALSE(e.save_buttons_enabled()) << "the buttons are off while the key is read";
    // The buttons come back once the read has ended, which makes them the sign to wait for before
    // looking at the error.
    EXPECT_TRUE(w.frames_until([&] { return e.save_buttons_enabled(); }));
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_TRUE(w.app->status_is_error) << w.last_toast();
    EXPECT_TRUE(w.service().list_identities()->empty());
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());

    // The right one, and both buttons clicked again while it is read.
    w.app->host_editor.form.key_passphrase = "right";
    ASSERT_TRUE(w.click("저장"));
    ASSERT_TRUE(w.app->host_editor_open) << "the read outlasts the click's frames";
    // Both clicks return true because the nodes are there, though the buttons are off. Neither may
    // start a second read, queue a save or ask for a connection.
    ASSERT_TRUE(w.click("저장"));
    ASSERT_TRUE(w.click("저장 후 접속"));
    EXPECT_TRUE(w.service().list_identities()->empty()) << "nothing stored before the key is read";
    EXPECT_TRUE(w.frames_until([&] { return !w.app->host_editor_open; })) << w.last_toast();
    EXPECT_FALSE(w.app->status_is_error) << w.last_toast();
    EXPECT_FALSE(w.app->open_selected_host_requested) << "the second button started nothing";
    const auto identities = *w.service().list_identities();
    // Three clicks on the save buttons, one stored identity and, below, one host.
    ASSERT_EQ(identities.size(), 1u);
    const auto* file = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identities[0].kind.value);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, e.key.string());
    ASSERT_TRUE(identities[0].key);
    EXPECT_TRUE(identities[0].key->encrypted);
    const auto hosts = *w.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 1u);
    const auto* login = hosts[0].authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->identity_id, identities[0].id);
    EXPECT_EQ(w.app->selected_host, hosts[0].id);
    EXPECT_TRUE(w.app->host_editor.form.key_passphrase.empty()) << "the closed editor keeps no passphrase";
}

TEST(HostEditorFlowTest, AnEditorClosedWhileItsKeyIsReadStoresNothing) {
    SlowKeyEditor e("right");
    auto& w = e.w;
    ASSERT_TRUE(w.click("저장"));
    ASSERT_TRUE(w.app->host_editor_open) << "the read outlasts the click's frames";
    // SlowKeyEditor filled in the form before its first frame, and Cancel closes it without a
    // question. In the first test the change comes after the form has been drawn, and there Cancel
    // asks.
    ASSERT_TRUE(w.click("취소"));
    ASSERT_FALSE(w.app->host_editor_open) << "an unchanged form closes at once";
    // The same read here ends about when the dropped one does.
    ASSERT_TRUE(read_private_key_file(e.key.string(), "right"));
    // Gives the app frames in which it could still take up the finished read. Without them the
    // empty vault below might only mean that the result had not been looked at yet.
    w.frames(10);
    EXPECT_TRUE(w.service().list_identities()->empty());
    EXPECT_TRUE(w.service().search_hosts(std::nullopt)->empty());
    EXPECT_FALSE(w.app->host_editor_open);
    EXPECT_FALSE(w.app->status_is_error) << w.last_toast();
}

}  // namespace
}  // namespace vorlinth_desktop
