# Removes what installs of this build put into one destination, as their record lists it: the
# files, then each directory an install made, if it is empty by then. Directories that were there
# before (/usr/local/share/man, say) stay, as does anything else the user put beside ours.
#   cmake -DWRENLY_INSTALL_RECORDS=<build>/install-records -DCMAKE_INSTALL_PREFIX=<prefix>
#         -P Uninstall.cmake                    (DESTDIR from the environment, as for the install)
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstallRecord.cmake)

wrenly_install_root(root)
wrenly_install_record_file(record)
if(NOT EXISTS "${record}")
  message(FATAL_ERROR "Nothing was installed in ${root} from this build: there is no record of "
                      "it in ${WRENLY_INSTALL_RECORDS}. Give the PREFIX and DESTDIR of the install.")
endif()
file(STRINGS "${record}" entries)

set(dirs "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^file (.+)$")
    set(path "${CMAKE_MATCH_1}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      file(REMOVE "${path}")
      message(STATUS "Removed ${path}")
    endif()
  elseif(entry MATCHES "^dir (.+)$")
    list(PREPEND dirs "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Deepest first, so each can be empty once those below it are gone.
foreach(dir IN LISTS dirs)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
    if(left)
      message(STATUS "Kept ${dir}: other files are in it")
    else()
      file(REMOVE_RECURSE "${dir}")
      message(STATUS "Removed ${dir}/")
    endif()
  endif()
endforeach()
file(REMOVE "${record}")
