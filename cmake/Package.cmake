# `make deb`: a Debian package of the install, through CPack. Its dependencies are the
# shared libraries the programs really link (dpkg-shlibdeps finds them) and Qt's Wayland
# plugin, which Qt loads at run time on a Wayland desktop.
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Dunmarrow Software")
set(CPACK_PACKAGE_CONTACT "Dunmarrow Software <quorvane@dunmarrowsoftware.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "edit the metadata of many audio files at once")
set(CPACK_PACKAGE_DESCRIPTION
	"Quorvane edits Artist, Album, Title, Year, Comment, Track and Genre of many
audio files at once, in the files' extended attributes and in the ID3v1 tags
of MP3 files. It fills attributes from file names by a pattern and renames
files from their attributes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps looks inside the private folder for the program's own libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
	${CMAKE_BINARY_DIR}/shell ${CMAKE_BINARY_DIR}/platform)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "attr")

# The package's documents: its copyright and its change log, compressed as Debian wants.
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog changelog @ONLY)
add_custom_command(OUTPUT changelog.gz COMMAND gzip -9nkf changelog
	DEPENDS ${CMAKE_BINARY_DIR}/changelog WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/changelog.gz
	DESTINATION ${docdir})

include(CPack)
