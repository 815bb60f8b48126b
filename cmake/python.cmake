# The one Python of the build, for the module, the tests and the build-time tools alike: Debian's
# /usr/bin/python3, whose python3-numpy, python3-pil and pybind11-dev are the installed ones,
# rather than another python3 earlier on PATH (a pyenv build has none of them). A pip build passes
# the interpreter it runs in (setup.py), so that the module is built for that Python.
if(EXISTS /usr/bin/python3)
    set(hm_default_python /usr/bin/python3)
else()
    # Outside an emscripten sysroot too, which the web toolchain makes the only place searched.
    hm_find_program(hm_default_python python3 NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
endif()
set(HM_PYTHON ${hm_default_python} CACHE FILEPATH "The Python the module is built for and the tests run on")
