# The Windows package: a ZIP with the two programs, the READMEs and the licence; nothing to install.
# On Linux the same install puts the launcher `wrenna` next to the exe (component linux).
install(TARGETS wrenna wrenna-cli RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT windows)
if(EXISTS ${PROJECT_SOURCE_DIR}/README.ja.md)
  install(FILES ${PROJECT_SOURCE_DIR}/README.ja.md DESTINATION . COMPONENT windows)
endif()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/wrenna DESTINATION bin COMPONENT linux EXCLUDE_FROM_ALL)
install(TARGETS wrenna RUNTIME DESTINATION lib/wrenna COMPONENT linux EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Wrenna)
set(CPACK_PACKAGE_VENDOR "The Wrenna authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "Wrenna-${PROJECT_VERSION}-win64")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The launcher also stands next to the exe in the build tree, so build/windows/wrenna runs the editor.
configure_file(${PROJECT_SOURCE_DIR}/scripts/wrenna ${CMAKE_BINARY_DIR}/wrenna COPYONLY)
