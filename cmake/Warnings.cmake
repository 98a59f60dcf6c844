# Common compile options for every target of the project: nyamori_target_defaults(target)
add_library(nyamori_options INTERFACE)
target_compile_options(nyamori_options INTERFACE -Wall -Wextra)
if(NYAMORI_WERROR)
  target_compile_options(nyamori_options INTERFACE -Werror)
endif()
if(NYAMORI_SANITIZE)
  target_compile_options(nyamori_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(nyamori_options INTERFACE -fsanitize=address,undefined)
endif()
if(NYAMORI_FUZZ)
  # Coverage for libFuzzer everywhere; only the fuzz executables link its driver (-fsanitize=fuzzer).
  target_compile_options(nyamori_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/fuzz/sanitizer-ignorelist.txt
    # Warnings are GCC's job in the normal build; clang's extra ones would only bury the findings.
    -Wno-overloaded-virtual -Wno-unused-const-variable -Wno-unused-private-field)
  target_link_options(nyamori_options INTERFACE -fsanitize=address,undefined)
endif()
