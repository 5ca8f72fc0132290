# Windows build: wrenna.exe, wrenna-cli.exe, the window tests and the window benchmarks.
enable_language(RC)
include(GoogleTest)

set(WRENNA_WIN_LIBS comdlg32 comctl32 gdi32 user32 kernel32 imm32 shell32 shlwapi ole32 uuid uxtheme)
add_link_options(-static)
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)

add_library(wrenna_core STATIC ${WRENNA_CORE_SOURCES})
target_include_directories(wrenna_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(wrenna_core PRIVATE ${WRENNA_WARNINGS})

# Everything of the program but its entry point, so that the window tests run the real code.
file(GLOB WRENNA_WIN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/win/*/*.cpp)
list(REMOVE_ITEM WRENNA_WIN_SOURCES ${PROJECT_SOURCE_DIR}/src/win/app/winmain.cpp)
add_library(wrenna_win STATIC ${WRENNA_WIN_SOURCES} ${WRENNA_SAVE_SOURCES})
target_link_libraries(wrenna_win PUBLIC wrenna_core ${WRENNA_WIN_LIBS})
# The resource header is shared by the .rc file and the code.
target_include_directories(wrenna_win PUBLIC ${PROJECT_SOURCE_DIR}/res)
target_compile_options(wrenna_win PRIVATE ${WRENNA_WARNINGS})

set(WRENNA_RESOURCES ${PROJECT_SOURCE_DIR}/res/wrenna.rc)

add_executable(wrenna WIN32 ${PROJECT_SOURCE_DIR}/src/win/app/winmain.cpp ${WRENNA_RESOURCES})
target_link_libraries(wrenna PRIVATE wrenna_win)

add_executable(wrenna-cli ${WRENNA_CLI_SOURCES} ${WRENNA_SAVE_SOURCES})
target_link_libraries(wrenna-cli PRIVATE wrenna_core)
target_compile_options(wrenna-cli PRIVATE ${WRENNA_WARNINGS})

# GoogleTest from its sources (Debian's package googletest), built with the cross compiler.
set(WRENNA_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS ${WRENNA_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${WRENNA_GTEST_SOURCE_DIR}: "
    "install Debian's googletest (scripts/setup.sh) or set WRENNA_GTEST_SOURCE_DIR")
endif()
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${WRENNA_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB WRENNA_WIN_TESTS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/win/*.cpp ${PROJECT_SOURCE_DIR}/tests/win/support/*.cpp)
add_executable(wrenna_wintests ${WRENNA_WIN_TESTS} ${WRENNA_RESOURCES})
target_link_libraries(wrenna_wintests PRIVATE wrenna_win gtest)
target_include_directories(wrenna_wintests PRIVATE ${PROJECT_SOURCE_DIR}/tests/win)
target_compile_options(wrenna_wintests PRIVATE ${WRENNA_WARNINGS})
target_compile_definitions(wrenna_wintests PRIVATE WRENNA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# One process per test: every test starts with the program's process-wide state fresh.
gtest_discover_tests(wrenna_wintests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)

# Each file of bench/win is a benchmark program of its own (bench_NAME.exe), run under Wine by hand.
file(GLOB WRENNA_WIN_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/win/*.cpp)
foreach(bench_source ${WRENNA_WIN_BENCH})
  get_filename_component(bench_name ${bench_source} NAME_WE)
  add_executable(bench_${bench_name} ${bench_source} ${WRENNA_RESOURCES})
  target_link_libraries(bench_${bench_name} PRIVATE wrenna_win)
  target_include_directories(bench_${bench_name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/win)
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/wrenna_version.h.in ${CMAKE_BINARY_DIR}/generated/wrenna_version.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wrenna.manifest.in ${CMAKE_BINARY_DIR}/generated/wrenna.manifest @ONLY)
set_source_files_properties(${WRENNA_RESOURCES} PROPERTIES
  INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/res;${CMAKE_BINARY_DIR}/generated")
include(cmake/package.cmake)

# Drives the program through the states the README's screenshots show (scripts/screenshots.sh).
add_executable(wrenna_screenshots EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/win/screenshots.cpp
  ${PROJECT_SOURCE_DIR}/tests/win/support/modal.cpp ${PROJECT_SOURCE_DIR}/tests/win/support/file_dialogs.cpp
  ${WRENNA_RESOURCES})
target_link_libraries(wrenna_screenshots PRIVATE wrenna_win)
target_include_directories(wrenna_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests/win)

# Looks into the running editor for the input method checks (scripts/ime-check.sh).
add_executable(wrenna_ime_probe EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/win/ime_probe.cpp)
target_link_libraries(wrenna_ime_probe PRIVATE user32)

# One save of the editor, killed at a random moment by scripts/kill-loop-save.sh.
add_executable(wrenna_save_driver EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tools/win/save_driver.cpp
  ${PROJECT_SOURCE_DIR}/tests/win/support/modal.cpp ${WRENNA_RESOURCES})
target_link_libraries(wrenna_save_driver PRIVATE wrenna_win)
target_include_directories(wrenna_save_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests/win)
