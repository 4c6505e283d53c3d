# Strict warnings and the optional sanitizers, for the project's own targets only.
function(kelvaro_target_defaults target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  endif()
  get_target_property(type ${target} TYPE)
  if(kelvaro_ipo AND type STREQUAL "STATIC_LIBRARY" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -ffat-lto-objects)
  endif()
  if(KELVARO_SANITIZE)
    # -O1 as AddressSanitizer advises, and line tables (-g1) alone, which are
    # all its reports need: half the compile time of the build's -O2 -g.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                                             -O1 -g1)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
