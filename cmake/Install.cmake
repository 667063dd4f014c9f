# What `cmake --install` (and `make install PREFIX=...`) puts where, and the Debian package
# (`make package`). Under the prefix (default /usr/local, the package's /usr):
#   games/blockpop                                 the game (Debian keeps games in games/)
#   share/applications/<id>.desktop                the menu entry
#   share/icons/hicolor/<n>x<n>/apps/blockpop.png  the icon, 16 to 512 pixels
#   share/metainfo/<id>.metainfo.xml               the AppStream metainfo
#   share/man/man6/blockpop.6.gz                   the man page, made from --help
#   share/doc/blockpop/                            copyright, NOTICE, changelogs
# The developer tools (driver, bot, soak) only on request: --component tools, into bin/.
include(GNUInstallDirs)

set(BP_APP_ID "com.example.blockpop" CACHE STRING "AppStream id of the game (the menu entry's file name)")
set(BP_HOMEPAGE "https://blockpop.example.com/" CACHE STRING "The game's home page")
set(BP_SCREENSHOT_URL "https://blockpop.example.com/screenshots" CACHE STRING
  "Where the metainfo's screenshots (made by the bp_screenshots target) are published")
set(BP_RELEASE_DATE "2027-01-03" CACHE STRING "Date of the release PROJECT_VERSION (CHANGELOG.md)")
set(BP_RELEASE_DATE_RFC2822 "Sun, 03 Jan 2027 00:00:00 +0000" CACHE STRING "The same date for Debian")
set(BP_MAINTAINER "The blockpop developers <blockpop@example.com>" CACHE STRING "Package maintainer")
set(BP_DEB_RELEASE "1" CACHE STRING "Debian revision of the package")
set(BP_DEB_VERSION "${PROJECT_VERSION}-${BP_DEB_RELEASE}")
set(BP_INSTALL_GAMEDIR "games" CACHE STRING "Folder of the game's program under the prefix")

set(BP_PKG ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/blockpop.desktop.in ${BP_PKG}/${BP_APP_ID}.desktop @ONLY)
configure_file(packaging/blockpop.metainfo.xml.in ${BP_PKG}/${BP_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.Debian.in ${BP_PKG}/changelog.Debian @ONLY)

# The man page from the game's own --help and --version, and the changelogs, compressed as
# Debian wants them.
find_program(BP_HELP2MAN help2man)
find_program(BP_GZIP gzip REQUIRED)
set(BP_DOCS ${BP_PKG}/changelog.gz ${BP_PKG}/changelog.Debian.gz)
add_custom_command(OUTPUT ${BP_DOCS}
  COMMAND ${BP_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/CHANGELOG.md > ${BP_PKG}/changelog.gz
  COMMAND ${BP_GZIP} -9n -c ${BP_PKG}/changelog.Debian > ${BP_PKG}/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${BP_PKG}/changelog.Debian VERBATIM)
if(BP_HELP2MAN AND TARGET blockpop)
  list(APPEND BP_DOCS ${BP_PKG}/blockpop.6.gz)
  add_custom_command(OUTPUT ${BP_PKG}/blockpop.6.gz
    COMMAND ${BP_HELP2MAN} --no-info --section=6 --source=blockpop
      "--name=a casual block-popping puzzle game" --output=${BP_PKG}/blockpop.6 $<TARGET_FILE:blockpop>
    COMMAND ${BP_GZIP} -9nf ${BP_PKG}/blockpop.6
    DEPENDS blockpop COMMENT "Making the man page from blockpop --help" VERBATIM)
endif()
add_custom_target(bp_docs ALL DEPENDS ${BP_DOCS})

if(TARGET blockpop)
  install(TARGETS blockpop RUNTIME DESTINATION ${BP_INSTALL_GAMEDIR})
  install(FILES ${BP_PKG}/${BP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${BP_PKG}/${BP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${BP_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  if(BP_HELP2MAN)
    install(FILES ${BP_PKG}/blockpop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endif()
  # This package is not uploaded to Debian's archive, so its changelog closes no bug there.
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME blockpop)
  install(FILES packaging/copyright NOTICE ${BP_PKG}/changelog.gz ${BP_PKG}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/blockpop)
endif()
install(TARGETS blockpop-driver blockpop-bot blockpop-soak RUNTIME
  DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools EXCLUDE_FROM_ALL)

# The metainfo's screenshots, for publishing at BP_SCREENSHOT_URL: the game itself in a
# private X server (not part of the build).
if(TARGET blockpop)
  # A player who answered the consent form (else the title shot shows it).
  file(WRITE ${BP_PKG}/screenshot-data/consent.txt "declined\n")
  add_custom_target(bp_screenshots
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BP_PKG}/screenshots
    COMMAND xvfb-run -a -s "-screen 0 640x1100x24" $<TARGET_FILE:blockpop> --seed 7
      --size 540x960 --data-dir ${BP_PKG}/screenshot-data --screenshot ${BP_PKG}/screenshots/title.png
      --frames 90
    COMMAND xvfb-run -a -s "-screen 0 640x1100x24" $<TARGET_FILE:blockpop> --seed 7
      --size 540x960 --data-dir ${BP_PKG}/screenshot-data --mode classic
      --screenshot ${BP_PKG}/screenshots/play.png --frames 420
    DEPENDS blockpop COMMENT "The metainfo's screenshots in ${BP_PKG}/screenshots" VERBATIM)
endif()

# The Debian package: CPack's DEB generator over the install rules above.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME blockpop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${BP_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual block-popping puzzle game")
# The long description below the summary (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tap a group of two or more blocks of one colour to pop it: the bigger the
group, the more points. Four modes: Classic (stage after stage, each with a
target score), Timed, Moves and One Stage. Hints, a keyboard cursor and
symbols on the blocks for colour-blind players.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BP_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BP_HOMEPAGE})
# The libraries from dpkg-shlibdeps; the fonts the game asks fontconfig for are not
# libraries, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-symbola")
# Links open in the player's browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
