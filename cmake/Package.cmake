# Installation into /usr and the Debian package (./build.sh package). The executable goes to
# bin, its two libraries to a private lib/zorel found through the executable's run path.
include(GNUInstallDirs)

install(TARGETS zorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Tovrak LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zorel NAMELINK_SKIP)
if(TARGET merdol)
    install(TARGETS merdol LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zorel NAMELINK_SKIP)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/zorel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zorel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/hicolor/${size}x${size}/apps/zorel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZOREL developers <zorel@example.bg>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bulgarian bank payment orders: prepare and print")
set(CPACK_PACKAGE_DESCRIPTION
    "ЗОРЕЛ keeps budget payment orders, credit transfers and direct debits in tables, checks their IBANs and prints them onto the banks' pre-printed forms or on plain paper.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the binaries link (Qt widgets and print support, SQLite, libjpeg, ...)
# are read off the binaries; the fonts, translations and the platform plugins they load at run
# time are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
