#pragma once

#include <string_view>

// Values the maker sets when building (CMake cache settings
// VORLINTH_RELEASE_KEY and VORLINTH_RELEASE_DOWNLOAD_BASE).
namespace kestrune_update {

// The release key: the standard base64 text (68 characters) of an Ed25519
// public key in SSH wire form.
std::string_view built_in_release_key();

// The "https://" address, ending in "/", under which release files lie (the
// release tag and "/" follow).
std::string_view built_in_release_download_base();

}  // namespace kestrune_update
