# Install rules shared by every program of ours: the program and its manual page, built from
# data/man/<program>.1.scd. Adding a program is one quarrow_install_program() line in data/.

find_program(QUARROW_SCDOC scdoc)

# A gzipped manual page built from data/man/[<language>/]<name>.<section>.scd, installed into
# man<section> or, translated, <language>/man<section>: quarrow_manual_page(name section [language]).
function(quarrow_manual_page name section)
  if(NOT QUARROW_SCDOC)
    message(FATAL_ERROR "scdoc builds the manual pages; scripts/install-deps.sh installs it")
  endif()
  set(language "${ARGN}")
  set(folder "data/man")
  set(destination "${CMAKE_INSTALL_MANDIR}/man${section}")
  set(target man_${name})
  if(language)
    set(folder "data/man/${language}")
    set(destination "${CMAKE_INSTALL_MANDIR}/${language}/man${section}")
    set(target man_${name}_${language})
  endif()
  set(source "${CMAKE_SOURCE_DIR}/${folder}/${name}.${section}.scd")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${name} has no manual page: write ${source}")
  endif()
  set(page "${CMAKE_BINARY_DIR}/${folder}/${name}.${section}.gz")
  add_custom_command(OUTPUT "${page}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/${folder}"
    COMMAND sh -c "\"$0\" < \"$1\" > \"$2.roff\" && gzip -9nc \"$2.roff\" > \"$2\" && rm \"$2.roff\""
            "${QUARROW_SCDOC}" "${source}" "${page}"
    DEPENDS "${source}"
    COMMENT "Manual page ${name}(${section}) ${language}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${page}")
  install(FILES "${page}" DESTINATION "${destination}")
endfunction()

# Installs one of our programs into bin/ with its manual page; a program this build does not make
# is skipped. Where a test build links the program a second time for shipping (<target>-shipped,
# without its test hooks), that one is installed. What is installed links as the package's does.
function(quarrow_install_program target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(installed ${target})
  if(TARGET ${target}-shipped)
    set(installed ${target}-shipped)
  endif()
  quarrow_default_linker(${installed})
  install(TARGETS ${installed} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  quarrow_manual_page(${target} 1)
endfunction()
