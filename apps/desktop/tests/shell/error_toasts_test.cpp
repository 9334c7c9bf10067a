// Error toasts that replace each other.
#include "vorlinth_desktop/shell/error_toasts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::ToastLevel;
using kestrune_ui_kit::Toasts;

// Lists the queued messages from oldest to newest, so that one comparison checks which toasts are
// left, their order and that there are no extra ones.
std::vector<std::string> toast_texts(const Toasts& toasts) {
    std::vector<std::string> out;
    for (const auto& t : toasts.items())
        out.push_back(t.message);
    return out;
}

TEST(ErrorToasts, ADialogsErrorsReplaceEachOtherAndDismissingRemovesTheLast) {
    Toasts toasts;
    toasts.push(ToastLevel::Info, "before", "");
    ToastSlot slot;
    // The three calls share one slot, so each takes the place of the toast before it and the queue
    // holds one error for this dialog, where "first" stood.
    for (const char* message : {"first", "second", "third"})
        replace_tracked_error_toast(toasts, slot, message);
    toasts.push(ToastLevel::Info, "after", "");
    EXPECT_EQ(toast_texts(toasts), (std::vector<std::string>{"before", "third", "after"})) << "the order kept";
    EXPECT_EQ(toasts.items()[1].level, ToastLevel::Error);
    ASSERT_TRUE(slot.has_value());
    // The slot holds the id of the toast now shown, which is what a later dismissal goes by.
    EXPECT_EQ(toasts.items()[1].id, *slot);

    dismiss_tracked_toast(toasts, slot);
    EXPECT_FALSE(slot.has_value());
    EXPECT_EQ(toast_texts(toasts), (std::vector<std::string>{"before", "after"}));
    dismiss_tracked_toast(toasts, slot);
    EXPECT_EQ(toasts.items().size(), 2u) << "an empty slot removes nothing";
}

TEST(ErrorToasts, AnErrorEqualToAQueuedOneMovesItToTheEnd) {
    Toasts toasts;
    ToastSlot a;
    ToastSlot b;
    replace_tracked_error_toast(toasts, a, "same");
    toasts.push(ToastLevel::Info, "between", "");
    // A different slot with the same text gives no second copy: the one toast moves behind
    // "between" and both slots carry its id.
    replace_tracked_error_toast(toasts, b, "same");
    EXPECT_EQ(toast_texts(toasts), (std::vector<std::string>{"between", "same"}));
    EXPECT_EQ(a, b) << "both slots name the one toast";
}

TEST(ErrorToasts, KeyedToastsReplaceOnlyTheirOwn) {
    Toasts toasts;
    toasts.push(ToastLevel::Error, "unkeyed", "");
    replace_keyed_error_toast(toasts, "sftp", "one");
    replace_keyed_error_toast(toasts, "other", "two");
    // Unlike the slot version, the replacement goes to the end: "one" leaves its place and "three"
    // lands behind "two".
    replace_keyed_error_toast(toasts, "sftp", "three");
    EXPECT_EQ(toast_texts(toasts), (std::vector<std::string>{"unkeyed", "two", "three"}));
    EXPECT_EQ(toasts.items().back().key, "sftp");

    // The unkeyed toast must survive here, so an empty key may not be taken to match toasts that
    // carry none.
    dismiss_keyed_toasts(toasts, "");
    EXPECT_EQ(toasts.items().size(), 3u) << "no key is nobody's";
    dismiss_keyed_toasts(toasts, "sftp");
    EXPECT_EQ(toast_texts(toasts), (std::vector<std::string>{"unkeyed", "two"}));
}

}  // namespace
}  // namespace vorlinth_desktop
