# Read by cpack once per generator: the .deb carries the program, the
# archive carries the installation medium.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL programa)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
    set(CPACK_COMPONENTS_ALL medio)
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
    # The medium unpacks into a folder of its own, named as the archive.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_ARCHIVE_MEDIO_FILE_NAME})
endif()
