# The browser build: the game's libraries as above, the engine's GLES2 renderer, fonts,
# OpenAL output and input rules shared with the desktop window, the browser backend, and the
# web main. Output in the build folder: blockpop.js and blockpop.wasm (fonts inside) and the
# page; the folder to publish is site/ within it. The program has no file system
# (-sFILESYSTEM=0): the fonts are arrays in it, the stores the page's local storage.

# Everything of engine/desktop but the GLFW window, its surface and the fontconfig look-up.
file(GLOB BP_WEB_ENGINE_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/desktop/*.cpp)
list(FILTER BP_WEB_ENGINE_SRC EXCLUDE REGEX "/engine/desktop/(GlfwBackend|WindowSurface|Fonts)\\.cpp$")
file(GLOB BP_WEB_BACKEND_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/web/*.cpp)
add_library(bp_web_engine STATIC ${BP_WEB_ENGINE_SRC} ${BP_WEB_BACKEND_SRC})
target_link_libraries(bp_web_engine PUBLIC bp_engine)

# The fonts, cut down to what the game draws.
set(BP_WEB_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
# The catalogues (po/) and the made-up language of scripts/po2cpp.py hold texts too.
set(BP_WEB_FONT_SOURCES content title play board frontend services sdk po scripts/po2cpp.py)
file(GLOB_RECURSE BP_WEB_FONT_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/content/* ${CMAKE_SOURCE_DIR}/play/* ${CMAKE_SOURCE_DIR}/board/*
  ${CMAKE_SOURCE_DIR}/frontend/* ${CMAKE_SOURCE_DIR}/title/* ${CMAKE_SOURCE_DIR}/services/*
  ${CMAKE_SOURCE_DIR}/sdk/* ${CMAKE_SOURCE_DIR}/po/* ${CMAKE_SOURCE_DIR}/scripts/po2cpp.py)
set(BP_WEB_FONTS ${BP_WEB_FONT_DIR}/DejaVuSans-Bold.ttf ${BP_WEB_FONT_DIR}/DejaVuSans.ttf
  ${BP_WEB_FONT_DIR}/Symbola.ttf)
add_custom_command(
  OUTPUT ${BP_WEB_FONTS} ${BP_WEB_FONT_DIR}/glyphs.txt ${BP_WEB_FONT_DIR}/EmbeddedFonts.cpp
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${BP_WEB_FONT_DIR}
    ${BP_WEB_FONT_SOURCES}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${BP_WEB_FONT_INPUTS}
  COMMENT "Cutting the fonts down to the game's glyphs")
target_sources(bp_web_engine PRIVATE ${BP_WEB_FONT_DIR}/EmbeddedFonts.cpp)

file(GLOB BP_WEB_APP_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(blockpop ${BP_WEB_APP_SRC})
set_target_properties(blockpop PROPERTIES SUFFIX ".js")
target_link_libraries(blockpop PRIVATE bp_driver bp_web_engine)
target_link_options(blockpop PRIVATE
  -lopenal
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sMINIFY_HTML=0
  -sFILESYSTEM=0)

# The page beside the program.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html
  COMMENT "Copying the page")
add_custom_target(bp_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)

# The page's icons, painted by node from the game's own pictures at build time.
add_executable(blockpop-icons ${CMAKE_SOURCE_DIR}/app/web/icons/MakeIcons.cpp)
set_target_properties(blockpop-icons PROPERTIES SUFFIX ".js")
target_link_libraries(blockpop-icons PRIVATE bp_game)
target_link_options(blockpop-icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set(BP_WEB_ICONS ${CMAKE_BINARY_DIR}/icons/icon-192.png ${CMAKE_BINARY_DIR}/icons/icon-512.png
  ${CMAKE_BINARY_DIR}/icons/icon-maskable-512.png)
add_custom_command(
  OUTPUT ${BP_WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND node --no-experimental-fetch ${CMAKE_BINARY_DIR}/blockpop-icons.js
    ${CMAKE_BINARY_DIR}/icons
  DEPENDS blockpop-icons
  COMMENT "Painting the page's icons")

# The folder to publish: only the page's files (the program's under names that carry their
# content's hash), the manifest, the offline worker, the notice, and .gz/.br copies.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND node ${CMAKE_SOURCE_DIR}/web/make-site.mjs ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
  DEPENDS blockpop ${CMAKE_BINARY_DIR}/index.html ${BP_WEB_ICONS}
    ${CMAKE_SOURCE_DIR}/web/make-site.mjs ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/NOTICE
  COMMENT "Writing the folder to publish (build/web/site)")
add_custom_target(bp_web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site/index.html)
