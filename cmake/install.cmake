# Install helpers shared by every subsystem's CMakeLists, so each folder installs its own files the
# same way and the Debian packaging (debian/*.install) takes whole folders of them.

hm_find_program(HM_GZIP gzip NAMES gzip)

# hm_install_man(PAGE...): each page (a path relative to the calling folder, named NAME.SECTION)
# is compressed at build time, as Debian ships manual pages, and installed into man/manSECTION.
# -n keeps the name and time out of the archive, so the same page gives the same bytes.
function(hm_install_man)
    foreach(page IN LISTS ARGN)
        get_filename_component(name ${page} NAME)
        string(REGEX MATCH "[0-9]$" section ${name})
        if(NOT section)
            message(FATAL_ERROR "hm_install_man: ${page} has no section number at its end")
        endif()
        set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
        set(copy ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
        set(compressed ${copy}.gz)
        add_custom_command(OUTPUT ${compressed}
                           COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                           COMMAND ${HM_GZIP} -9nf ${copy}
                           DEPENDS ${source} VERBATIM)
        string(MAKE_C_IDENTIFIER "man_${name}" target)
        add_custom_target(${target} ALL DEPENDS ${compressed})
        install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
    endforeach()
endfunction()

# hm_install_doc(FILE_OR_FOLDER...): documentation beside the README, at the same path below the
# doc folder as below the source tree, so the README's relative links and its examples' paths hold
# in the installed copy too. Paths are relative to the project's top folder.
function(hm_install_doc)
    foreach(item IN LISTS ARGN)
        set(source ${PROJECT_SOURCE_DIR}/${item})
        get_filename_component(parent ${item} DIRECTORY)
        if(IS_DIRECTORY ${source})
            install(DIRECTORY ${source} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${parent})
        else()
            install(FILES ${source} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${parent})
        endif()
    endforeach()
endfunction()
