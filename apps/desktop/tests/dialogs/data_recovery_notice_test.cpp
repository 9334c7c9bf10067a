// A data file that the start finds damaged is replaced from its backup; the
// window says so on its first frame, before anything else: from when the
// restored data dates, what it holds, that later changes are gone, and where
// the damaged file was kept.
#include "vorlinth_desktop/dialogs/data_recovery_notice.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace data_recovery_notice_test {

namespace fs = std::filesystem;

// "vault.json.corrupt-<uuid>" in the folder, when there is one.
fs::path kept_copy(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("vault.json.corrupt-")) return entry.path();
    return {};
}

std::chrono::system_clock::time_point modified(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec));
}

TEST(DataRecoveryNotice, ARestoredDataFileIsToldOnTheFirstFrameUntilClosed) {
    test_support::TempDir dir{"vorlinth-desktop-recovery"};
    const fs::path data = dir / "vault.json";
    {
        auto service = vorlinth_vault_service::VaultService::open(data);
        // Each save keeps the file before it as the backup: three hosts there,
        // the fourth only in the data file that is then damaged.
        for (const char* name : {"a", "b", "c", "d"})
            ASSERT_TRUE(service.create_host_in_default_vault(name, "192.0.2.1", 22, "ops", std::nullopt));
    }
    const std::string damaged = test_support::read_file(data).substr(0, 120);
    test_support::write_file(data, damaged);
    const auto backup_saved = modified(dir / "vault.json.bak");

    testing::FrameWindow window(vorlinth_vault_service::VaultService::open(data), 1280);
    window.frame();
    EXPECT_EQ(window.app->vault_view.hosts.size(), 3u) << "the backup's three hosts";
    const fs::path kept = kept_copy(dir.path());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(test_support::read_file(kept), damaged) << "the damaged bytes are kept as they were";

    EXPECT_TRUE(window.app->any_modal_open());
    EXPECT_TRUE(window.node("데이터 파일이 손상되어 백업에서 복원했습니다"));
    EXPECT_TRUE(window.node("백업 저장 시각: " + dialogs::local_minute_text(backup_saved)));
    EXPECT_TRUE(window.node("복원한 내용: 호스트 3, 그룹 0, 자격 증명 0, 스니펫 0"));
    EXPECT_TRUE(window.node("백업을 저장한 뒤에 바꾼 내용은 복원되지 않았습니다."));
    EXPECT_TRUE(window.node("손상된 파일은 다음 위치에 보관했습니다: " + kept.string()));
    window.shoot("data-recovery-notice-ko");

    // The dialog's own button (the window's title bar has a "닫기" too).
    const auto* dialog = window.node(ui_toolkit::AccessRole::Window, "데이터 파일이 손상되어 백업에서 복원했습니다");
    ASSERT_TRUE(dialog);
    const ui_toolkit::AccessNode* close = nullptr;
    for (const auto& n : window.last_output().access)
        if (n.role == ui_toolkit::AccessRole::Button && n.label == "닫기" && dialog->rect.contains(n.rect.center()))
            close = &n;
    ASSERT_TRUE(window.click(close));
    window.frame();
    EXPECT_FALSE(window.node("데이터 파일이 손상되어 백업에서 복원했습니다"));
    EXPECT_FALSE(window.app->any_modal_open());
    window.app->refresh_vault_view();
    window.frame();
    EXPECT_FALSE(window.node("데이터 파일이 손상되어 백업에서 복원했습니다")) << "told once";
}

TEST(DataRecoveryNotice, TheLinesInEnglish) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const vorlinth_storage::VaultRecoveryNotice notice{
        "/d/vault.json", "/d/vault.json.bak", "/d/vault.json.corrupt-x", std::nullopt, {2, 1, 3, 4}};
    const auto lines = dialogs::data_recovery_lines(notice);
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(lines, (std::vector<std::string>{"Restored: hosts 2, groups 1, identities 3, snippets 4",
                                               "Changes made after the backup was saved were not restored.",
                                               "The damaged file was kept at: /d/vault.json.corrupt-x"}))
        << "no time line when the backup's time is not known";
}

}  // namespace data_recovery_notice_test
}  // namespace vorlinth_desktop
