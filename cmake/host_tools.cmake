# A native build offers its build-time tools to cross builds of the same
# tree (see SELVARINTH_HOST_BUILD): host-build.cmake in the build folder
# imports them as host::NAME, and names what a cross build compares its own
# results with. Target host_tools builds all of that.

set(selvarinth_host_tools
  extract_font draw_frame embed_data key_sound draw_buttons make_cursor  # assets
  make_icon                                                              # the Windows program's icons
  make_graphics make_game_image                                          # the demo game image
  selvarinth-headless                                                    # the reference runs
)
export(TARGETS ${selvarinth_host_tools} NAMESPACE host:: FILE ${CMAKE_BINARY_DIR}/host-tools.cmake)
add_custom_target(host_tools DEPENDS ${selvarinth_host_tools} game_image)

get_property(selvarinth_image GLOBAL PROPERTY SELVARINTH_GAME_IMAGE)
file(WRITE ${CMAKE_BINARY_DIR}/host-build.cmake
  "# Written by the native build for cross builds of this tree.\n"
  "include(\${CMAKE_CURRENT_LIST_DIR}/host-tools.cmake)\n"
  "set(SELVARINTH_HOST_GAME_IMAGE \"${selvarinth_image}\")\n")
