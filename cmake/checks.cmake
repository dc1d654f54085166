# The warnings the project holds its own code to, and the ThreadSanitizer build. Included
# from CMakeLists.txt before any target is defined, so that every target of the project gets
# them; outside headers (GoogleTest, inih) come from system include directories, which the
# compiler does not warn about.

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
