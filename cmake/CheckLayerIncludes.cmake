# cmake -D LIBRARY=<name> -D FORBIDDEN=<prefix|...> -D SOURCES=<list file> -D STAMP=<file>
#                -P CheckLayerIncludes.cmake
#
# Fails when a file of LIBRARY includes a header under one of the FORBIDDEN
# include prefixes (those of the libraries above it in VORLINTH_LIBRARIES),
# whether by "prefix/..." or by a relative path that passes through it.
file(STRINGS "${SOURCES}" files)
set(offences "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*/)?(${FORBIDDEN})/")
  foreach(line IN LISTS lines)
    string(APPEND offences "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR
    "${LIBRARY} includes headers of libraries that come after it in VORLINTH_LIBRARIES; "
    "a library builds only on those before it:${offences}")
endif()
file(TOUCH "${STAMP}")
