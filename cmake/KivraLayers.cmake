# Each folder's library exposes only its own headers, as "<folder>/<header>": the folder is reached
# through a root of its own in the build tree that holds just that folder. A library sees the folders
# it links (and what they link), so an include of a folder above it in the layout fails to compile.
function(kivra_expose_folder target folder)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
