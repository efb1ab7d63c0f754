# Manual pages, changelog, copyright and examples, laid out as Debian wants them: manual
# pages and changelog compressed with gzip -9n, so that the same sources give the same bytes.
find_program(DRILLPATH_GZIP gzip REQUIRED)

set(drillpath_docs_dir ${PROJECT_BINARY_DIR}/docs)

# Configures `source` (which may name @PROJECT_VERSION@) to docs/`name` in the build tree and
# compresses it there; appends docs/`name`.gz to the list `compressed`.
function(drillpath_compressed_doc source name compressed)
  configure_file(${source} ${drillpath_docs_dir}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${drillpath_docs_dir}/${name}.gz
    COMMAND ${DRILLPATH_GZIP} -9nkf ${name}
    DEPENDS ${drillpath_docs_dir}/${name}
    WORKING_DIRECTORY ${drillpath_docs_dir}
    VERBATIM)
  set(${compressed} ${${compressed}} ${drillpath_docs_dir}/${name}.gz PARENT_SCOPE)
endfunction()

set(drillpath_man_pages)
drillpath_compressed_doc(docs/man/drillpath-convert.1 drillpath-convert.1 drillpath_man_pages)
if(DRILLPATH_WINDOW)
  drillpath_compressed_doc(docs/man/drillpath.1 drillpath.1 drillpath_man_pages)
endif()
set(drillpath_changelog)
drillpath_compressed_doc(packaging/changelog.in changelog drillpath_changelog)
add_custom_target(drillpath_docs ALL DEPENDS ${drillpath_man_pages} ${drillpath_changelog})

install(FILES ${drillpath_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${drillpath_changelog} packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
  examples/Starter.cfg
  examples/Drill.cfg
  examples/Finisher.cfg
  examples/ToolChange.cfg
  examples/Mill.cfg
  examples/linuxcnc-filter.ini
  examples/EMC_CNC.TXT
  examples/board.drl
  examples/drillpath_ref.ngc
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES
  examples/inch/Starter.cfg
  examples/inch/Drill.cfg
  examples/inch/Finisher.cfg
  examples/inch/ToolChange.cfg
  examples/inch/Mill.cfg
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/inch)
foreach(drillpath_touch_folder touch touch-setter)
  install(FILES
    examples/${drillpath_touch_folder}/Starter.cfg
    examples/${drillpath_touch_folder}/Drill.cfg
    examples/${drillpath_touch_folder}/Finisher.cfg
    examples/${drillpath_touch_folder}/ToolChange.cfg
    examples/${drillpath_touch_folder}/Mill.cfg
    examples/${drillpath_touch_folder}/Touch.cfg
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/${drillpath_touch_folder})
endforeach()
