# The Debian package of the programs, their manual pages and the README (scripts/package builds
# it from a release build without tests). dpkg-shlibdeps finds the libraries the compiled programs
# link; what the render tool runs as separate programs it cannot see, so those are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hypermeridian)
set(CPACK_PACKAGE_VENDOR "the hypermeridian developers")
set(CPACK_PACKAGE_CONTACT "the hypermeridian developers <hypermeridian@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "viewer of a hypermeridian of the 3-sphere, with an affine toolkit and a folding net")
set(CPACK_PACKAGE_DESCRIPTION
    "An OpenGL window that projects a hypermeridian of the unit 3-sphere from four dimensions
into three along an adjustable projection vector, with an orbit camera and a console trace of
the view; a command-line affine toolkit for 4-space, a folding net window and a render script.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module needs NumPy and the Python 3 it was built for (python/CMakeLists.txt).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${HM_PYTHON_DEPENDS}")
# Recommended rather than required: the viewer, the affine tool and the net window run without
# them; only hypermeridian-render needs Python with Pillow, a virtual X server, xdotool, the
# window dump of x11-apps and ImageMagick. apt installs recommended packages by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3, python3-pil, xvfb, xdotool, x11-apps, imagemagick")

include(CPack)
