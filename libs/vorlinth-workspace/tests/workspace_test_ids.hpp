#pragma once

#include "../../vorlinth-desktop-prefs/tests/workspace/workspace_fixtures.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"

namespace vorlinth_workspace {

namespace ws = vorlinth_desktop_prefs::workspace;

namespace testing {

// The ids of the workspace record tests: readable in a failure.
inline ws::Uuid id(unsigned n) {
    return workspace_tests::test_id(n);
}

inline ws::TerminalRef ssh(unsigned host) {
    return {.kind = ws::TerminalRef::Kind::Ssh, .id = id(host)};
}
inline ws::TerminalRef local() {
    return {.kind = ws::TerminalRef::Kind::Local, .id = {}};
}

}  // namespace testing
}  // namespace vorlinth_workspace
