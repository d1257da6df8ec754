# The test builds link some ninety programs, most of them with Qt and full debug information:
# GNU gold (part of binutils) links them two to three times faster than the default linker.
# The package keeps Debian's default linker.
option(QUARROW_FAST_LINKER "Link with GNU gold where the compiler can" ${QUARROW_TESTS})
if(QUARROW_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold QUARROW_HAS_GOLD)
  if(QUARROW_HAS_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
