# What Windows shows of the program, in the executable's properties, in Apps &
# features and in the Start menu: the program's own title (kApplicationTitle in
# app/layout.h), the holder of the licence as publisher, and the version of
# project() in the four numbers Windows wants.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/layout.h title_line REGEX "kApplicationTitle = \"[^\"]+\"")
string(REGEX REPLACE ".*kApplicationTitle = \"([^\"]+)\".*" "\\1" LAGRANGE_TITLE "${title_line}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE LAGRANGE_COPYRIGHT REGEX "^Copyright \\(c\\) [0-9]+ ." LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" LAGRANGE_PUBLISHER "${LAGRANGE_COPYRIGHT}")
if(NOT LAGRANGE_TITLE OR NOT LAGRANGE_PUBLISHER)
  message(FATAL_ERROR "The program's title (app/layout.h) or its copyright line (LICENSE) was not found")
endif()
set(LAGRANGE_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

# The icon, rendered from the SVG in data/ by resources.cmake; the installer
# shows it too.
set(LAGRANGE_ICON_FILE ${PROJECT_BINARY_DIR}/win32/resources/lagrange-interpolation.ico)
