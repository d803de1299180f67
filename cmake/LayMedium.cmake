# Lays the installation medium (cmake -P). Variables: MEDIUM (the folder to
# lay), WORK (scratch), PROGRAM (the main program), INSTALLER, MEDIUM_TOOL,
# TEMPLATES (the source templates folder), PROGRAM_FILE (its name on the
# medium).
file(REMOVE_RECURSE "${MEDIUM}" "${WORK}")
file(MAKE_DIRECTORY "${MEDIUM}/SetupFiles" "${WORK}/home")

# The empty database comes from the program itself, so it always has the
# schema of the program beside it.
set(ENV{NOPALIA_HOME} "${WORK}/home/")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --init-db "${WORK}/db/" --empty
    RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nopalia --init-db --empty: ${error}")
endif()
file(COPY_FILE "${WORK}/db/NOPALIA_PuntoDeVenta.db" "${MEDIUM}/trashdll.dll")

file(COPY_FILE "${INSTALLER}" "${MEDIUM}/${INSTALLER_FILE}")
file(COPY_FILE "${PROGRAM}" "${MEDIUM}/SetupFiles/${PROGRAM_FILE}")
# The program runs in its program folder, which holds the database.
file(WRITE "${MEDIUM}/SetupFiles/BaseDeDatos.ini" "./\n")

execute_process(COMMAND "${MEDIUM_TOOL}" pictures "${MEDIUM}/SetupFiles"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nopalia_medium pictures failed")
endif()
execute_process(COMMAND "${MEDIUM_TOOL}" templates "${TEMPLATES}" "${MEDIUM}/SetupFiles"
    RESULT_VARIABLE result OUTPUT_VARIABLE missing)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nopalia_medium templates failed")
endif()
if(missing)
    message(STATUS "${missing}")
endif()
file(REMOVE_RECURSE "${WORK}")

# The list the installer checks the medium against before it touches
# anything; `sha256sum -c medio.sha256` checks it by hand.
file(GLOB_RECURSE laid LIST_DIRECTORIES false RELATIVE "${MEDIUM}" "${MEDIUM}/*")
list(REMOVE_ITEM laid "${INSTALLER_FILE}" medio.sha256)
list(SORT laid)
set(manifest "")
foreach(f IN LISTS laid)
    file(SHA256 "${MEDIUM}/${f}" hash)
    string(APPEND manifest "${hash}  ${f}\n")
endforeach()
file(WRITE "${MEDIUM}/medio.sha256" "${manifest}")
