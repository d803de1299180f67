# nopalia_subsystem(NAME <name> DEPS <targets...> [UI_DEPS <targets...>])
# Two static libraries per source folder, so the compiler keeps the direction
# logic <- screens:
#   nopalia_<name>     every .cpp of the folder: the logic. It links no
#                      QtWidgets (nor PrintSupport, which brings them), so a
#                      logic file that includes a widget header does not build.
#   nopalia_<name>_ui  every .cpp of its ui/ subfolder, over the logic, the
#                      shared widgets (nopalia_ui) and QtWidgets. Built as
#                      screens (NOPALIA_SCREEN): the statement API
#                      (data/Connection.h, data/Transaction.h) does not
#                      compile there, and the connection a screen hands to
#                      logic is a name without statements
#                      (data/ConnectionFwd.h).
# DEPS are what the logic needs (other logic libraries, Qt6::Core/Sql/Gui);
# UI_DEPS what only the screens need (other subsystems' _ui libraries).
set(NOPALIA_WIDGET_TARGETS Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::Test nopalia_ui)

# Screens that still run statements of their own, relative to src/; each
# leaves the list when its statements move into the logic of its subsystem.
set(NOPALIA_SCREENS_RUNNING_STATEMENTS
    pos/ui/Cobro.cpp pos/ui/Cotizaciones.cpp pos/ui/Descuentos.cpp
    pos/ui/Ventas.cpp)

# Marks `target` as screens: see nopalia_<name>_ui above.
function(nopalia_screen_target target)
    target_compile_definitions(${target} PRIVATE NOPALIA_SCREEN)
    foreach(file IN LISTS NOPALIA_SCREENS_RUNNING_STATEMENTS)
        set(path ${PROJECT_SOURCE_DIR}/src/${file})
        get_target_property(target_sources ${target} SOURCES)
        if(path IN_LIST target_sources)
            set_property(SOURCE ${path} APPEND PROPERTY COMPILE_DEFINITIONS
                NOPALIA_SCREEN_RUNS_STATEMENTS)
        endif()
    endforeach()
endfunction()

function(nopalia_subsystem)
    cmake_parse_arguments(ARG "" "NAME" "DEPS;UI_DEPS" ${ARGN})
    foreach(dep IN LISTS ARG_DEPS)
        if(dep IN_LIST NOPALIA_WIDGET_TARGETS OR dep MATCHES "_ui$")
            message(FATAL_ERROR "nopalia_${ARG_NAME}: the logic library may not link ${dep} "
                "(widgets); name it in UI_DEPS for the screens of ${ARG_NAME}/ui")
        endif()
    endforeach()

    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(nopalia_${ARG_NAME} STATIC ${sources})
    target_include_directories(nopalia_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nopalia_${ARG_NAME} PUBLIC ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY NOPALIA_LOGIC_TARGETS nopalia_${ARG_NAME})

    file(GLOB ui_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    if(ui_sources)
        add_library(nopalia_${ARG_NAME}_ui STATIC ${ui_sources})
        target_link_libraries(nopalia_${ARG_NAME}_ui
            PUBLIC nopalia_${ARG_NAME} ${ARG_UI_DEPS} nopalia_ui Qt6::Widgets)
        nopalia_screen_target(nopalia_${ARG_NAME}_ui)
    endif()
endfunction()

# Everything a target links, directly or through other targets.
function(_nopalia_link_closure target out)
    set(seen ${${out}})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${target} ${property})
        if(NOT libs)
            continue()
        endif()
        foreach(lib IN LISTS libs)
            if(TARGET ${lib} AND NOT lib IN_LIST seen)
                list(APPEND seen ${lib})
                _nopalia_link_closure(${lib} seen)
            endif()
        endforeach()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Called once every subsystem is defined: no logic library reaches a widget
# library, however it was linked (DEPS or a later target_link_libraries).
function(nopalia_check_logic_libraries)
    get_property(logic GLOBAL PROPERTY NOPALIA_LOGIC_TARGETS)
    foreach(target IN LISTS logic)
        set(closure "")
        _nopalia_link_closure(${target} closure)
        foreach(lib IN LISTS closure)
            get_target_property(aliased ${lib} ALIASED_TARGET)
            if(lib IN_LIST NOPALIA_WIDGET_TARGETS OR aliased IN_LIST NOPALIA_WIDGET_TARGETS
                    OR lib MATCHES "_ui$")
                message(FATAL_ERROR "${target} (logic) links ${lib}, which brings widgets")
            endif()
        endforeach()
    endforeach()
endfunction()
