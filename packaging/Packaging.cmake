# What `cmake --install` puts beside the two programs (their install rules are in app/ and
# tools/), and the Debian package CPack makes of it. scripts/package.sh drives this.
include(GNUInstallDirs)
# Folders made by the install rules below are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(QUORVEL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quorvelw)
set(QUORVEL_PACKAGE_CONTACT "quorvelw developers <quorvelw@example.org>")

# Debian keeps man pages and the changelog compressed with gzip -9n (no name, no time stamp),
# so the package is the same from build to build.
find_program(QUORVEL_GZIP gzip REQUIRED)
set(QUORVEL_GZIPPED)
function(quorvel_gzip source target)
  set(output ${CMAKE_BINARY_DIR}/packaging/${target})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${QUORVEL_GZIP} ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set(QUORVEL_GZIPPED ${QUORVEL_GZIPPED} ${output} PARENT_SCOPE)
endfunction()

quorvel_gzip(${PROJECT_SOURCE_DIR}/docs/man/quorvel.1 quorvel.1.gz)
quorvel_gzip(${PROJECT_SOURCE_DIR}/docs/man/quorvelw.1 quorvelw.1.gz)
quorvel_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog.gz)
add_custom_target(quorvel_packaging_files ALL DEPENDS ${QUORVEL_GZIPPED})

install(FILES ${CMAKE_BINARY_DIR}/packaging/quorvel.1.gz ${CMAKE_BINARY_DIR}/packaging/quorvelw.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${QUORVEL_DOCDIR})
file(GLOB QUORVEL_EXAMPLE_TRACES ${PROJECT_SOURCE_DIR}/examples/ang*.dat)
install(FILES ${PROJECT_SOURCE_DIR}/examples/example.qvl ${PROJECT_SOURCE_DIR}/examples/README.md
  ${QUORVEL_EXAMPLE_TRACES}
  DESTINATION ${QUORVEL_DOCDIR}/examples)

# The changelog's newest entry must carry the project's version: the package takes its
# version from the project and its changelog from this file.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog QUORVEL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QUORVEL_CHANGELOG_TOP MATCHES "^quorvelw \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: "
                  "${QUORVEL_CHANGELOG_TOP}")
endif()

# The Debian package: `cpack` in a build tree configured with CMAKE_INSTALL_PREFIX=/usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvelw)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUORVEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VENDOR "quorvelw developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "angular calibration of rotary gratings on a measuring spindle")
# The long description, wrapped as Debian's control files want it (CPack indents each line).
set(CPACK_PACKAGE_DESCRIPTION [=[
A calibration lab sets a part up on the spindle several times, turned
further each time, and a gage records one trace of radial readings per
revolution. From those raw trace files the programs separate, by Fourier
analysis, each trace's eccentricity, the part's form error, the
spindle's error and the grating's angle error, and write a compensation
file that the gage uses to correct its angle readings.

quorvelw is the Qt desktop program: plot and text reports on screen, on
paper and in print preview, and the measurement saved as a .qvl
document. quorvel does the same from the command line: text or JSON
results, PDF reports, CSV export and synthetic trace sets.]=])
if(NOT CPACK_PACKAGE_DIRECTORY)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries dpkg-shlibdeps finds: Qt's platform plugins (the desktop program needs
# xcb or wayland, the command-line program draws its PDFs through the offscreen plugin) and the
# fonts the reports are laid out for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
