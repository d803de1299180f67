# nopalia_subsystem(NAME <name> DEPS <targets...>)
# One static library per source folder: every .cpp of the folder (and of its
# ui/ subfolder, when present) goes into nopalia_<name>.
function(nopalia_subsystem)
    cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(nopalia_${ARG_NAME} STATIC ${sources})
    target_include_directories(nopalia_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nopalia_${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()
