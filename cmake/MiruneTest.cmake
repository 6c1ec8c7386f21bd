# mirune_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable per test class, run on the offscreen platform with the
# program folder of this build at hand.
function(mirune_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MIRUNE_PROGRAM_DIR="${MIRUNE_PROGRAM_DIR}"
    MIRUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MIRUNE_PROGRAM_DIR=${MIRUNE_PROGRAM_DIR}"
    TIMEOUT 600)
endfunction()
