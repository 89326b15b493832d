# The executable's Windows resources (lagrange-interpolation.rc): the icon,
# rendered at build time from the SVG in data/ in the sizes Windows asks for,
# the version information and the manifest. Included from win32/CMakeLists.txt
# after the executable is defined. Rendering needs rsvg-convert (librsvg2-bin)
# and ImageMagick's convert on the build machine.
enable_language(RC)
include(${CMAKE_CURRENT_LIST_DIR}/names.cmake)

find_program(LAGRANGE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LAGRANGE_IMAGEMAGICK_CONVERT convert REQUIRED)

set(LAGRANGE_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(resource_output_dir ${PROJECT_BINARY_DIR}/win32/resources)
set(icon_svg ${PROJECT_SOURCE_DIR}/data/${LAGRANGE_APP_ID}.svg)

# 16 to 48 for lists, title bars and the taskbar at 100 to 300 %, 64 and 256
# for Explorer's larger views. ImageMagick keeps the 256 one as PNG, as Windows
# expects, and leaves out the PNGs' time stamps so a rebuild gives the same file.
set(icon_sizes 16 24 32 48 64 256)
set(render_commands)
set(icon_pngs)
foreach(size ${icon_sizes})
  list(APPEND render_commands
       COMMAND ${LAGRANGE_RSVG_CONVERT} -w ${size} -h ${size} -o icon-${size}.png ${icon_svg})
  list(APPEND icon_pngs icon-${size}.png)
endforeach()
file(MAKE_DIRECTORY ${resource_output_dir})
add_custom_command(OUTPUT ${LAGRANGE_ICON_FILE}
                   ${render_commands}
                   COMMAND ${LAGRANGE_IMAGEMAGICK_CONVERT} ${icon_pngs} -define png:exclude-chunks=date,time
                           ${LAGRANGE_ICON_FILE}
                   DEPENDS ${icon_svg}
                   WORKING_DIRECTORY ${resource_output_dir}
                   COMMENT "Rendering the Windows icon from ${LAGRANGE_APP_ID}.svg"
                   VERBATIM)

set(LAGRANGE_MANIFEST_FILE ${resource_output_dir}/lagrange-interpolation.manifest)
set(resource_script ${resource_output_dir}/lagrange-interpolation.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lagrange-interpolation.manifest.in ${LAGRANGE_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lagrange-interpolation.rc.in ${resource_script} @ONLY)

# The icon is a source too, so that the rule rendering it belongs to the
# executable; the resource script is compiled again when the icon, the manifest
# or the numbers change.
target_sources(lagrange-interpolation PRIVATE ${resource_script} ${LAGRANGE_ICON_FILE})
set_source_files_properties(${resource_script} PROPERTIES
  OBJECT_DEPENDS "${LAGRANGE_ICON_FILE};${LAGRANGE_MANIFEST_FILE};${CMAKE_CURRENT_LIST_DIR}/resource_ids.h")
