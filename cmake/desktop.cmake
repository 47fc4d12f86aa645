# Everything a Linux desktop needs besides the programs: the help file, the
# desktop entry, the MIME type of the data file, manual pages and bash
# completion, in their standard places under any prefix (the icons are
# packaging/'s). Included from the top level after every target exists.
include(GNUInstallDirs)

set(vk_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(vk_maintainer "KR Catalog Team <velko@kr-catalog.example>")

foreach(program IN ITEMS velko vkcat vkhelp)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Found from the program's folder as ../share/velko/velko.hlp.
if(TARGET velko)
  install(FILES ${PROJECT_SOURCE_DIR}/help/velko.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/velko)
  install(FILES ${vk_packaging}/velko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${vk_packaging}/velko-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME velko.xml)
endif()

install(FILES ${vk_packaging}/vkcat.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vkcat)

# Manual pages, compressed without a time stamp as Debian wants them.
find_program(VK_GZIP gzip REQUIRED)
set(vk_man_pages vkcat.1 ja/vkcat.1)
if(TARGET velko)
  list(APPEND vk_man_pages velko.1 ja/velko.1 vkhelp.1)
endif()
set(vk_man_files)
foreach(page IN LISTS vk_man_pages)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  get_filename_component(folder ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VK_GZIP} -9n -c ${vk_packaging}/${page} > ${out}
    DEPENDS ${vk_packaging}/${page}
    VERBATIM)
  list(APPEND vk_man_files ${out})
  if(page MATCHES "^ja/")
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  else()
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The package's own documents.
set(VK_MAINTAINER ${vk_maintainer})
configure_file(${vk_packaging}/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${VK_GZIP} -9n -c ${CMAKE_BINARY_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(vk_docs ALL DEPENDS ${vk_man_files} ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${vk_packaging}/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
