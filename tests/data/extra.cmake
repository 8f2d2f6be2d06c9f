# The data tests exercise the maintainer's tools (generator and matrix report).
target_link_libraries(${folder}_tests PRIVATE taviro_tools)
