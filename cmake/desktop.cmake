# Everything a Linux desktop needs besides the programs: the help file, the
# desktop entry, the AppStream metadata, the MIME type of the data file,
# manual pages and bash completion, in their standard places under any
# prefix (the icons are packaging/'s). Included from the top level after
# every target exists. The Debian package is debian/'s.
include(GNUInstallDirs)

set(vk_packaging ${PROJECT_SOURCE_DIR}/packaging)
# The component id of the metainfo, which names its file.
set(vk_appstream_id org.example.kr_catalog.velko)

foreach(program IN ITEMS velko vkcat vkhelp)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Found from the program's folder as ../share/velko/velko.hlp.
if(TARGET velko)
  install(FILES ${PROJECT_SOURCE_DIR}/help/velko.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/velko)
  install(FILES ${vk_packaging}/velko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${vk_packaging}/velko.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          RENAME ${vk_appstream_id}.metainfo.xml)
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

# The program's own documents, Debian's: the machine-readable copyright
# file with the licence, and the changelog, in the place Debian gives them.
set(vk_debian ${PROJECT_SOURCE_DIR}/debian)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${VK_GZIP} -9n -c ${vk_debian}/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${vk_debian}/changelog
  VERBATIM)
add_custom_target(vk_docs ALL DEPENDS ${vk_man_files} ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${vk_debian}/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
