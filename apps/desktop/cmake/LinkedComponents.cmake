# The libraries the desktop program links, for its open-source notices: each
# with its licence and the version its package gave this configuration
# (pkg-config, or the package's CMake files where pkg-config has no true
# version). Writes the generated header the notices document is made from.
find_package(PkgConfig REQUIRED)
find_package(Freetype QUIET)

# licence | name | pkg-config module ("-" for none)
set(vorlinth_linked_components
  "Apache-2.0|OpenSSL|openssl"
  "Apache-2.0 OR CC0-1.0|Argon2|libargon2"
  "BSD-2-Clause|xxHash|libxxhash"
  "BSD-3-Clause|RE2|re2"
  "BSD-3-Clause|Linux-PAM|pam"
  "FTL|FreeType|-"
  "ICU|ICU|icu-uc"
  "ISC|libsodium|libsodium"
  "LGPL-2.1-or-later|libssh|libssh"
  "LGPL-2.1-or-later|libsecret|libsecret-1"
  "LGPL-2.1-or-later|GLib|glib-2.0"
  "LGPL-2.1-or-later|ALSA library|alsa"
  "LGPL-3.0-only|Qt (Core, Gui, DBus)|Qt6Gui"
  "MIT|libvterm|vterm"
  "MIT|nlohmann/json|nlohmann_json"
  "MIT|fmt|fmt"
  "MIT|spdlog|spdlog"
  "MIT|pugixml|pugixml"
  "MIT|Fontconfig|fontconfig"
  "MIT|libxcb|xcb"
  "curl|libcurl|libcurl")

set(vorlinth_component_rows "")
foreach(row IN LISTS vorlinth_linked_components)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 licence)
  list(GET fields 1 name)
  list(GET fields 2 module)
  set(version "")
  if(module STREQUAL "-")
    # FreeType's pkg-config version is its library's interface number.
    if(name STREQUAL "FreeType" AND FREETYPE_VERSION_STRING)
      set(version "${FREETYPE_VERSION_STRING}")
    endif()
  else()
    string(MAKE_C_IDENTIFIER "vorlinth_notice_${module}" prefix)
    pkg_check_modules(${prefix} QUIET ${module})
    set(version "${${prefix}_VERSION}")
  endif()
  # Two packages' pkg-config files do not carry their release: Debian's
  # re2.pc says 0.0.0 and libargon2.pc keeps 20171227 in the 20190702
  # release. No version is better than a wrong one.
  if(version STREQUAL "0.0.0" OR module STREQUAL "libargon2")
    set(version "")
  endif()
  string(APPEND vorlinth_component_rows "    {\"${licence}\", \"${name}\", \"${version}\"},\n")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/linked_components.hpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/vorlinth_desktop_linked_components.hpp @ONLY)
