# The browser build: the game's libraries as above, the engine's GLES2 renderer, fonts,
# OpenAL output and input rules shared with the desktop window, the browser backend, and the
# web main. Output in the build folder: blockpop.js and blockpop.wasm (fonts inside), the
# page, and the page's crypto library. The program has no file system (-sFILESYSTEM=0): the
# fonts are arrays in it, the stores the page's local storage.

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

# The page and its crypto library beside the program.
set(BP_SODIUM ${CMAKE_SOURCE_DIR}/web/node_modules/libsodium/dist/modules/libsodium.js)
set(BP_SODIUM_WRAPPERS
  ${CMAKE_SOURCE_DIR}/web/node_modules/libsodium-wrappers/dist/modules/libsodium-wrappers.js)
set(BP_WEB_PAGE ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/libsodium.js
  ${CMAKE_BINARY_DIR}/libsodium-wrappers.js)
add_custom_command(
  OUTPUT ${BP_WEB_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${BP_SODIUM} ${CMAKE_BINARY_DIR}/libsodium.js
  COMMAND ${CMAKE_COMMAND} -E copy ${BP_SODIUM_WRAPPERS} ${CMAKE_BINARY_DIR}/libsodium-wrappers.js
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${BP_SODIUM} ${BP_SODIUM_WRAPPERS}
  COMMENT "Copying the page and its crypto library")
add_custom_target(bp_web_page ALL DEPENDS ${BP_WEB_PAGE})
