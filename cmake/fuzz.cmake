# Fuzz build (clang): each fuzz/*.cpp is a libFuzzer target fuzz_NAME over the core, with ASan and UBSan.
set(WRENNA_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

add_library(wrenna_core_fuzz STATIC ${WRENNA_CORE_SOURCES})
target_include_directories(wrenna_core_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(wrenna_core_fuzz PRIVATE ${WRENNA_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)

file(GLOB WRENNA_FUZZ_TARGETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
foreach(fuzz_source ${WRENNA_FUZZ_TARGETS})
  get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
  add_executable(fuzz_${fuzz_name} ${fuzz_source})
  target_link_libraries(fuzz_${fuzz_name} PRIVATE wrenna_core_fuzz)
  target_compile_options(fuzz_${fuzz_name} PRIVATE ${WRENNA_FUZZ_FLAGS} -fsanitize=fuzzer)
  target_link_options(fuzz_${fuzz_name} PRIVATE ${WRENNA_FUZZ_FLAGS} -fsanitize=fuzzer)
endforeach()
