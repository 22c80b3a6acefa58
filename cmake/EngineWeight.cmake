# Prints what the stripped program FILE weighs against LIMIT bytes (cmake -P).
get_filename_component(dir "${FILE}" DIRECTORY)
get_filename_component(name "${FILE}" NAME_WE)
set(stripped "${dir}/${name}-stripped.exe")
execute_process(COMMAND "${STRIP}" -o "${stripped}" "${FILE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot strip ${FILE}")
endif()
file(SIZE "${stripped}" size)
math(EXPR left "${LIMIT} - ${size}")
if(name STREQUAL "skin_weight")
  message(STATUS "The Windows engine with the skin weighs ${size} bytes stripped; the installer's limit is ${LIMIT}, "
                 "${left} bytes are left for the window layer and the window logic")
else()
  message(STATUS "The Windows engine weighs ${size} bytes stripped; the installer's limit is ${LIMIT}, "
                 "${left} bytes are left for the window")
endif()
