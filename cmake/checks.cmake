# The warnings the project holds its own code to, the ThreadSanitizer build and the fuzz
# build. Included from CMakeLists.txt before any target is defined, so that every target of
# the project gets them; outside headers (GoogleTest, inih, ...) come from system include
# directories, which the compiler does not warn about.

# The fuzz targets (fuzz/, scripts/fuzz.sh): a clang build of the platform layer with
# libFuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer. It builds only
# what the targets need; clang's warnings differ from the ones the project is held to with
# GCC, so they are not errors there.
option(QUINTARA_FUZZ "Build the fuzz targets (clang only)" OFF)
if(QUINTARA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUINTARA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  return()
endif()

add_compile_options(-Wshadow -Wconversion)
option(QUINTARA_WERROR "Treat every warning as an error" ON)
if(QUINTARA_WERROR)
  add_compile_options(-Werror)
endif()

# The engine's worker threads under ThreadSanitizer (./test.sh --tsan). It cannot be combined
# with AddressSanitizer; -O1 keeps the instrumented engine fast enough for its tests.
option(QUINTARA_TSAN "Build with ThreadSanitizer" OFF)
if(QUINTARA_TSAN)
  if(QUINTARA_SANITIZE)
    message(FATAL_ERROR "QUINTARA_TSAN and QUINTARA_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
endif()
