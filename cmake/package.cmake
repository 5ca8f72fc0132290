# The packages: a ZIP for Windows (component windows: the two programs, the READMEs, a README.txt
# for Notepad and the licence; nothing to install) and, when the native wrenna-cli is given, a
# Debian package (component linux, also what `cmake --install --component linux` puts under a
# prefix): the launcher, the exe, the native wrenna-cli, a desktop entry, icons, manual pages and
# the documents.
set(WRENNA_LINUX_CLI "" CACHE FILEPATH "The native wrenna-cli (Linux ELF) that the linux component carries")
set(WRENNA_MAINTAINER "The Wrenna authors <wrenna@example.org>")
set(WRENNA_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(WRENNA_GENERATED ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS wrenna wrenna-cli RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/README.ja.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${WRENNA_GENERATED}/README.txt DESTINATION . COMPONENT windows)

install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/wrenna DESTINATION bin COMPONENT linux EXCLUDE_FROM_ALL)
install(TARGETS wrenna RUNTIME DESTINATION lib/wrenna COMPONENT linux EXCLUDE_FROM_ALL)
if(WRENNA_LINUX_CLI)
  install(PROGRAMS ${WRENNA_LINUX_CLI} DESTINATION bin COMPONENT linux EXCLUDE_FROM_ALL)
endif()
install(FILES ${WRENNA_PACKAGING}/wrenna.desktop DESTINATION share/applications COMPONENT linux EXCLUDE_FROM_ALL)
foreach(size 32 48 256)
  install(FILES ${WRENNA_GENERATED}/icons/${size}/wrenna.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT linux EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${WRENNA_GENERATED}/wrenna.1.gz ${WRENNA_GENERATED}/wrenna-cli.1.gz
  DESTINATION share/man/man1 COMPONENT linux EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/README.ja.md ${WRENNA_PACKAGING}/copyright
  ${WRENNA_GENERATED}/changelog.gz DESTINATION share/doc/wrenna COMPONENT linux EXCLUDE_FROM_ALL)

# What the packages carry besides the programs, made from their sources in packaging/ and res/:
# the README.txt in code page 932 with CR LF, the icons from the exe's own icon, the manual pages
# and the changelog compressed as Debian wants them.
configure_file(${WRENNA_PACKAGING}/README.txt.in ${WRENNA_GENERATED}/README.utf8.txt @ONLY)
configure_file(${WRENNA_PACKAGING}/changelog.in ${WRENNA_GENERATED}/changelog @ONLY)
configure_file(${WRENNA_PACKAGING}/wrenna.1 ${WRENNA_GENERATED}/wrenna.1 @ONLY)
configure_file(${WRENNA_PACKAGING}/wrenna-cli.1 ${WRENNA_GENERATED}/wrenna-cli.1 @ONLY)
add_custom_command(OUTPUT ${WRENNA_GENERATED}/README.txt
  COMMAND sh -c "sed 's/$/\\r/' README.utf8.txt | iconv -f UTF-8 -t CP932 > README.txt"
  DEPENDS ${WRENNA_GENERATED}/README.utf8.txt WORKING_DIRECTORY ${WRENNA_GENERATED} VERBATIM)
set(WRENNA_PACKAGE_FILES ${WRENNA_GENERATED}/README.txt)
foreach(page wrenna.1 wrenna-cli.1 changelog)
  add_custom_command(OUTPUT ${WRENNA_GENERATED}/${page}.gz
    COMMAND gzip -9nkf ${page} DEPENDS ${WRENNA_GENERATED}/${page} WORKING_DIRECTORY ${WRENNA_GENERATED} VERBATIM)
  list(APPEND WRENNA_PACKAGE_FILES ${WRENNA_GENERATED}/${page}.gz)
endforeach()
foreach(size 32 48 256)
  # Pixel art: each pixel of the 32 x 32 icon becomes a block, without blur.
  add_custom_command(OUTPUT ${WRENNA_GENERATED}/icons/${size}/wrenna.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WRENNA_GENERATED}/icons/${size}
    COMMAND convert ${PROJECT_SOURCE_DIR}/res/wrenna.ico -filter point -resize ${size}x${size}
            -strip ${WRENNA_GENERATED}/icons/${size}/wrenna.png
    DEPENDS ${PROJECT_SOURCE_DIR}/res/wrenna.ico VERBATIM)
  list(APPEND WRENNA_PACKAGE_FILES ${WRENNA_GENERATED}/icons/${size}/wrenna.png)
endforeach()
add_custom_target(wrenna_package_files ALL DEPENDS ${WRENNA_PACKAGE_FILES})

set(CPACK_PACKAGE_NAME Wrenna)
set(CPACK_PACKAGE_VENDOR "The Wrenna authors")
set(CPACK_PACKAGE_CONTACT ${WRENNA_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plain-text editor for Japanese writers (Shift_JIS, manuscript count)")
set(CPACK_PACKAGE_DESCRIPTION "Wrenna is a small plain-text editor for Japanese writers. It keeps the text as
Shift_JIS (code page 932) bytes exactly as they are, counts the manuscript in
sheets of manuscript paper (genkou youshi) with kinsoku hanging, and converts
text between EUC-JP with LF and Shift_JIS with CR LF.

The editor is a Windows program and runs under Wine through the launcher
wrenna; wrenna-cli, the conversions and the count on files and pipes, runs
natively.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
if(WRENNA_LINUX_CLI)
  list(APPEND CPACK_GENERATOR DEB)
endif()
# Each generator takes its own component (cmake/cpack_per_generator.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_per_generator.cmake)
set(CPACK_PACKAGE_FILE_NAME "Wrenna-${PROJECT_VERSION}-win64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_PACKAGE_NAME wrenna)
set(CPACK_DEBIAN_FILE_NAME "wrenna_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WRENNA_MAINTAINER})
# The launcher runs the exe with 64-bit Wine, a Japanese font for the text, and the Japanese
# locale, which it makes for the user from the locales package when the system lacks it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wine, wine64, fonts-vlgothic | fonts-ipafont-gothic | fonts-noto-cjk, locales")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # what the native wrenna-cli links against
include(CPack)

# The launcher also stands next to the exe in the build tree, so build/windows/wrenna runs the editor.
configure_file(${PROJECT_SOURCE_DIR}/scripts/wrenna ${CMAKE_BINARY_DIR}/wrenna COPYONLY)
