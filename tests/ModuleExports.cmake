# Reads the export table of the Windows module with the cross binutils' objdump and checks that
# it exports exactly its entry points and record under their plain names, and the plugin base
# class's members; nothing else.
# Run as: cmake -DOBJDUMP=... -DMODULE=.../Corvane.dll -P ModuleExports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()
# The names follow the "[Ordinal/Name Pointer] Table" heading, one "[ n] name" a line.
string(FIND "${table}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${MODULE} has no export table")
endif()
string(SUBSTRING "${table}" ${start} -1 table)
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
set(names)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND names ${name})
endforeach()

set(missing)
foreach(required getPlugin deleteMe exports
        _ZN6Velkor6Plugin12VelkorPluginC1Ev _ZN6Velkor6Plugin12VelkorPluginC1ERKS1_
        _ZN6Velkor6Plugin12VelkorPluginaSERKS1_ _ZN6Velkor6Plugin12VelkorPluginD1Ev
        _ZTVN6Velkor6Plugin12VelkorPluginE)
  list(FIND names ${required} at)
  if(at EQUAL -1)
    list(APPEND missing ${required})
  endif()
endforeach()
# Beyond those, only members, type info and virtual table of Velkor::Plugin::VelkorPlugin.
set(extra)
foreach(name IN LISTS names)
  if(NOT name MATCHES "^(getPlugin|deleteMe|exports|_ZN6Velkor6Plugin12VelkorPlugin.*|_ZT[VIS]N6Velkor6Plugin12VelkorPluginE)$")
    list(APPEND extra ${name})
  endif()
endforeach()
if(missing OR extra)
  message(FATAL_ERROR "export table of ${MODULE}:\n  missing: ${missing}\n  not expected: ${extra}")
endif()
list(LENGTH names count)
message(STATUS "${MODULE} exports ${count} names, as expected")
