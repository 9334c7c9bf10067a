// The desktop's tests never reach the maker's update service: every app they
// make checks for releases on its first frame, so the release list is a
// local file that does not exist unless a test names another address. Set
// before any test runs, and only when the caller's environment has none.
#include <cstdlib>

namespace {

const bool no_update_service_set = [] {
    (void)::setenv("KESTRUNE_UPDATE_URL", "/nonexistent/vorlinth-tests/releases.json", 0);
    return true;
}();

}  // namespace
