# Finding what the build needs, each with the Debian package that holds it, so that a machine
# without it is told what to install rather than which CMake variable is unset.

# hm_find_package(NAME DEBIAN_PACKAGE [find_package arguments...]): find_package, stopping the
# configure with the package to install when NAME is not found. A macro, so that the variables
# find_package sets reach the caller.
macro(hm_find_package hm_name hm_debian_package)
    find_package(${hm_name} ${ARGN})
    if(NOT ${hm_name}_FOUND)
        message(FATAL_ERROR "${hm_name} was not found: install Debian's ${hm_debian_package} "
                            "(scripts/install-deps installs what debian/control names)")
    endif()
endmacro()

# hm_find_program(VARIABLE DEBIAN_PACKAGE NAMES name... [find_program arguments...]): the same
# for a program.
macro(hm_find_program hm_variable hm_debian_package)
    find_program(${hm_variable} ${ARGN})
    if(NOT ${hm_variable})
        message(FATAL_ERROR "${ARGV3} was not found: install Debian's ${hm_debian_package} "
                            "(scripts/install-deps installs what debian/control names)")
    endif()
endmacro()
