// The quick preview: local files read at once within the limit, anything
// that is not a regular file refused without waiting on it, and the remote
// preview asked of a worker's handle that nobody serves.
#include "vorlinth_desktop/sftp/sftp_quick_preview.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {
namespace {

// The tests put real files, a folder, a link and a pipe into a temporary folder and preview them.
// local_quick_preview returns either a preview or an error text. quick_preview works on the whole
// app: it takes the selected entry of the active pane and leaves its result in sftp_quick_preview
// or status_message. For the remote pane it only queues a request, which the test takes from the
// worker's end itself.
void sftp_preview_write(const std::filesystem::path& path, std::string bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a preview reads it. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SftpLocalPreview, TheLimitCutsTheTextAndAZeroByteInsideItMakesItBinary) {
    test_support::TempDir dir{"vorlinth-sftp-preview"};
    const std::size_t limit = vorlinth_sessions::kSftpPreviewLimit;
    struct Case {
        const char* name;
        std::string bytes;
        // Where this is 0 and the file is not binary, the whole text is compared with the bytes.
        // Otherwise only its length is checked.
        std::size_t shown;
        bool truncated;
        bool binary;
    };
    std::string zero_inside(limit, 'a');
    zero_inside[200000] = '\0';
    // One byte longer than the limit, with the zero at index limit, the first byte that is cut
    // off. It must not make the file binary.
    std::string zero_after(limit + 1, 'b');
    zero_after[limit] = '\0';
    // exact.txt and one-more.txt differ by a single byte, and only the second is truncated. A full
    // buffer alone does not prove a cut: the reader has to know whether anything follows it.
    const Case cases[] = {
        {"short.txt", "hello, 세계", 0, false, false},
        {"exact.txt", std::string(limit, 'x'), limit, false, false},
        {"one-more.txt", std::string(limit + 1, 'y'), limit, true, false},
        {"zero-inside.bin", zero_inside, 0, false, true},
        {"zero-after.txt", zero_after, limit, true, false},
        {"empty.txt", "", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sftp_preview_write(dir.path() / c.name, c.bytes);
        const auto preview = local_quick_preview(dir.path() / c.name);
        ASSERT_TRUE(preview) << preview.error();
        EXPECT_EQ(preview->title, (dir.path() / c.name).string());
        EXPECT_EQ(preview->truncated, c.truncated);
        EXPECT_EQ(preview->binary, c.binary);
        if (c.binary)
            EXPECT_EQ(preview->text, "이진 파일 · 미리 보기 262144 바이트");
        else if (c.shown)
            EXPECT_EQ(preview->text.size(), c.shown);
        else
            EXPECT_EQ(preview->text, c.bytes);
    }
}

TEST(SftpLocalPreview, OnlyARegularFileIsOpenedSoAPipeOrADeviceNeverHoldsTheWindow) {
    test_support::TempDir dir{"vorlinth-sftp-preview"};
    sftp_preview_write(dir.path() / "target.txt", "text");
    std::filesystem::create_directory(dir.path() / "folder");
    // The link leads to a good text file, so refusing it means that the link itself is examined
    // and not its target.
    std::filesystem::create_symlink(dir.path() / "target.txt", dir.path() / "link.txt");
    // Opening a pipe for reading waits until someone writes, and nobody does here. If the type
    // were checked after opening, this test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const std::filesystem::path refused[] = {dir.path() / "folder", dir.path() / "link.txt", dir.path() / "pipe",
                                             "/dev/zero"};
    for (const auto& path : refused) {
        const auto preview = local_quick_preview(path);
        ASSERT_FALSE(preview) << path;
        EXPECT_EQ(preview.error(), "미리 볼 일반 파일을 고르세요") << path;
    }
    // A missing file gets the system's error text, not the request to pick a regular file.
    const auto missing = local_quick_preview(dir.path() / "missing.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_errno(ENOENT)));
}

// An app whose SFTP screen may hold a handle of a worker that never runs.
struct SftpPreviewScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-sftp-preview"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    SftpState& state = app->sftp;
    std::optional<vorlinth_sessions::SftpWorkerEnds> worker{};
    // The app is shut down before the members go, while the worker's ends and both folders are
    // still there.
    ~SftpPreviewScene() { app->shutdown(); }
    void connect() {
        auto [handle, ends] = vorlinth_sessions::make_sftp_session();
        state.link.handle.emplace(std::move(handle));
        worker.emplace(std::move(ends));
    }
};

TEST(SftpQuickPreview, TheLocalPaneReadsTheSelectedFileAndAFailureKeepsTheLastPreview) {
    SftpPreviewScene scene;
    const auto file = scene.dir.path() / "notes.txt";
    sftp_preview_write(file, "first notes");
    SftpFileList& local = scene.state.local_list();
    // The pipe is listed without is_file and before it exists on disk, since the list only holds
    // what it is given.
    local.set_entries(scene.dir.path().string(), {{.name = "notes.txt", .path = file.string(), .is_file = true},
                                                  {.name = "pipe", .path = (scene.dir.path() / "pipe").string()}});
    ASSERT_EQ(::mkfifo((scene.dir.path() / "pipe").c_str(), 0600), 0);

    // Nothing selected: the system's word for the empty path.
    quick_preview(*scene.app);
    // The empty path names no file, so the lookup fails with ENOENT.
    EXPECT_EQ(scene.app->status_message,
              vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_errno(ENOENT)));
    EXPECT_TRUE(scene.app->status_is_error);
    EXPECT_FALSE(scene.app->sftp_quick_preview);

    local.select_key(file.string());
    quick_preview(*scene.app);
    ASSERT_TRUE(scene.app->sftp_quick_preview);
    EXPECT_EQ(scene.app->sftp_quick_preview->text, "first notes");

    local.select_key((scene.dir.path() / "pipe").string());
    quick_preview(*scene.app);
    EXPECT_EQ(scene.app->status_message, "미리 볼 일반 파일을 고르세요");
    ASSERT_TRUE(scene.app->sftp_quick_preview);
    EXPECT_EQ(scene.app->sftp_quick_preview->text, "first notes") << "the failed preview keeps the last one";
}

TEST(SftpQuickPreview, TheRemotePaneAsksTheWorkerForAFileOnly) {
    SftpPreviewScene scene;
    scene.state.active_pane = SftpPane::Remote;
    SftpFileList& remote = scene.state.remote_list();
    remote.set_entries("/srv", {{.name = "logs", .path = "/srv/logs", .is_dir = true},
                                {.name = "a.txt", .path = "/srv/a.txt", .is_file = true}});
    remote.select_key("/srv/logs");
    quick_preview(*scene.app);
    // There is no session yet either, so this message shows that the kind of entry is checked
    // before the connection.
    EXPECT_EQ(scene.app->status_message, "미리 볼 원격 파일을 고르세요");

    remote.select_key("/srv/a.txt");
    quick_preview(*scene.app);
    EXPECT_EQ(scene.app->status_message, "파일을 미리 보기 전에 SFTP 를 연결하세요");

    scene.connect();
    // Cleared so that the check after the call proves that a request sent without trouble reports
    // nothing.
    scene.app->status_message.reset();
    quick_preview(*scene.app);
    EXPECT_FALSE(scene.app->status_message);
    // try_receive does not wait, so the request must already be queued when quick_preview returns.
    auto sent = scene.worker->requests.try_receive();
    ASSERT_TRUE(sent);
    // get_if gives null when the request is of another kind, hence the assertion before its path
    // is read.
    const auto* preview = std::get_if<vorlinth_sessions::sftp_requests::Preview>(&sent->request);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->path, "/srv/a.txt");
}

}  // namespace
}  // namespace vorlinth_desktop
