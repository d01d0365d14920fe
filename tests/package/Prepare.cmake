# Makes a tree for the package tests, afresh each run:
#   MODE=install  what `make install` does, into DIR (as DESTDIR), under the default prefix
#   MODE=package  the build's Debian package made in DIR, and unpacked into DIR/root
#   cmake -DMODE=... -DBUILD_DIR=<build> -DDIR=<dir> -P Prepare.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
if(MODE STREQUAL "install")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${DIR}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --strip
    COMMAND_ERROR_IS_FATAL ANY)
elseif(MODE STREQUAL "package")
  execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${DIR}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB packages "${DIR}/*.deb")
  list(LENGTH packages count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
  endif()
  execute_process(COMMAND dpkg-deb -x ${packages} "${DIR}/root" COMMAND_ERROR_IS_FATAL ANY)
else()
  message(FATAL_ERROR "MODE must be install or package")
endif()
