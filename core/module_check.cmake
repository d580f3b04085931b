# voltaryn_check_core_modules(<aggregate>): the modules are the core_<module>
# libraries that the target <aggregate> links. Stops the configuration when a
# folder of core/ holds headers or sources but is no such module, when the
# links between the modules form a circle, or when a source or test of a
# module includes a header of a module that the module's library does not
# link (directly or through the modules it links). core/error.h and
# core/progress.h belong to core_base, which every module links.

# The core modules that core_<module> links, directly or not, in `out`.
function(_voltaryn_module_closure module out)
  set(seen "")
  set(queue core_${module})
  while(queue)
    list(POP_FRONT queue target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      if(link MATCHES "^core_(.+)$" AND NOT CMAKE_MATCH_1 STREQUAL "base")
        set(linked ${CMAKE_MATCH_1})
        if(NOT linked IN_LIST seen)
          list(APPEND seen ${linked})
          list(APPEND queue ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

function(voltaryn_check_core_modules aggregate)
  get_target_property(links ${aggregate} INTERFACE_LINK_LIBRARIES)
  set(modules "")
  foreach(link IN LISTS links)
    if(link MATCHES "^core_(.+)$" AND NOT CMAKE_MATCH_1 STREQUAL "base")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry IN LISTS entries)
    get_filename_component(folder ${entry} NAME)
    file(GLOB code ${entry}/*.h ${entry}/*.cpp)
    if(IS_DIRECTORY ${entry} AND code AND NOT folder IN_LIST modules)
      message(FATAL_ERROR "core/${folder}/ holds code, but ${aggregate} does not link "
                          "core_${folder}")
    endif()
  endforeach()
  foreach(module IN LISTS modules)
    _voltaryn_module_closure(${module} below)
    if(module IN_LIST below)
      message(FATAL_ERROR "core_${module} links itself through a circle: ${below}")
    endif()
    file(GLOB files ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.h
                    ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^#include \"core/[a-z_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"core/([a-z_]+)/.*" "\\1" used "${line}")
        if(NOT used STREQUAL module AND NOT used IN_LIST below)
          message(FATAL_ERROR "${file} includes core/${used}/, but core_${module} does not "
                              "link core_${used}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
