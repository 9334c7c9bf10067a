# The preference record's readers and writers without the file code, for the
# targets that read "ui.json" and settings files.
set(domain ${CMAKE_SOURCE_DIR}/libs/vorlinth-domain)
set(i18n ${CMAKE_SOURCE_DIR}/libs/vorlinth-i18n)
set(prefs ${CMAKE_SOURCE_DIR}/libs/vorlinth-desktop-prefs)
file(GLOB json_sources CONFIGURE_DEPENDS ${domain}/src/json/*.cpp)
set(ui_prefs_record_sources
  ${prefs}/src/pref_enums.cpp ${prefs}/src/fleet_console.cpp ${prefs}/src/view_settings.cpp
  ${prefs}/src/nested_records.cpp ${prefs}/src/json_values.cpp ${prefs}/src/kept_records.cpp
  ${prefs}/src/ui_prefs_codecs.cpp ${prefs}/src/ui_prefs_fields.cpp ${prefs}/src/ui_prefs.cpp
  ${prefs}/src/prefs_parse.cpp
  ${i18n}/src/locale_name.cpp ${i18n}/src/white_space.cpp
  ${json_sources} ${domain}/src/uuid.cpp ${domain}/src/text.cpp)
# Headers only from the storage, paths and diagnostics libraries.
set(ui_prefs_record_includes
  ${prefs}/include ${prefs}/src ${i18n}/include ${i18n}/src ${domain}/include ${domain}/src
  ${CMAKE_SOURCE_DIR}/libs/vorlinth-storage/include ${CMAKE_SOURCE_DIR}/libs/kestrune-paths/include
  ${CMAKE_SOURCE_DIR}/libs/vorlinth-diagnostics/include)
