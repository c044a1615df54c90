# voxburg_warnings(target): the warning set every target of ours builds with.
function(voxburg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wno-missing-field-initializers)
  # GCC 12 reports -Wrestrict on plain std::string concatenation and -Wstringop-overflow on vector inserts
  # once they are inlined at -O2/-O3 (false positives fixed in GCC 13); they would turn optimised builds red.
  # The sanitizer build still checks the real thing at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow)
  endif()
  if(VOXBURG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
