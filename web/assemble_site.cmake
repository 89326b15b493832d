# Puts the site together (cmake -P, called by web/CMakeLists.txt): the page,
# the module, the manifest and icons, and the service worker with the list of
# files it keeps and a version that changes whenever one of them does; the
# page names its files with that version.
file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR})

get_filename_component(module_dir ${MODULE_JS} DIRECTORY)
get_filename_component(module_name ${MODULE_JS} NAME_WE)
file(COPY ${PAGE_FILES} ${MODULE_JS} ${module_dir}/${module_name}.wasm ${MANIFEST} DESTINATION ${SITE_DIR})

# The module without SIMD128 beside it, for browsers without those
# instructions: the page loads it with the same script, so the two builds'
# scripts must be the same, and it must hold no vector instruction.
if(MODULE_WITHOUT_SIMD_JS)
  file(SHA256 ${MODULE_JS} with_simd)
  file(SHA256 ${MODULE_WITHOUT_SIMD_JS} without_simd)
  if(NOT with_simd STREQUAL without_simd)
    message(FATAL_ERROR "${MODULE_JS} and ${MODULE_WITHOUT_SIMD_JS} differ: one script cannot load both modules")
  endif()
  get_filename_component(without_simd_dir ${MODULE_WITHOUT_SIMD_JS} DIRECTORY)
  set(without_simd_wasm ${without_simd_dir}/${module_name}.wasm)
  execute_process(COMMAND ${WASM_OPT} --all-features --disable-simd ${without_simd_wasm} -o ${SITE_DIR}/check.wasm
                  RESULT_VARIABLE has_simd OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${SITE_DIR}/check.wasm)
  if(has_simd)
    message(FATAL_ERROR "${without_simd_wasm} holds vector instructions")
  endif()
  file(COPY_FILE ${without_simd_wasm} ${SITE_DIR}/${module_name}-nosimd.wasm)
endif()

foreach(size 192 512)
  set(icon ${SITE_DIR}/icon-${size}.png)
  if(RSVG_CONVERT)
    execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${ICON_SVG} RESULT_VARIABLE failed)
  else()
    execute_process(COMMAND ${IMAGEMAGICK_CONVERT} -background none -density 384 ${ICON_SVG}
                            -resize ${size}x${size} ${icon} RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "Could not make ${icon} from ${ICON_SVG}")
  endif()
endforeach()

# Every file but the worker itself, the page's address ("./") first.
file(GLOB site_files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(SORT site_files)
set(digests "")
set(SITE_FILES "'./'")
foreach(name ${site_files})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND SITE_FILES ", './${name}'")
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING ${site_digest} 0 16 SITE_VERSION)
configure_file(${SERVICE_WORKER} ${SITE_DIR}/service-worker.js @ONLY)
# The page asks for its files under its version (see the service worker).
configure_file(${SITE_DIR}/index.html ${SITE_DIR}/index.html @ONLY)
