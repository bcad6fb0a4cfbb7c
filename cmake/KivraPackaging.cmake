# The Debian package `kivra`: the default install, which leaves out the local service emulation (its
# rule is EXCLUDE_FROM_ALL) and has no tests or benchmarks. `cpack -G DEB` in the build folder makes
# kivra_<version>_<arch>.deb.
set(KIVRA_PACKAGE_MAINTAINER "Kivra developers <kivra@morvane.com>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME kivra)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Photo album downloader and gallery for a social network account")
set(CPACK_PACKAGE_DESCRIPTION "Kivra signs in to a social network account, keeps a local catalogue of the \
user's friends, liked pages and photo albums, shows them as a paged gallery, downloads whole albums \
and publishes chosen photos as one self-contained HTML page.")
set(CPACK_PACKAGE_CONTACT "${KIVRA_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KIVRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program, the collage program and the button library link (Exiv2's, ISA-L's and
# libjpeg-turbo's among them) come from dpkg-shlibdeps; what Qt loads at run time without a link is
# named here: the SQLite driver, the SVG icon engine, the browser engine's helper process and its
# resources.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6svg6, libqt6webenginecore6-bin, libqt6webengine6-data, libqt6pdf6")
# Without the Secret Service library the access token is kept in a file readable only by the user.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0")

include(CPack)
