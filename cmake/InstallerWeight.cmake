# Fails when the stripped installer program FILE is longer than LIMIT bytes, the package offset
# at which an installer's package starts (cmake -P); prints its size and the margin either way.
get_filename_component(dir "${FILE}" DIRECTORY)
get_filename_component(name "${FILE}" NAME_WE)
set(stripped "${dir}/${name}-stripped.exe")
execute_process(COMMAND "${STRIP}" -o "${stripped}" "${FILE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot strip ${FILE}")
endif()
file(SIZE "${stripped}" size)
math(EXPR left "${LIMIT} - ${size}")
if(left LESS 0)
  math(EXPR over "0 - ${left}")
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "The installer program weighs ${size} bytes stripped, ${over} bytes over its limit of ${LIMIT} "
                      "(the package offset): it cannot carry a package")
endif()
message(STATUS "The installer program weighs ${size} bytes stripped; its limit is ${LIMIT}, ${left} bytes are left")
