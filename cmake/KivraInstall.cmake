# Install layout: the program in bin, the button library in the library folder, the resources in
# share/kivra, and the desktop integration files where desktops look for them.
include(GNUInstallDirs)

# The program finds its resources relative to itself (src/base/resourcefolder.cpp); a layout
# where that path does not hold would install a program that runs without them.
file(RELATIVE_PATH _kivra_share_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/kivra")
if(NOT _kivra_share_from_bin STREQUAL "../share/kivra")
    message(FATAL_ERROR "Kivra looks for its resources in ../share/kivra from the program's folder, but "
        "CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_BINDIR}) and CMAKE_INSTALL_DATADIR (${CMAKE_INSTALL_DATADIR}) "
        "give ${_kivra_share_from_bin}.")
endif()

# The build tree mirrors that layout, so the program runs from the build folder without installing.
set(KIVRA_BUILD_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
set(KIVRA_BUILD_SHARE_DIR "${CMAKE_BINARY_DIR}/share/kivra")

# The installed program finds the button library through a path relative to itself, so any
# prefix works, a temporary one included.
file(RELATIVE_PATH _kivra_lib_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set(KIVRA_INSTALL_RPATH "$ORIGIN/${_kivra_lib_from_bin}")

set(KIVRA_APP_ID "com.morvane.Kivra")
install(FILES resources/kivra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/kivra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/${KIVRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
