# The two web pages in a native build, for the Debian package (scripts/package turns HM_WEB_PAGES
# on): the web build (cmake/web-toolchain.cmake) runs as a build of its own in web/ of this build
# tree, and its pages are installed under share/hypermeridian/web. Day to day, scripts/web
# builds them in build/web instead.
option(HM_WEB_PAGES "Build the web pages with emscripten and install them" OFF)
if(HM_WEB_PAGES)
    include(ExternalProject)
    set(HM_WEB_BUILD ${PROJECT_BINARY_DIR}/web)
    ExternalProject_Add(web_pages
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${HM_WEB_BUILD}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/web-toolchain.cmake
                   -DCMAKE_BUILD_TYPE=Release -DHM_BUILD_TESTS=OFF
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${HM_WEB_BUILD}/hypermeridian.html ${HM_WEB_BUILD}/hypermeridian-net.html)
    install(FILES ${HM_WEB_BUILD}/hypermeridian.html ${HM_WEB_BUILD}/hypermeridian-net.html
            DESTINATION ${CMAKE_INSTALL_DATADIR}/hypermeridian/web)
endif()
