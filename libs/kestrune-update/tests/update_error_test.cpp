/*
 * Pins what callers can read from an update error: its kind, its bare detail and its one-line
 * message. The first test builds errors through their factories and compares all three views; the
 * second fixes case numbers and the text of the kinds. Different cases can share a kind, so part
 * of the difference shows only in the detail.
 */
#include "kestrune_update/update_error.hpp"

#include <gtest/gtest.h>

namespace ku = kestrune_update;

TEST(UpdateError, EveryVariantHasItsKindDetailAndDisplayForm) {
    // `display` is the kind's text, a colon, a space and the detail. The colon and space stay when
    // the detail is empty, as in "Unsupported: ".
    struct Row {
        ku::UpdateError error;
        ku::UpdateErrorKind kind;
        std::string detail;
        std::string display;
    };
    using K = ku::UpdateErrorKind;
    // The second size row uses 2^64 - 1: a size passed through a signed or narrower type would
    // print another number. Sizes print in argument order, so (5, 6) gives "5 / 6".
    const std::vector<Row> rows = {
        {ku::UpdateError::network("connection refused"), K::Download, "connection refused",
         "Download: connection refused"},
        {ku::UpdateError::invalid_release_list(), K::Download, "invalid release list",
         "Download: invalid release list"},
        {ku::UpdateError::no_usable_asset(), K::Unsupported, "", "Unsupported: "},
        {ku::UpdateError::size_mismatch(5, 6), K::Mismatch, "5 / 6", "Mismatch: 5 / 6"},
        {ku::UpdateError::size_mismatch(0, 18'446'744'073'709'551'615u), K::Mismatch, "0 / 18446744073709551615",
         "Mismatch: 0 / 18446744073709551615"},
        {ku::UpdateError::digest_mismatch(), K::Mismatch, "", "Mismatch: "},
        {ku::UpdateError::signature_rejected("signed by another key"), K::Mismatch, "signed by another key",
         "Mismatch: signed by another key"},
        {ku::UpdateError::io("busy"), K::Download, "busy", "Download: busy"},
        {ku::UpdateError::denied("not authorised"), K::Denied, "not authorised", "Denied: not authorised"},
        {ku::UpdateError::install_failed("exit status 1"), K::Install, "exit status 1", "Install: exit status 1"},
        {ku::UpdateError::unsupported_install(), K::Unsupported, "", "Unsupported: "},
        {ku::UpdateError::network(""), K::Download, "", "Download: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.display);
        EXPECT_EQ(row.error.kind(), row.kind);
        EXPECT_EQ(ku::update_error_detail(row.error), row.detail);
        EXPECT_EQ(row.error.message(), row.display);
    }
}

TEST(UpdateError, VariantsAreNumberedInTheirOrder) {
    // A case inserted ahead of UnsupportedInstall would move it from 9 to 10 and fail here.
    EXPECT_EQ(static_cast<int>(ku::UpdateErrorCase::Network), 0);
    EXPECT_EQ(static_cast<int>(ku::UpdateErrorCase::SizeMismatch), 3);
    EXPECT_EQ(static_cast<int>(ku::UpdateErrorCase::UnsupportedInstall), 9);
    for (auto [kind, text] :
         std::vector<std::pair<ku::UpdateErrorKind, std::string>>{{ku::UpdateErrorKind::Download, "Download"},
                                                                  {ku::UpdateErrorKind::Mismatch, "Mismatch"},
                                                                  {ku::UpdateErrorKind::Denied, "Denied"},
                                                                  {ku::UpdateErrorKind::Install, "Install"},
                                                                  {ku::UpdateErrorKind::Unsupported, "Unsupported"}})
        EXPECT_EQ(ku::update_error_kind_text(kind), text);
}
