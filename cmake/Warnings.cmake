# voxburg_warnings(target): the warning set every target of ours builds with.
function(voxburg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wno-missing-field-initializers)
  # GCC 12 reports -Wrestrict on plain std::string concatenation at -O2 and above (a false positive fixed in
  # GCC 13); it would turn every optimised build red.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VOXBURG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
