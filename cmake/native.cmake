# Native build: the platform-free core, its tests under ASan and UBSan, benchmarks, wrenna-cli.
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

set(WRENNA_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

add_library(wrenna_core STATIC ${WRENNA_CORE_SOURCES})
target_include_directories(wrenna_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(wrenna_core PRIVATE ${WRENNA_WARNINGS})

# The same core, checked: every test links this one.
add_library(wrenna_core_checked STATIC ${WRENNA_CORE_SOURCES})
target_include_directories(wrenna_core_checked PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(wrenna_core_checked PRIVATE ${WRENNA_WARNINGS} -O1 ${WRENNA_SANITIZE})
target_link_options(wrenna_core_checked PUBLIC ${WRENNA_SANITIZE})

add_executable(wrenna-cli ${WRENNA_CLI_SOURCES} ${WRENNA_SAVE_SOURCES})
target_link_libraries(wrenna-cli PRIVATE wrenna_core)
# The tool that the Debian package carries: built with the distribution's hardening.
target_compile_options(wrenna-cli PRIVATE ${WRENNA_WARNINGS} -fstack-protector-strong)
target_compile_definitions(wrenna-cli PRIVATE _FORTIFY_SOURCE=2)
target_link_options(wrenna-cli PRIVATE -Wl,-z,relro,-z,now)

# The same tool, checked, for the tests that run it.
add_executable(wrenna-cli-checked ${WRENNA_CLI_SOURCES} ${WRENNA_SAVE_SOURCES})
target_link_libraries(wrenna-cli-checked PRIVATE wrenna_core_checked)
target_compile_options(wrenna-cli-checked PRIVATE ${WRENNA_WARNINGS} -O1 ${WRENNA_SANITIZE})

file(GLOB WRENNA_CORE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/core/*.cpp)
add_executable(wrenna_core_tests ${WRENNA_CORE_TESTS})
target_link_libraries(wrenna_core_tests PRIVATE wrenna_core_checked GTest::gtest GTest::gtest_main)
target_compile_options(wrenna_core_tests PRIVATE ${WRENNA_WARNINGS} -O1 ${WRENNA_SANITIZE})
target_compile_definitions(wrenna_core_tests PRIVATE
  WRENNA_CLI_PATH="$<TARGET_FILE:wrenna-cli-checked>")
add_dependencies(wrenna_core_tests wrenna-cli-checked)
gtest_discover_tests(wrenna_core_tests DISCOVERY_TIMEOUT 60)

file(GLOB WRENNA_CORE_BENCH CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/core/*.cpp)
if(WRENNA_CORE_BENCH)
  add_executable(wrenna_bench ${WRENNA_CORE_BENCH})
  target_link_libraries(wrenna_bench PRIVATE wrenna_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(wrenna_bench PRIVATE ${WRENNA_WARNINGS} -O2)
endif()
