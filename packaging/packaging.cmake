# The Debian package: `cpack -G DEB` in the build directory (scripts/package.sh does it all)
# makes dashboard_<version>_<arch>.deb of what `cmake --install` puts under /usr, its
# dependencies computed from the programs and the accessibility plugin by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dashboard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The dashboard developers")
set(CPACK_PACKAGE_CONTACT "The dashboard developers <dashboard-demo@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DASHBOARD_HOMEPAGE})
# dpkg-shlibdeps reads every ELF file staged, the accessibility plugin among them, which
# no program links (it is loaded only when assistive technology is on): its libraries (ATK,
# at-spi2-atk, GLib) come into Depends that way.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text is drawn in Tahoma from Wine's fonts when they are there, for the crisp glyphs
# the window was laid out with; without them fontconfig's sans-serif face serves, and
# fontconfig itself (a dependency through libfontconfig1) always brings one; where none
# opens, the program draws with the face it carries. So the fonts are recommended, not
# required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
# Fontconfig is loaded only when a face has to be looked for, and then in a child process
# (src/graphics/font_freetype.cc), so no program links it and dpkg-shlibdeps can't see it:
# it is named here, and CPack adds the dependencies it computes to this one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libfontconfig1)
# CPack indents the long description and marks its empty lines itself.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mock-up of a car's driving-automation display")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop window showing the driver's own car seen from behind, a strip of
four automation modes with adaptive cruise control lit, a push button and a
number field. When the field reads 1, the button shows the picture
yellowcar.png from the current directory as a vehicle ahead.

Also contains picture-check, which tells whether a PNG picture will load.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Files Debian wants in every package, and its compressed manual pages, added to the
# staged tree just before it is packed.
execute_process(COMMAND date -u -R -d ${DASHBOARD_RELEASE_DATE}
                OUTPUT_VARIABLE DASHBOARD_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
               ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(DASHBOARD_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog)
set(DASHBOARD_DEBIAN_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/debian/copyright)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
# Variables named CPACK_* reach the scripts that CPack runs.
set(CPACK_DASHBOARD_DEBIAN_CHANGELOG ${DASHBOARD_DEBIAN_CHANGELOG})
set(CPACK_DASHBOARD_DEBIAN_COPYRIGHT ${DASHBOARD_DEBIAN_COPYRIGHT})

include(CPack)
