# Copies the shipped data of resources/ (localized texts and the other files kept in
# the source tree) into the build's resource folder, keeping their sub-folders, so
# that the programs and tests find them through the one resource-folder rule.
file(GLOB_RECURSE ZEM_SOURCE_RESOURCES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/resources"
     "${CMAKE_SOURCE_DIR}/resources/*")
set(ZEM_COPIED_RESOURCES)
foreach(resource IN LISTS ZEM_SOURCE_RESOURCES)
  set(source "${CMAKE_SOURCE_DIR}/resources/${resource}")
  set(destination "${ZEM_RESOURCE_DIR}/${resource}")
  add_custom_command(
    OUTPUT "${destination}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${destination}"
    DEPENDS "${source}"
    COMMENT "Copying resource ${resource}"
    VERBATIM)
  list(APPEND ZEM_COPIED_RESOURCES "${destination}")
endforeach()
add_custom_target(zem_resources ALL DEPENDS ${ZEM_COPIED_RESOURCES})
