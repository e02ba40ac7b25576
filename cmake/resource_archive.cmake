# The resource archive carried by the program: "resource.xml", "locales",
# "cert_bundle.pem", an empty catalog at the root (English is built in) and
# one catalog per translated language in the language's folder.
set(ORVA_RESOURCE_LANGUAGES ru)
set(ORVA_CATALOG_ENTRY orva-setup.msg)

set(_res ${PROJECT_SOURCE_DIR}/resources)
set(_out ${PROJECT_BINARY_DIR}/resources)
set(_catalog_source ${_res}/messages.txt)
set(_gen_catalog ${PROJECT_SOURCE_DIR}/scripts/gen_catalog.py)
set(_archive_script ${PROJECT_SOURCE_DIR}/scripts/resource_archive.py)

file(MAKE_DIRECTORY ${_out})
file(WRITE ${_out}/empty.msg "")
set(_pairs
  ${_res}/resource.xml=resource.xml
  ${_res}/locales=locales
  ${_res}/cert_bundle.pem=cert_bundle.pem
  ${_out}/empty.msg=${ORVA_CATALOG_ENTRY})
set(_inputs ${_res}/resource.xml ${_res}/locales ${_res}/cert_bundle.pem)
foreach(_lang IN LISTS ORVA_RESOURCE_LANGUAGES)
  set(_msg ${_out}/${_lang}/${ORVA_CATALOG_ENTRY})
  add_custom_command(
    OUTPUT ${_msg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/${_lang}
    COMMAND Python3::Interpreter ${_gen_catalog} ${_catalog_source}
            --translation ${_res}/messages.${_lang}.txt --msg ${_msg}
    DEPENDS ${_catalog_source} ${_res}/messages.${_lang}.txt ${_gen_catalog}
    COMMENT "Generating the ${_lang} message catalog")
  list(APPEND _pairs ${_msg}=${_lang}/${ORVA_CATALOG_ENTRY})
  list(APPEND _inputs ${_msg})
endforeach()

set(ORVA_RESOURCE_ARCHIVE ${_out}/resources.zip)
add_custom_command(
  OUTPUT ${ORVA_RESOURCE_ARCHIVE}
  COMMAND Python3::Interpreter ${_archive_script} zip ${ORVA_RESOURCE_ARCHIVE} ${_pairs}
  DEPENDS ${_inputs} ${_archive_script}
  COMMENT "Building the resource archive")
add_custom_target(orva_resource_archive DEPENDS ${ORVA_RESOURCE_ARCHIVE})

# Appends the resource archive to the target's file after every link; a
# changed archive makes the target link again. The archive's comment ends the
# program: the reserved block of injected settings (its last 4,096 bytes).
function(orva_append_resources target)
  add_dependencies(${target} orva_resource_archive)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORVA_RESOURCE_ARCHIVE})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/resource_archive.py append $<TARGET_FILE:${target}> ${ORVA_RESOURCE_ARCHIVE}
    COMMENT "Appending the resource archive to ${target}")
endfunction()
