#pragma once

#include <string>
#include <string_view>

// Values the maker sets when building: the CMake cache setting
// VORLINTH_RELEASE_KEY, and the maker's service host.
namespace kestrune_update {

// The release key: the standard base64 text (68 characters) of an Ed25519
// public key in SSH wire form.
std::string_view built_in_release_key();

// The "https://" address, ending in "/", under which release files lie (the
// release tag and "/" follow): "/releases/" on the maker's service host.
std::string built_in_release_download_base();

}  // namespace kestrune_update
