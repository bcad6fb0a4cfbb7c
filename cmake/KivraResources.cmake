# The program's resources: every file of resources/ except the desktop integration files, which
# install elsewhere (cmake/KivraInstall.cmake). Copied into the build tree's share folder when one
# changes, and installed into share/kivra.
file(GLOB_RECURSE _kivra_resources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/resources"
    "${PROJECT_SOURCE_DIR}/resources/*")
list(FILTER _kivra_resources EXCLUDE REGEX "\\.desktop$|\\.metainfo\\.xml$")

set(_kivra_resource_copies)
foreach(_file IN LISTS _kivra_resources)
    get_filename_component(_folder "${_file}" DIRECTORY)
    add_custom_command(OUTPUT "${KIVRA_BUILD_SHARE_DIR}/${_file}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/${_file}"
            "${KIVRA_BUILD_SHARE_DIR}/${_file}"
        DEPENDS "${PROJECT_SOURCE_DIR}/resources/${_file}"
        COMMENT "Copying resource ${_file}"
        VERBATIM)
    list(APPEND _kivra_resource_copies "${KIVRA_BUILD_SHARE_DIR}/${_file}")
    install(FILES "resources/${_file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/kivra/${_folder}")
endforeach()
add_custom_target(kivra_resources ALL DEPENDS ${_kivra_resource_copies})

# For tests that provision a data folder as the program does: the build tree's copy.
add_library(kivra_build_share INTERFACE)
target_compile_definitions(kivra_build_share INTERFACE KIVRA_SHARE_DIR="${KIVRA_BUILD_SHARE_DIR}")
add_dependencies(kivra_build_share kivra_resources)
