# The web pages in a native build. Day to day scripts/web builds them in build/web of the
# source tree, and the browser tests, `cmake --install` and the Python module's show() take them
# from there. HM_WEB_PAGES (debian/rules turns it on where hypermeridian-web is built) builds them
# inside this build instead: the web build (cmake/web-toolchain.cmake) runs as a build of its own
# in web/ of this build tree.
# Either way they are installed under share/hypermeridian/web.
option(HM_WEB_PAGES "Build the web pages with emscripten inside this build" OFF)
set(HM_WEB_PAGE_NAMES hypermeridian.html hypermeridian-net.html hypermeridian-polytope.html)
if(HM_WEB_PAGES)
    set(HM_WEB_PAGE_DIR ${PROJECT_BINARY_DIR}/web)
else()
    set(HM_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH
        "Where the web pages are found when this build does not make them (scripts/web's build/web)")
endif()
set(HM_WEB_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/hypermeridian/web)
list(TRANSFORM HM_WEB_PAGE_NAMES PREPEND ${HM_WEB_PAGE_DIR}/ OUTPUT_VARIABLE hm_pages)

if(HM_WEB_PAGES)
    include(ExternalProject)
    ExternalProject_Add(web_pages
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${HM_WEB_PAGE_DIR}
        # The host's flags from the environment (dpkg-buildflags' -g, its hardening) are for the
        # native programs: em++ gets the web preset's own flags and nothing else, so the pages
        # are those of scripts/web.
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/web-toolchain.cmake
                   -DCMAKE_BUILD_TYPE=Release -DHM_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS=
                   -DCMAKE_EXE_LINKER_FLAGS=
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${hm_pages})
endif()

# Pages that were never built are said, not an install that fails: everything else installs, and
# the message says how to add them.
install(CODE "
    foreach(page ${hm_pages})
        if(NOT EXISTS \${page})
            message(STATUS \"Not installed: \${page} (no web pages built: run scripts/web, then install again)\")
        endif()
    endforeach()")
install(FILES ${hm_pages} DESTINATION ${HM_WEB_INSTALL_DIR} OPTIONAL)
