# Helpers that keep the per-folder CMakeLists short.

# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt.
macro(sixfold_add_subdirectories)
    file(GLOB _sixfold_children CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _sixfold_children)
    foreach(_child IN LISTS _sixfold_children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
            add_subdirectory(${_child})
        endif()
    endforeach()
endmacro()

# sixfold_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# Builds build/bin/test-<name> and registers its cases with ctest. Tests never rely on a display or
# an audio device: every test binary links tests/support/HeadlessEnvironment.cpp, which chooses
# SDL's offscreen video and dummy audio drivers before any test runs.
function(sixfold_add_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    set(target test-${ARG_NAME})
    add_executable(${target} ${ARG_SOURCES} $<TARGET_OBJECTS:sixfold_test_environment>)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE SIXFOLD_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${ARG_NAME})
endfunction()

# sixfold_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>): build/bin/bench-<name>.
function(sixfold_add_bench)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(bench-${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(bench-${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# sixfold_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...>): build-fuzz/bin/fuzz-<name>.
function(sixfold_add_fuzzer)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(fuzz-${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(fuzz-${ARG_NAME} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz-${ARG_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()
