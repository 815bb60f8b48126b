# Run by CPack on its staging folder before it packs (CPACK_PRE_BUILD_SCRIPTS): CPack's strip
# leaves the compiler's .comment and .note sections, which nothing reads at run time; they go as
# Debian's own packaging drops them.
file(GLOB_RECURSE hm_files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS hm_files)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CPACK_HM_STRIP} --remove-section=.comment
                                --remove-section=.note ${file}
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "could not strip the notes of ${file}")
        endif()
    endif()
endforeach()
