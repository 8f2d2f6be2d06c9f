# The data tests exercise the maintainer's tools (generator and matrix report).
target_link_libraries(${folder}_tests PRIVATE taviro_tools)
# Where the committed data base lives, for the tests that compare with it.
target_compile_definitions(${folder}_tests PRIVATE TAVIRO_DATA_DIRECTORY="${PROJECT_SOURCE_DIR}/data")
