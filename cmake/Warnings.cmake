# voxburg_warnings(target): the warning set every target of ours builds with.
function(voxburg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wno-missing-field-initializers)
  if(VOXBURG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
