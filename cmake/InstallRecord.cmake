# The record of what installs put into one destination (DESTDIR and prefix), for `make uninstall`:
# every file, and every directory an install had to make, as full paths, one a line ("file ..." or
# "dir ..."). CMake's own install_manifest.txt does not serve: it keeps only the last install of
# the build, `make package` overwrites it with the package's /usr paths, and it has no
# directories. Runs in install scripts (install(CODE)), and in Uninstall.cmake.
#   WRENLY_INSTALL_RECORDS  the folder of the records, in the build
#   WRENLY_INSTALL_DIRS     the directories the install puts files in, relative to the prefix
cmake_policy(VERSION 3.25)  # install scripts run with none set

# The destination of this install: $DESTDIR followed by the prefix.
function(wrenly_install_root out)
  set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" PARENT_SCOPE)
endfunction()

function(wrenly_install_record_file out)
  wrenly_install_root(root)
  string(MD5 key "${root}")
  set(${out} "${WRENLY_INSTALL_RECORDS}/${key}.txt" PARENT_SCOPE)
endfunction()

# Adds Entries to the record, leaving out those it has.
function(wrenly_install_record_add)
  wrenly_install_record_file(record)
  set(known "")
  if(EXISTS "${record}")
    file(STRINGS "${record}" known)
  endif()
  foreach(entry IN LISTS ARGN)
    if(NOT entry IN_LIST known)
      file(APPEND "${record}" "${entry}\n")
      list(APPEND known "${entry}")
    endif()
  endforeach()
endfunction()

# Before the files go in: the directories that do not exist yet, each after the one above it.
function(wrenly_install_record_start)
  wrenly_install_root(root)
  set(missing "")
  set(above "${root}")
  while(NOT IS_DIRECTORY "${above}" AND NOT above STREQUAL "/" AND NOT above STREQUAL "")
    list(PREPEND missing "dir ${above}")
    get_filename_component(above "${above}" DIRECTORY)
  endwhile()
  foreach(dir IN LISTS WRENLY_INSTALL_DIRS)
    set(path "${root}")
    string(REPLACE "/" ";" parts "${dir}")
    foreach(part IN LISTS parts)
      set(path "${path}/${part}")
      if(NOT IS_DIRECTORY "${path}")
        list(APPEND missing "dir ${path}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  wrenly_install_record_add(${missing})
endfunction()

# After the files went in: each of them.
function(wrenly_install_record_end)
  set(files "")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND files "file $ENV{DESTDIR}${file}")
  endforeach()
  wrenly_install_record_add(${files})
  wrenly_install_record_file(record)
  message(STATUS "Recorded for make uninstall: ${record}")
endfunction()
