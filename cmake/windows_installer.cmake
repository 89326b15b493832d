# The Windows installer: `cpack` in a Windows build folder makes
# lagrange-interpolation-<version>-setup.exe with NSIS (makensis, Debian's
# nsis). It installs for one user without administrator rights; the template
# in cmake/windows-installer/ says how. Included from the top CMakeLists.txt
# in a Windows build.
include(${PROJECT_SOURCE_DIR}/win32/resources/names.cmake)

# The licence goes beside the program as a text file Windows opens.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS)
# Backslashes (Windows paths) reach the template as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME lagrange-interpolation)
set(CPACK_PACKAGE_VENDOR "${LAGRANGE_PUBLISHER}")
# (CPack changes CPACK_PACKAGE_FILE_NAME for its source package: the test
# takes the name from here.)
set(LAGRANGE_INSTALLER_NAME lagrange-interpolation-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_FILE_NAME ${LAGRANGE_INSTALLER_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${LAGRANGE_TITLE}")
# The name of the program's key under ...\CurrentVersion\Uninstall.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${LAGRANGE_APP_ID})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME "${LAGRANGE_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${LAGRANGE_TITLE}")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\Programs")
set(CPACK_NSIS_MUI_ICON ${LAGRANGE_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${LAGRANGE_ICON_FILE})
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# Read by the template only.
string(REPLACE "/" "\\" CPACK_NSIS_LAGRANGE_PROGRAM "${CMAKE_INSTALL_BINDIR}/lagrange-interpolation.exe")
set(CPACK_NSIS_LAGRANGE_FILE_VERSION ${LAGRANGE_FILE_VERSION})
set(CPACK_NSIS_LAGRANGE_COPYRIGHT "${LAGRANGE_COPYRIGHT}")
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows-installer)
include(CPack)

if(LAGRANGE_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/windows-installer ${PROJECT_BINARY_DIR}/tests/windows-installer)
endif()
