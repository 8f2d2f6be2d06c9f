# The renderer is checked against a real terminal emulator.
find_library(VTERM_LIBRARY vterm REQUIRED)
target_link_libraries(${folder}_tests PRIVATE ${VTERM_LIBRARY})
