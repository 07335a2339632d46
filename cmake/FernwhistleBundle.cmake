# Lays out the bundle folder at configure time: Info.plist and the Runtime
# link to Debian's own Python prefix, so the engine invocation
# (Runtime/bin/python3 with PYTHONHOME=Runtime) runs unchanged.
file(MAKE_DIRECTORY "${FW_RESOURCES_DIR}/engine" "${FW_BUNDLE_DIR}/Helpers")
configure_file("${CMAKE_SOURCE_DIR}/resources/Info.plist.in"
               "${FW_RESOURCES_DIR}/Info.plist" @ONLY)
if(NOT EXISTS "${FW_RESOURCES_DIR}/Runtime")
  file(CREATE_LINK "/usr" "${FW_RESOURCES_DIR}/Runtime" SYMBOLIC)
endif()

# Puts an executable at the bundle root (or under Helpers/).
function(fw_place_in_bundle target)
  cmake_parse_arguments(ARG "HELPER" "" "" ${ARGN})
  if(ARG_HELPER)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FW_BUNDLE_DIR}/Helpers")
  else()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${FW_BUNDLE_DIR}")
  endif()
  # The two programs trust each other only inside a bundle that no other
  # user can change, whatever the umask of the build.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND chmod go-w "$<TARGET_FILE:${target}>" "${FW_BUNDLE_DIR}" "${FW_BUNDLE_DIR}/Helpers"
    VERBATIM)
endfunction()
