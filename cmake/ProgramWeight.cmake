# Weighs the stripped Windows program FILE, called WHAT in the message, against LIMIT bytes, the
# package offset at which an installer's package starts (cmake -P), and prints its size and the
# margin. With ENFORCE on (the installer program itself) a program over the limit is deleted and
# the build fails: it could not carry a package.
get_filename_component(dir "${FILE}" DIRECTORY)
get_filename_component(name "${FILE}" NAME_WE)
set(stripped "${dir}/${name}-stripped.exe")
execute_process(COMMAND "${STRIP}" -o "${stripped}" "${FILE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot strip ${FILE}")
endif()
file(SIZE "${stripped}" size)
math(EXPR left "${LIMIT} - ${size}")
if(ENFORCE AND left LESS 0)
  math(EXPR over "0 - ${left}")
  file(REMOVE "${FILE}")
  message(FATAL_ERROR "${WHAT} weighs ${size} bytes stripped, ${over} bytes over its limit of ${LIMIT} "
                      "(the package offset): it cannot carry a package")
endif()
message(STATUS "${WHAT} weighs ${size} bytes stripped; the installer's limit is ${LIMIT}, ${left} bytes are left")
