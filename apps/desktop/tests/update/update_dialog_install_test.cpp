// The new-version dialog start to finish on Linux: an AppImage in a
// temporary folder, the fake release service over the desktop's HTTPS
// transport, and the desktop's host, whose file replacement is the real one.
// Each frame steps the controller and then draws the dialog, as the app shell
// does; either may carry the request to close.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <mutex>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"
#include "vorlinth_desktop/update/desktop_update_host.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"
#include "vorlinth_desktop/update/update_dialog_flow.hpp"
#include "vorlinth_desktop/update/update_entry_points.hpp"

namespace vorlinth_desktop::update_dialog_install_test {

namespace ku = kestrune_update;

// Replaces files for real; records what it is asked to start or open and
// starts nothing, so the "restarted" program is only a name.
class ReplacingSystemOps final : public SystemOps {
public:
    // Records the name and reports success, so an install goes on as if the program had been
    // started. The arguments are dropped, and a test can check just which program was named.
    std::expected<void, DesktopError> spawn_detached(const std::string& program,
                                                     const std::vector<std::string>&) override {
        return record(started_, program);
    }
    // Goes into the same list as the detached starts, so an empty list from started() also rules
    // out helper programs. The 0 stands for a clean exit.
    std::expected<int, DesktopError> run(const std::string& program, const std::vector<std::string>&) override {
        (void)record(started_, program);
        return 0;
    }
    std::expected<void, DesktopError> replace_file(const std::filesystem::path& source,
                                                   const std::filesystem::path& target) override {
        // The one call passed on to the real POSIX operations: the file on disk changes, and the
        // tests can read or run the result.
        return real_.replace_file(source, target);
    }
    std::expected<void, DesktopError> open(std::string_view target) override {
        return record(opened_, std::string(target));
    }
    std::expected<void, DesktopError> start(const std::string& program) override { return record(started_, program); }

    // Returns a copy made under the lock, so a test can compare it while another thread is still
    // recording.
    std::vector<std::string> started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    // Shared tail of the recording calls. The lock covers both lists, and the empty return value
    // is the success case of std::expected.
    std::expected<void, DesktopError> record(std::vector<std::string>& into, std::string what) {
        std::lock_guard lock(mutex_);
        into.push_back(std::move(what));
        return {};
    }

    PosixSystemOps real_;
    std::mutex mutex_;
    std::vector<std::string> started_;
    std::vector<std::string> opened_;
};

// Text for a failed assertion's message: the error of a failed state, and an empty string for any
// other state.
std::string describe(const UpdateState& state) {
    if (const auto* failed = std::get_if<UpdateFailed>(&state)) return failed->error.message();
    return {};
}

// A runnable script that prints its own version. The tests tell the old file from a new one by its
// bytes or by its output.
constexpr std::string_view kOldProgram = "#!/bin/sh\necho 0.3.15\n";

class UpdateDialogInstall : public update_fixture::ReleaseServiceSuite {
protected:
    // Members are initialised before this body runs, so the folder and the path already exist as
    // values here. The mode is set explicitly because the install test later expects 0755 on the
    // replaced file.
    UpdateDialogInstall() {
        std::filesystem::create_directories(app_image_.parent_path());
        test_support::write_file(app_image_, kOldProgram);
        std::filesystem::permissions(app_image_, std::filesystem::perms(0755));
    }

    static std::string asset_name(std::string_view version) {
        return "vorlinth_" + std::string(version) + "_linux_" + update_fixture::appimage_arch() + ".AppImage";
    }
    // The path as the service records it: version 0.3.16 gives
    // "/releases/ssh-v0.3.16/vorlinth_0.3.16_linux_", then the architecture and ".AppImage". It
    // has to agree with the tag and name used by publish_release, or requests_of counts nothing.
    static std::string asset_path(std::string_view version) {
        return "/releases/ssh-v" + std::string(version) + "/" + asset_name(version);
    }

    // The release's AppImage and its signature by `signer`, listed after the
    // running version, with the digest the list declares for it.
    void publish_release(std::string_view version, const test_support::ReleaseSigningKey& signer,
                         std::optional<std::string> listed_digest = std::nullopt) {
        const std::string tag = "ssh-v" + std::string(version);
        const std::string name = asset_name(version);
        // For 0.3.16 this script prints "0.3.16", which is how the install test proves which file
        // ended up in place.
        const std::string bytes = "#!/bin/sh\necho " + std::string(version) + "\n";
        // The signer works on a file, not on a string, so the same bytes are written out first.
        // Each call overwrites the file of the one before.
        test_support::write_file(dir_ / "to-sign", bytes);
        auto file = update_fixture::publish(*service_, tag, name, bytes);
        // Changed after publishing: the service still serves the true bytes, while the list
        // declares a digest they cannot match.
        if (listed_digest) file.digest = *listed_digest;
        // The signature is an asset of its own beside the AppImage, under the same name plus
        // ".sig", and so is fetched by a request of its own.
        const auto signature = update_fixture::publish(*service_, tag, name + ".sig", signer.sign(dir_ / "to-sign"));
        service_->set_release_list(test_support::release_list_json({{"ssh-v0.3.15", {}}, {tag, {file, signature}}}));
    }

    // Builds a fresh session at each call; the controllers take it as their factory. All sessions
    // share host_, and through it the one recorder in ops_.
    ku::UpdateSession session() const {
        ku::UpdateSessionSetup setup;
        setup.constants = update_fixture::constants_for(*service_);
        setup.web_client = std::make_shared<DesktopWebClient>(service_->ca_file());
        setup.work_dir = dir_ / "updates";
        setup.host = host_;
        setup.capture_host = host_;
        // A path inside a mount, not the AppImage file itself. The file to replace comes from the
        // APPIMAGE variable, which running_ sets; the install test checks that the session found
        // it.
        setup.exe_path = "/tmp/.mount_VORLIN/usr/bin/vorlinth";
        setup.path_probe = ku::path_exists;
        auto made = ku::build_update_session(std::move(setup));
        // The verifier accepts key_, the fixture's release key. A release signed with other_key_
        // therefore downloads normally and fails at the signature check.
        made.set_signature_verifier(update_fixture::verifier_for(*key_));
        return made;
    }

    // The dialog over the controller, frame by frame, each frame stepping it
    // first.
    void show(UpdateController& c) {
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::builtin_light_palette());
        // The controller is held by reference, so no frame may be drawn with this function after
        // the controller is gone. The theme is copied in, as it is local to show().
        w_.draw = [this, &c, theme](ui_toolkit::Ui& ui) {
            // Both steps run in each frame, because |= on a bool does not skip its right side. A
            // request seen in one frame also stays set in exit_ through later frames.
            exit_ |= show_update_result(c, ui, wakes_, false).exit_requested;
            exit_ |= update_dialog(c, dialog_, ui, theme, std::nullopt, wakes_, vorlinth_i18n::UiLanguage::Ko);
        };
    }
    // Frames until the condition holds (a generous bound for the workers).
    bool frames_until(const std::function<bool()>& done) {
        // A frame is drawn before each look at the condition, since the frames are what step the
        // controller; waiting without them would leave a worker's answer untaken.
        return testing::wait_until(
            [&] {
                w_.frames(1);
                return done();
            },
            std::chrono::seconds(120));
    }
    // Counts exact matches of the path, so a request for the ".sig" file does not count towards
    // its AppImage.
    std::size_t requests_of(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& request : service_->requests()) n += request.path == path ? 1 : 0;
        return n;
    }
    // Every label of the last frame, one a line, for a failure's message.
    std::string shown_labels() const {
        std::string out;
        for (const auto& n : w_.app->last_output(w_.window)->access)
            out += n.label + "\n";
        return out;
    }
    // The pointer leads into the last frame's output. Copy what is needed before drawing again, as
    // the failure test does with the label.
    const ui_toolkit::AccessNode* label_starting(std::string_view prefix) const {
        for (const auto& n : w_.app->last_output(w_.window)->access)
            if (n.label.starts_with(prefix)) return &n;
        return nullptr;
    }

    // These three are cleared for the test's lifetime, so values set in the shell that runs the
    // tests cannot steer the update.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_url_{"KESTRUNE_UPDATE_URL", std::nullopt};
    test_support::ScopedEnv no_token_{"KESTRUNE_UPDATE_RESTART_TOKEN", std::nullopt};
    test_support::TempDir dir_{"update-dialog-install"};
    // The order of declaration matters from here: the path needs dir_, running_ needs the path,
    // and host_ needs ops_. Destruction runs backwards, so APPIMAGE is restored before the folder
    // goes.
    std::filesystem::path app_image_ = dir_ / "Applications" / "VORLINTH.AppImage";
    test_support::ScopedEnv running_{"APPIMAGE", app_image_.string()};
    // Kept beside the host that uses it, so a test can ask what the install tried to start.
    std::shared_ptr<ReplacingSystemOps> ops_ = std::make_shared<ReplacingSystemOps>();
    std::shared_ptr<ku::UpdateHost> host_ = std::make_shared<DesktopUpdateHost>(ops_);
    std::shared_ptr<update_fixture::WakeCounter> wakes_ = std::make_shared<update_fixture::WakeCounter>();
    testing::DialogWindow w_{{900, 700}};
    UpdateDialogSession dialog_{};
    // Set by any frame that asks to close and not reset, so one request during a whole test is
    // enough to be seen.
    bool exit_ = false;
};

TEST_F(UpdateDialogInstall, InstallNowReplacesTheAppImageWithTheVerifiedDownloadAndAsksToClose) {
    publish_release("0.3.16", *key_);
    UpdateController c(false, [this] { return session(); }, wakes_);
    // Checked before anything is clicked: with another install kind the rest of the test would not
    // be about replacing this AppImage.
    ASSERT_EQ(c.session()->install_kind(), ku::InstallKind::app_image(app_image_.string()));
    show(c);
    c.show_or_check(wakes_);
    ASSERT_TRUE(frames_until([&] { return w_.has("지금 설치"); }));
    EXPECT_TRUE(w_.has("새 버전 0.3.16 이 있습니다"));

    ASSERT_TRUE(w_.click("지금 설치"));
    ASSERT_TRUE(frames_until([&] { return exit_; })) << "the program is asked to close; state " << c.state().index()
                                                     << ": " << describe(c.state());
    // Success ends in the idle state with no dialog model left; a failure would have stayed in
    // UpdateFailed.
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(dialog_.model.has_value());
    w_.frames(2);
    EXPECT_FALSE(w_.has("설치하는 중… 곧 다시 시작합니다")) << "the dialog is gone";

    // Runs the file at the old path. The old script would print "0.3.15", so this output shows
    // that the contents were replaced.
    EXPECT_EQ(test_support::run_process({app_image_.string()}).out, "0.3.16\n") << "the new release runs in its place";
    struct stat info {};
    ASSERT_EQ(::stat(app_image_.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits: a regular file's 0100755 becomes 0755.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    // The restart names the AppImage and not exe_path, which lies in the mount of the old program.
    // One entry also means it was started once.
    EXPECT_EQ(ops_->started(), std::vector<std::string>{app_image_.string()}) << "restarted from where it runs";
    // One request for each file: the install neither fetched twice nor skipped the signature.
    EXPECT_EQ(requests_of(asset_path("0.3.16")), 1u);
    EXPECT_EQ(requests_of(asset_path("0.3.16") + ".sig"), 1u);
}

// Each failure leaves the running AppImage as it was, stays in the dialog
// frame after frame with the download page as the way out, and goes only
// with "닫기".
TEST_F(UpdateDialogInstall, AFailedDownloadStaysUntilClosedAndLeavesTheAppImageAlone) {
    // A complete sentence, unlike the other two rows' beginnings. It also marks the digest row in
    // the conditions below.
    const std::string mismatch = "내려받은 파일이 릴리스 정보와 맞지 않습니다(크기 또는 SHA-256).";
    // Each row has its own version and so its own asset paths; the not-found answer set for 0.3.17
    // does not touch the two rows after it.
    const struct {
        const char* why;
        const char* version;
        bool other_signer;
        std::optional<std::string> listed_digest;
        std::string sentence_start;
    } rows[] = {
        {"the file is not on the service", "0.3.17", false, std::nullopt, "새 버전을 내려받지 못했습니다: "},
        {"the list declares another digest", "0.3.18", false, update_fixture::sha256_of("other bytes"), mismatch},
        {"signed by another key", "0.3.19", true, std::nullopt, "릴리스 서명을 확인하지 못해 설치하지 않았습니다: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        service_->forget_requests();
        publish_release(row.version, row.other_signer ? *other_key_ : *key_, row.listed_digest);
        // Only the first row's file is missing; the others are served.
        if (row.sentence_start != mismatch && !row.other_signer) service_->answer_not_found(asset_path(row.version));
        // A new controller for each row, so no row starts from the failure of the one before.
        UpdateController c(false, [this] { return session(); }, wakes_);
        // The window draws this row's controller only while it lives.
        const struct ForgetDraw {
            testing::DialogWindow& w;
            // Declared after the controller and so destroyed before it, also when a failed ASSERT
            // leaves the test early. The window then has no draw function that refers to a dead
            // controller.
            ~ForgetDraw() { w.draw = nullptr; }
        } forget{w_};
        show(c);
        c.show_or_check(wakes_);
        ASSERT_TRUE(frames_until([&] { return w_.has("지금 설치"); }));
        ASSERT_TRUE(w_.click("지금 설치"));
        ASSERT_TRUE(frames_until([&] { return std::holds_alternative<UpdateFailed>(c.state()); }));
        // The state can change while a frame is being made, so further frames are drawn before the
        // labels are read.
        w_.frames(2);
        const auto* shown = label_starting(row.sentence_start);
        ASSERT_NE(shown, nullptr) << shown_labels();
        // Copied because the twenty frames below replace the output that `shown` points into.
        const std::string sentence = shown->label;
        if (row.sentence_start == mismatch)
            EXPECT_EQ(sentence, mismatch) << "not the checker's own words";
        else if (row.other_signer)
            EXPECT_GT(sentence.size(), row.sentence_start.size()) << "the check's reason after the colon";
        else
            EXPECT_NE(sentence.find("404"), std::string::npos) << "the English detail after the colon: " << sentence;
        EXPECT_TRUE(w_.has("내려받기 페이지 열기"));
        EXPECT_FALSE(w_.has("내려받은 파일 열기")) << "a rejected file is not offered";

        w_.frames(20);
        EXPECT_TRUE(std::holds_alternative<UpdateFailed>(c.state())) << "a failure never closes by itself";
        EXPECT_TRUE(w_.has(sentence));
        // Compares the whole contents, so a partly written file would fail here as well as a
        // replaced one.
        EXPECT_EQ(test_support::read_file(app_image_), kOldProgram);

        ASSERT_TRUE(w_.click_last("닫기"));
        EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
        EXPECT_FALSE(dialog_.model.has_value());
        w_.frames(2);
        EXPECT_FALSE(w_.has("내려받기 페이지 열기"));
        EXPECT_FALSE(exit_);
        // The recorder and exit_ are shared by all rows, so this also holds for the rows already
        // done.
        EXPECT_TRUE(ops_->started().empty());
    }
    // Takes back the not-found answer that the first row set for its file.
    service_->answer_normally(asset_path("0.3.17"));
}

}  // namespace vorlinth_desktop::update_dialog_install_test
