# Build-wide switches and compiler flags. Warnings are errors everywhere in our own code.
option(SIXFOLD_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SIXFOLD_FUZZ "Build the libFuzzer targets under fuzz/ (needs clang)" OFF)

set(SIXFOLD_ASSET_DIR "${CMAKE_SOURCE_DIR}/assets" CACHE PATH
    "Where the game finds its shipped content when it is not found beside the binary")

# Everything may go into the phone's shared library (libsixfold.so), which exports only its entry
# points: position-independent code everywhere, and names hidden unless marked.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough -Werror)

if(SIXFOLD_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # The sanitizers' checks make GCC see uninitialised reads that are not there (std::regex's
    # states, for one); the release build keeps the warning.
    add_compile_options(-Wno-maybe-uninitialized)
    add_link_options(-fsanitize=address,undefined)
endif()

if(SIXFOLD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz targets need clang: use the 'fuzz' preset")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Most of the program runs at events (a screen opening, a tap, a save), and its code pages stay
# resident whether or not they run again: that code is built for size. The frame path (the scene,
# its actions, the renderer, the backends), the board's rule and the players that replay it stay
# built for speed.
set(SIXFOLD_FOR_SIZE "$<$<CONFIG:Release,RelWithDebInfo>:-Os>")

function(sixfold_build_for_size target)
    target_compile_options(${target} PRIVATE ${SIXFOLD_FOR_SIZE})
endfunction()

function(sixfold_add_sources_built_for_size target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${SIXFOLD_FOR_SIZE}")
endfunction()
