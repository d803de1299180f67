# The installation medium and the packages.
#
# `medium` lays ${NOPALIA_MEDIUM_DIR}: the installer, the empty database
# (trashdll.dll) and SetupFiles/ with the main program, BaseDeDatos.ini, the
# five pictures, the launcher's icon and the templates in Reportes/ and
# RestoreReports/.
# `cpack` then makes a .deb of the program (component "programa") and a
# .tar.gz of the medium (component "medio").

set(NOPALIA_MEDIUM_DIR ${PROJECT_BINARY_DIR}/medium)
if(WIN32)
    set(medium_program NOPALIA_PuntoDeVenta_3.exe)
    set(medium_installer instalador.exe)
else()
    set(medium_program NOPALIA_PuntoDeVenta_3)
    set(medium_installer instalador)
endif()
file(GLOB medium_templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/templates/*.fr3)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/medium.stamp
    COMMAND ${CMAKE_COMMAND}
        -DMEDIUM=${NOPALIA_MEDIUM_DIR}
        -DWORK=${PROJECT_BINARY_DIR}/medium-work
        -DPROGRAM=$<TARGET_FILE:nopalia>
        -DINSTALLER=$<TARGET_FILE:instalador>
        -DMEDIUM_TOOL=$<TARGET_FILE:nopalia_medium>
        -DTEMPLATES=${PROJECT_SOURCE_DIR}/templates
        -DPROGRAM_FILE=${medium_program}
        -DINSTALLER_FILE=${medium_installer}
        -P ${PROJECT_SOURCE_DIR}/cmake/LayMedium.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/medium.stamp
    DEPENDS nopalia instalador nopalia_medium ${medium_templates}
        ${PROJECT_SOURCE_DIR}/cmake/LayMedium.cmake
    COMMENT "Laying the installation medium"
    VERBATIM)
add_custom_target(medium ALL DEPENDS ${PROJECT_BINARY_DIR}/medium.stamp)

# The program package: the program, its menu entry, the templates it lays
# on its first start and a commented copy of the deployment settings.
install(TARGETS nopalia RUNTIME DESTINATION bin COMPONENT programa)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nopalia.desktop
    DESTINATION share/applications COMPONENT programa)
install(FILES ${NOPALIA_MEDIUM_DIR}/SetupFiles/nopalia.png
    DESTINATION share/icons/hicolor/256x256/apps COMPONENT programa)
install(FILES ${medium_templates} DESTINATION share/nopalia/templates COMPONENT programa)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nopalia.conf
    DESTINATION share/doc/nopalia RENAME nopalia.conf.example COMPONENT programa)
# The medium, only in its own archive.
install(DIRECTORY ${NOPALIA_MEDIUM_DIR}/ DESTINATION . USE_SOURCE_PERMISSIONS
    COMPONENT medio EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME nopalia)
set(CPACK_PACKAGE_VENDOR "NOPALIA")
set(CPACK_PACKAGE_CONTACT "NOPALIA <soporte@nopalia.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Punto de venta y administración para tiendas en México")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAMA_PACKAGE_NAME nopalia)
set(CPACK_DEBIAN_PROGRAMA_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_ARCHIVE_MEDIO_FILE_NAME nopalia-medio-${PROJECT_VERSION})
# Each generator packs its own component (see PackagingPerGenerator.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)
include(CPack)
cpack_add_component(programa DISPLAY_NAME "NOPALIA Punto de Venta")
cpack_add_component(medio DISPLAY_NAME "Medio de instalación")
