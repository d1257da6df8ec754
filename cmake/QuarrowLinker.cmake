# The test builds link some ninety programs, most of them with Qt and full debug information:
# GNU gold (part of binutils) links them two to three times faster than the default linker.
# The programs the package ships keep Debian's default linker (quarrow_default_linker).
option(QUARROW_FAST_LINKER "Link with GNU gold where the compiler can" ${QUARROW_TESTS})
if(QUARROW_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold QUARROW_HAS_GOLD)
  if(QUARROW_HAS_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Links TARGET with the compiler's default linker: the last -fuse-ld on the command line wins.
function(quarrow_default_linker target)
  if(QUARROW_FAST_LINKER AND QUARROW_HAS_GOLD)
    target_link_options(${target} PRIVATE -fuse-ld=bfd)
  endif()
endfunction()
