# The Debian package of the programs, their manual pages and the README (scripts/package builds
# it from a release build without tests). dpkg-shlibdeps finds the libraries the compiled programs
# link; what the render tool runs as separate programs it cannot see, so those are named here.
# The package is kept clean for lintian (tests/e2e/package_test.py runs it): compressed manual
# pages (cmake/install.cmake), a machine-readable copyright file, a Debian changelog, hardened
# programs (HM_HARDENING, which scripts/package turns on).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hypermeridian)
set(CPACK_PACKAGE_VENDOR "the hypermeridian developers")
set(CPACK_PACKAGE_CONTACT "the hypermeridian developers <hypermeridian@example.org>")
# At most 80 characters, and every line of the long description too, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of a hypermeridian of the 3-sphere, with a 4-D toolkit")
set(CPACK_PACKAGE_DESCRIPTION
    "An OpenGL window that projects a hypermeridian of the unit 3-sphere from four
dimensions into three along an adjustable projection vector, with an orbit
camera and a console trace of the view. Beside it: a command-line affine
toolkit for 4-space, a window that folds a cube and the eight-cube net of the
hypercube, and a tool that renders scripted pictures and animations headless.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision: the package is ours, not upstream's, so it carries changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hypermeridian.example.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Dependencies the libraries do not show, collected from every folder: a subsystem adds its own
# with set_property(GLOBAL APPEND PROPERTY HM_DEB_DEPENDS|HM_DEB_RECOMMENDS name...).
# The Python module needs NumPy and the Python 3 it was built for (python/CMakeLists.txt).
if(HM_PYTHON_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY HM_DEB_DEPENDS "${HM_PYTHON_DEPENDS}")
endif()
# Recommended rather than required: the viewer, the affine tool and the net window run without
# them; only hypermeridian-render needs Python with Pillow, a virtual X server, xdotool, the
# window dump of x11-apps, ImageMagick and, for --mp4, ffmpeg. apt installs recommended packages
# by default.
set_property(GLOBAL APPEND PROPERTY HM_DEB_RECOMMENDS
             python3 python3-pil xvfb xdotool x11-apps imagemagick ffmpeg)
get_property(hm_depends GLOBAL PROPERTY HM_DEB_DEPENDS)
get_property(hm_recommends GLOBAL PROPERTY HM_DEB_RECOMMENDS)
list(REMOVE_DUPLICATES hm_recommends)
list(JOIN hm_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN hm_recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

# share/doc/hypermeridian/copyright in the machine-readable format, its licence paragraph made from
# LICENSE (each line indented by one space, an empty line as " ."), so the text is written once.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE hm_license_lines)
set(HM_COPYRIGHT "")
set(HM_LICENSE_TEXT "")
set(hm_body OFF)
foreach(line IN LISTS hm_license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
        set(HM_COPYRIGHT ${CMAKE_MATCH_1})
        set(hm_body ON)
    elseif(hm_body)
        if(line STREQUAL "")
            string(APPEND HM_LICENSE_TEXT " .\n")
        else()
            string(APPEND HM_LICENSE_TEXT " ${line}\n")
        endif()
    endif()
endforeach()
if(NOT HM_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
# The licence text starts after the empty line that follows the copyright line.
string(REGEX REPLACE "^ \\.\n" "" HM_LICENSE_TEXT "${HM_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" HM_LICENSE_TEXT "${HM_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright
               @ONLY)

# The changelog's newest entry must name the version being packaged.
set(hm_deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog hm_changelog_head LIMIT_COUNT 1)
if(NOT hm_changelog_head MATCHES "^${CPACK_PACKAGE_NAME} \\(${hm_deb_version}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog begins with '${hm_changelog_head}', not an entry "
                        "for ${CPACK_PACKAGE_NAME} ${hm_deb_version}")
endif()
set(hm_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
add_custom_command(OUTPUT ${hm_changelog}.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                           ${hm_changelog}
                   COMMAND ${HM_GZIP} -9nf ${hm_changelog}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${hm_changelog}.gz)

install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${hm_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian reports on purpose, each with its reason (cmake/debian/lintian-overrides).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

# After CPack's strip, the compiler's notes go too, as Debian's own packaging does.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/strip-notes.cmake)
set(CPACK_HM_STRIP ${CMAKE_STRIP})

include(CPack)
