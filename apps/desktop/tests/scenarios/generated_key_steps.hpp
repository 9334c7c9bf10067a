#pragma once

// Steps of the scenarios that log in by key: the login's "SSH 키" and its
// picker's list, and the test server's own key as the program is asked to
// trust it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "host_editor_steps.hpp"
#include "sftp_steps.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop::generated_key_steps {

// The login's "SSH 키", then the key picker's list opened, in the program
// and its mirror; the place of the list's `entry` (none, the test failed,
// when a step never showed).
inline std::optional<ui_toolkit::Rect> key_picker_entry(testing::ScenarioOnX& scenario,
                                                        host_editor_steps::HeadlessMirror& mirror,
                                                        std::string_view entry) {
    using ui_toolkit::AccessRole;
    const auto key_method = mirror.node(AccessRole::ListItem, "SSH 키");
    mirror.click(key_method);
    const auto picker = mirror.node(AccessRole::ComboBox, "SSH 개인 키 경로");
    if (!picker || !sftp_steps::click_changing(scenario, key_method, *picker)) {
        ADD_FAILURE() << "\"SSH 키\" shows the key picker\n" << scenario.log();
        return std::nullopt;
    }
    mirror.click(picker);
    const auto found = mirror.node(AccessRole::Label, entry);
    if (!found || !sftp_steps::click_changing(scenario, picker, *found)) {
        ADD_FAILURE() << "the key picker's list opens\n" << scenario.log();
        return std::nullopt;
    }
    scenario.shoot("key-picker");
    return found;
}

// The test sshd's host key, from its "type base64 comment" line.
inline std::optional<vorlinth_ssh::PublicKey> sshd_host_key(const test_support::SshdServer& sshd) {
    const std::string line = sshd.host_public_key();
    const auto space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const auto end = line.find(' ', space + 1);
    auto key = vorlinth_ssh::PublicKey::from_openssh(line.substr(0, space),
                                                     line.substr(space + 1, end == std::string::npos ? end : end - space - 1));
    if (!key) return std::nullopt;
    return std::move(*key);
}

}  // namespace vorlinth_desktop::generated_key_steps
