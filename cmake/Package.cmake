# `make package`: a Debian package of what Install.cmake installs, under /usr, named by Debian's
# rule (wrenly_1.0.2_amd64.deb). dpkg-shlibdeps (dpkg-dev) finds the libraries the programs
# need; what they start or read without linking is named here. No maintainer scripts: Debian
# refreshes the icon cache and the menu's database through triggers on the folders we install to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wrenly)
set(CPACK_PACKAGE_VENDOR ${WRENLY_MAKER})
string(REGEX REPLACE "^www\\." "" maker_domain ${WRENLY_MAKER_WEB_ADDRESS})
set(CPACK_PACKAGE_CONTACT "${WRENLY_MAKER} <wrenly@${maker_domain}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send one SMS at a time through an HTTP SMS gateway account")
# Lines of the description stay within Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Wrenly sends one text message at a time through your account with a
commercial HTTP SMS gateway, Clickatell or Kapow: pick a contact from the
address book or type a number, write up to 160 characters, press Send and
read the gateway's reply. Requests go out over HTTPS only.

The package holds the program for the desktop, wrenly, and the command
wrenly-send, which sends a message from a script or a cron job through the
same account and address book.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://${WRENLY_MAKER_WEB_ADDRESS}/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without the trusted authorities every request fails; xdg-open opens the sign-up pages, the
# maker's site and the agreement, and the MIME database says which program takes RTF. libcurl is
# loaded at the first request rather than linked, so the library scan cannot see it; 7.85 brought
# the protocol lists by name that the requests set.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates, libcurl4 (>= 7.85.0)")
if(WRENLY_UI)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, fonts-dejavu-core")
endif()
include(CPack)
