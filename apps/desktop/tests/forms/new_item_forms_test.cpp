#include <gtest/gtest.h>

#include "vorlinth_desktop/forms/host_form.hpp"

namespace vorlinth_desktop::forms {
namespace {

TEST(NewItemForms, PrefillFromATypedTargetFillsUserAddressAndPort) {
    NewHostForm form;
    form.prefill("  admin@10.1.2.3:2222 ");
    EXPECT_EQ(form.username, "admin");
    EXPECT_EQ(form.address, "10.1.2.3");
    EXPECT_EQ(form.port, "2222");
}

// Each secret alone must count as a change, or closing the form after typing
// only a password would throw it away without asking.
TEST(NewItemForms, AChangedSecretAloneChangesTheFingerprint) {
    NewHostForm form;
    form.address = "10.1.2.3";
    form.username = "admin";
    const auto base = host_form_fingerprint(form);
    EXPECT_EQ(host_form_fingerprint(form), base);
    for (std::string NewHostForm::*secret :
         {&NewHostForm::password, &NewHostForm::key_passphrase, &NewHostForm::proxy_password}) {
        NewHostForm changed = form;
        changed.*secret = "s3cret";
        EXPECT_NE(host_form_fingerprint(changed), base);
    }
}

}  // namespace
}  // namespace vorlinth_desktop::forms
