# Qt's private headers ship in a package of their own, and Qt 6.4's CMake
# files name the private targets even when it is missing: the first sign is
# then a generate-step error about a non-existent include path. Stop at
# configure time with the package to install instead.
function(fw_require_qt_private target package)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${target} is not available: install ${package} (scripts/install-deps.sh lists it).")
  endif()
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir IN LISTS dirs)
    if(NOT dir MATCHES "^\\$<" AND NOT EXISTS "${dir}")
      message(FATAL_ERROR "Qt's private headers for ${target} are missing (${dir}): install ${package} (scripts/install-deps.sh lists it).")
    endif()
  endforeach()
endfunction()
