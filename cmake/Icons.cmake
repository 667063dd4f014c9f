# The icon painter and its pictures: build/<preset>/icons/<n>x<n>/apps/blockpop.png.
add_executable(blockpop-icons app/icons/main.cpp)
target_link_libraries(blockpop-icons PRIVATE bp_game)
set(BP_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(BP_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(BP_ICON_FILES "")
foreach(size IN LISTS BP_ICON_SIZES)
  list(APPEND BP_ICON_FILES ${BP_ICON_DIR}/${size}x${size}/apps/blockpop.png)
endforeach()
add_custom_command(OUTPUT ${BP_ICON_FILES}
  COMMAND blockpop-icons ${BP_ICON_DIR} ${BP_ICON_SIZES}
  DEPENDS blockpop-icons
  COMMENT "Painting the application icon" VERBATIM)
add_custom_target(bp_icons ALL DEPENDS ${BP_ICON_FILES})
