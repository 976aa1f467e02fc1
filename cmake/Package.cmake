# Installation into /usr and the Debian package (./build.sh package). The executable goes to
# bin, its two libraries to a private lib/<architecture>/zorel found through the executable's run
# path (a private folder: no ldconfig in the maintainer scripts).
include(GNUInstallDirs)

install(TARGETS zorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Tovrak LIBRARY DESTINATION ${ZOREL_PRIVATE_LIBDIR} NAMELINK_SKIP)
if(TARGET merdol)
    install(TARGETS merdol LIBRARY DESTINATION ${ZOREL_PRIVATE_LIBDIR} NAMELINK_SKIP)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/zorel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zorel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/zorel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/data/bg.zorel.Zorel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the Debian changelog carry this version; both are installed compressed as
# Debian wants them (gzip -9n: no name, no time stamp), with the copyright file beside.
set(ZOREL_DEB_VERSION ${PROJECT_VERSION}-1)
set(package_files ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/docs/zorel.1 ${package_files}/zorel.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${package_files}/changelog.Debian @ONLY)
foreach(file zorel.1 changelog.Debian)
    add_custom_command(OUTPUT ${package_files}/${file}.gz
        COMMAND gzip -9n -c ${package_files}/${file} > ${package_files}/${file}.gz
        DEPENDS ${package_files}/${file} VERBATIM)
endforeach()
add_custom_target(package_files ALL DEPENDS ${package_files}/zorel.1.gz
    ${package_files}/changelog.Debian.gz)
install(FILES ${package_files}/zorel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_files}/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/data/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "ZOREL developers <zorel@example.bg>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare, check and print Bulgarian bank payment orders")
# The long description, its lines under 80 characters (the summary is its first line).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZOREL (ЗОРЕЛ) keeps budget payment orders, credit transfers and direct
debits in tables, browsed in a data grid, filtered by recipient and dates,
sorted and searched. Orders are typed on a picture of the bank's paper form
with their IBANs checked as they are entered, printed onto the banks'
pre-printed forms or on plain paper, and written into ISO 20022 payment
files for the bank. Reports of the lists go to PDF, OpenDocument text and
spreadsheets.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorel.example.bg/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# The shared libraries the binaries link (Qt widgets and print support, SQLite, libjpeg, ...)
# are read off the binaries; the fonts, translations and the platform plugins they load at run
# time are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
