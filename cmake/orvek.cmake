# orvek_library(NAME DIR DEPS...): a static library of every .cc file in DIR. Sources are
# globbed so that adding a file needs no edit here.
function(orvek_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# orvek_unit_test(NAME DIR DEPS...): one GoogleTest binary of every .cc file in DIR.
function(orvek_unit_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ORVEK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The test names are GoogleTest's own: a parameter's printed value may hold any bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS unit)
endfunction()
