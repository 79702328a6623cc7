# The Debian package: `cpack -G DEB` in the build folder makes
# pelmo_<version>_<arch>.deb, installed under /usr. Its runtime dependencies
# are computed from the programs and the library (dpkg-shlibdeps); the fonts
# the skins name are recommended; postinst and postrm reload the udev rule.
set(PELMO_PACKAGE_MAINTAINER "Pelmo developers <pelmo@invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelmo developers")
set(CPACK_PACKAGE_CONTACT ${PELMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for the Pelmo gaming mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelmo configures the Pelmo gaming mouse (USB 251f:1002): what each of its eleven buttons does, \
the DPI levels of its three sensor modes, its five on-board profiles, on-board macros and lighting. \
It contains the desktop program PelmoMice, the command-line tool pelmoctl, the device library \
libpelmo_api.so with its header and pkg-config file, and the udev rule that gives the logged-in \
user access to the mouse.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-wqy-microhei")
# The desktop's file chooser and web-page opener, used where present.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog, xdg-utils")
# The login autostart entry lives in /etc: dpkg keeps a user's edits to it
# across upgrades only when it is listed as a configuration file.
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles "/etc/xdg/autostart/${PELMO_APP_ID}-restore-session.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/debian/postinst ${PROJECT_SOURCE_DIR}/data/debian/postrm
    ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
