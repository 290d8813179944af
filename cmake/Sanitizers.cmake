# The native-asan tree: every target built with AddressSanitizer and UndefinedBehaviorSanitizer,
# where any report ends the program with an error, and the libFuzzer targets of tests/fuzz built
# beside the unit tests. Included before the first target.
option(OSTREL_SANITIZE "Build every target with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(OSTREL_FUZZ "Build the libFuzzer targets of tests/fuzz (Clang; turns OSTREL_SANITIZE on)" OFF)

if(OSTREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "OSTREL_FUZZ needs Clang's libFuzzer: configure with the native-asan preset")
    endif()
    set(OSTREL_SANITIZE ON)
    # Coverage feedback from all code, the core above all; only the fuzz targets link libFuzzer.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(OSTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The native-tsan tree: the core tests under ThreadSanitizer, run as one test through
# scripts/tsan-run.sh (which skips where the kernel's address layout keeps TSan from starting).
option(OSTREL_TSAN "Build every target with ThreadSanitizer" OFF)
if(OSTREL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
