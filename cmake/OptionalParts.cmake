# The optional parts of the build (window, tests, Python package,
# benchmarks), each a cache setting of AUTO, ON or OFF:
#   AUTO  built when what it needs is found; left out with one line saying
#         why when it is not (the default for all but the benchmarks)
#   ON    built, and configuring fails when what it needs is missing
#   OFF   left out
# A library user's machine without Qt, GoogleTest or pybind11 thus builds
# the library and the command line as it stands.

# Declares the part's setting.
macro(quorvel_optional_part part default what)
  set(${part} ${default} CACHE STRING "${what}: AUTO (when found), ON or OFF")
  set_property(CACHE ${part} PROPERTY STRINGS AUTO ON OFF)
endmacro()

# Settles the part once its dependencies have been looked for: found_vars
# names the variables that say each was found, missing what to call them
# when one was not. Leaves ${part} ON or OFF for the rest of the build.
function(quorvel_settle_part part found_vars missing)
  set(found ON)
  foreach(var IN LISTS found_vars)
    if(NOT ${var})
      set(found OFF)
    endif()
  endforeach()
  string(TOUPPER "${${part}}" wanted)
  if(wanted STREQUAL "OFF" OR NOT wanted)
    set(${part} OFF PARENT_SCOPE)
  elseif(found)
    set(${part} ON PARENT_SCOPE)
  elseif(wanted STREQUAL "AUTO")
    message(STATUS "${part}: ${missing} not found, so it is left out")
    set(${part} OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${part}=${${part}}, but ${missing} was not found")
  endif()
endfunction()

# Whether the part is wanted at all (AUTO or ON), before looking.
function(quorvel_part_wanted part result)
  string(TOUPPER "${${part}}" wanted)
  if(wanted STREQUAL "OFF" OR NOT wanted)
    set(${result} OFF PARENT_SCOPE)
  else()
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()
