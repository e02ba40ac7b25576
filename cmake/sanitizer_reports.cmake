# The AddressSanitizer + UBSan build. Every program gets the built-in settings
# of tools/sanitizers/sanitizer_defaults.c (stop at the first report, write it
# with its stack to a file of ORVA_SANITIZER_REPORTS), and the tests that
# require the fixture "sanitizer_reports" run between a test that empties that
# folder and one that fails on any report in it, so a report of a program that
# a test started fails the run even when the test took its exit in stride.
add_library(orva_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/tools/sanitizers/sanitizer_defaults.c)
set_target_properties(orva_sanitizer_defaults PROPERTIES UNITY_BUILD OFF)
target_compile_definitions(orva_sanitizer_defaults PRIVATE
  ORVA_SANITIZER_REPORTS="${ORVA_SANITIZER_REPORTS}"
  ORVA_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tools/sanitizers/lsan.supp")

function(orva_add_sanitizer_defaults dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_sources(${_target} PRIVATE $<TARGET_OBJECTS:orva_sanitizer_defaults>)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    orva_add_sanitizer_defaults(${_subdir})
  endforeach()
endfunction()
orva_add_sanitizer_defaults(${PROJECT_SOURCE_DIR})

file(MAKE_DIRECTORY ${ORVA_SANITIZER_REPORTS})
set(_reports sh ${PROJECT_SOURCE_DIR}/tools/sanitizers/reports.sh)
add_test(NAME sanitizer_reports_clear COMMAND ${_reports} clear ${ORVA_SANITIZER_REPORTS})
add_test(NAME sanitizer_reports_check COMMAND ${_reports} check ${ORVA_SANITIZER_REPORTS})
set_tests_properties(sanitizer_reports_clear PROPERTIES FIXTURES_SETUP sanitizer_reports)
set_tests_properties(sanitizer_reports_check PROPERTIES FIXTURES_CLEANUP sanitizer_reports)
