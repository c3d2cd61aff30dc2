# What identifies the project outside its source tree, and the Debian package.
# The identity values are cache variables so a distributor can set the real
# ones without editing the tree.
set(VANTREL_APP_ID "org.vantrel.Vantrel" CACHE STRING "AppStream component id (reverse domain name)")
set(VANTREL_SCREENSHOT_BASE_URL "https://vantrel.invalid/docs" CACHE STRING
    "Published folder of docs/ that holds the screenshots the AppStream metainfo shows")
set(VANTREL_MAINTAINER "The Vantrel developers <maintainers@vantrel.invalid>" CACHE STRING
    "Package maintainer, name and address")

# Debian wants these two in every package's documentation folder, compressed
# the way dpkg's own tools do (-n: no time stamp, so builds repeat exactly).
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/vantrel")
configure_file("${CMAKE_SOURCE_DIR}/data/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
  COMMAND gzip -9nf -k "${CMAKE_BINARY_DIR}/packaging/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog" VERBATIM)
add_custom_target(vantrel_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${CMAKE_SOURCE_DIR}/data/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${doc_dir}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch picture tool: crop, scale, watermark, convert")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantrel applies one operation to a whole batch of pictures: it crops every
picture to one rectangle, scales by a percentage or to a fixed size, stamps a
text watermark, or converts between BMP, JPEG, GIF, PNG and TIFF.
.
The package holds the window, vantrel, and the command line program
vantrel-batch, which runs the same operations in scripts.")
# The libraries come from dpkg-shlibdeps. Besides them: the TIFF reader of the
# window's preview and its SVG icons are Qt plugins, Qt's own dialogs take
# their texts from Qt's translations, and every designed text is Chinese.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, libqt6svg6, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
