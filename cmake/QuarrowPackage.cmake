# The Debian package: everything the install rules put under /usr, with Depends worked out from
# the shared libraries the programs link (dpkg-shlibdeps).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrow-server-interface)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quarrow Server Interface developers")
set(CPACK_PACKAGE_CONTACT "${QUARROW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration program for the Quarrow Server FTP server")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUARROW_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon theme the icons go into (its index tells Qt and the desktop where to look), the
# Secret Service client that QtKeychain loads at run time to reach the desktop's keyring, and a
# font with the Chinese characters of every text the program shows (boxes without one), and Qt's
# own Chinese catalogue for its buttons and dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "hicolor-icon-theme, libsecret-1-0, fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
# A crash report is offered for sending through the desktop's mail program (xdg-email); a remote
# server is reached through OpenSSH's ssh.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, openssh-client")
# The long description under the summary; CPack indents each line and marks empty ones.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Connects to the administration port of a Quarrow Server FTP server, shows the
server's log and its FTP sessions live, switches the server online, offline or
locked, and edits its settings and accounts. The program's texts are Chinese.

Also contains quarrow-server-standin, which speaks the server's side of the
administration protocol for trying the interface without a server.")

include(CPack)
