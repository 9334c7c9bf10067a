#include <gtest/gtest.h>

#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_app_widgets {
namespace {

TEST(FileDialogRequest, TitleDropsOnlyTrailingMenuEllipses) {
    struct Case {
        std::string_view label;
        std::string_view title;
    } const cases[] = {
        {"호스트 가져오기…", "호스트 가져오기"},
        {"호스트 내보내기……", "호스트 내보내기"},
        {"Export hosts...", "Export hosts..."},
        {"Export…hosts", "Export…hosts"},
        {"작업 공간 내보내기", "작업 공간 내보내기"},
        {"……", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileDialogRequest::open(c.label).title(), c.title) << c.label;
        EXPECT_EQ(FileDialogRequest::save(c.label).title(), c.title) << c.label;
    }
}

TEST(FileDialogRequest, StartsEmptyAndKeepsFiltersInOrder) {
    const auto request = FileDialogRequest::open("설정 가져오기…")
                             .filter("설정 파일", {"kestrune-settings", "json"})
                             .filter("모든 파일", {"*"});
    EXPECT_EQ(request.kind(), FileDialogKind::OpenFile);
    EXPECT_EQ(request.filters(),
              (std::vector<FileDialogFilter>{{"설정 파일", {"kestrune-settings", "json"}}, {"모든 파일", {"*"}}}));
    EXPECT_FALSE(request.start_folder());
    EXPECT_FALSE(request.file_name());
    EXPECT_EQ(FileDialogRequest::pick_folder("폴더").kind(), FileDialogKind::PickFolder);
}

TEST(FileDialogRequest, StartPositionFollowsWhatThePathNames) {
    test_support::TempDir dir("vorlinth-file-dialog");
    const auto folder = dir.path();
    const auto missing = folder / "nowhere" / "hosts.csv";

    // An existing folder opens there and proposes no name, even to save.
    auto at_folder = FileDialogRequest::save("호스트 내보내기…").start_at(folder);
    EXPECT_EQ(at_folder.start_folder(), folder);
    EXPECT_FALSE(at_folder.file_name());

    // A file yet to be made in an existing folder: its folder, and its name
    // only for saving.
    auto save_new = FileDialogRequest::save("호스트 내보내기…").start_at(folder / "Vorlinth-hosts.csv");
    EXPECT_EQ(save_new.start_folder(), folder);
    EXPECT_EQ(save_new.file_name(), "Vorlinth-hosts.csv");
    auto open_new = FileDialogRequest::open("호스트 가져오기…").start_at(folder / "Vorlinth-hosts.csv");
    EXPECT_EQ(open_new.start_folder(), folder);
    EXPECT_FALSE(open_new.file_name());

    // A bare name leaves the folder to the dialog.
    auto bare = FileDialogRequest::save("작업 공간 내보내기").start_at("workspace.json");
    EXPECT_FALSE(bare.start_folder());
    EXPECT_EQ(bare.file_name(), "workspace.json");

    // A parent that does not exist gives no folder; the name still comes.
    auto lost = FileDialogRequest::save("작업 공간 내보내기").start_at(missing);
    EXPECT_FALSE(lost.start_folder());
    EXPECT_EQ(lost.file_name(), "hosts.csv");

    // An empty path changes nothing; a later name replaces an earlier one.
    auto empty = FileDialogRequest::save("x").start_at("a.json").start_at("");
    EXPECT_EQ(empty.file_name(), "a.json");
    EXPECT_EQ(FileDialogRequest::save("x").start_at("a.json").start_at("b.json").file_name(), "b.json");

    // A name that is not UTF-8 is proposed with replacement characters.
    auto odd = FileDialogRequest::save("x").start_at(folder / "bad\xff.json");
    EXPECT_EQ(odd.file_name(), "bad\xEF\xBF\xBD.json");
}

}  // namespace
}  // namespace vorlinth_app_widgets
