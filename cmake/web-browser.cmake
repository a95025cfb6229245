# The browser module (included from CMakeLists.txt under emscripten): src/app/web/browser.cpp's
# loop over the view both front ends share, in WebGL 2, with the content packed beside it by
# emscripten's file packager. Written to build/web/:
#
#   garrison.js, garrison.wasm   the module (-O2: the frame's speed matters as much as the size)
#   garrison.data                content/ as /content, and the screens' two DejaVu fonts at the
#                                path Debian installs them, where the font atlas reads them
#   index.html, ...              the page: src/app/web/page/, copied as it is
#
# The game's own libraries are the ones the module for Node links: nothing is compiled twice.

garrison_embed_shaders(shader_sources)
add_library(garrison_view STATIC ${view_sources} ${shader_sources})
target_link_libraries(garrison_view PUBLIC garrison_console PkgConfig::STB PRIVATE garrison_flags)
# emscripten's OpenAL over Web Audio; WebGL 2 is OpenGL ES 3.0 from <GLES3/gl3.h>
target_link_options(garrison_view INTERFACE -lopenal)

file(GLOB browser_sources CONFIGURE_DEPENDS "${GARRISON_SRC}/app/web/*.cpp")
list(FILTER browser_sources EXCLUDE REGEX "/(tinygltf|stb)\\.cpp$")
add_executable(garrison_browser ${browser_sources})
target_link_libraries(garrison_browser PRIVATE garrison_view garrison_flags)

set(browser_pre "${GARRISON_SRC}/app/web/browser_pre.js")
set(font_dir "/usr/share/fonts/truetype/dejavu")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${font_dir}/${font}")
        message(FATAL_ERROR "${font_dir}/${font} is missing: scripts/install-deps installs "
                            "fonts-dejavu-core")
    endif()
endforeach()
file(GLOB_RECURSE packed_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
target_link_options(garrison_browser PRIVATE
    -O2
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -lidbfs.js
    "--pre-js=${browser_pre}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/content/demo.script"
    "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
    "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_target_properties(garrison_browser PROPERTIES OUTPUT_NAME "garrison" SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
                      LINK_DEPENDS "${browser_pre};${packed_content}")

# The page, copied file by file when it changes. Until src/app/web/page/ holds one, a plain page
# of cmake/web-page.html stands in: the canvas and the Module the module expects.
set(page_dir "${GARRISON_SRC}/app/web/page")
set(page_outputs)
if(EXISTS "${page_dir}/index.html")
    file(GLOB_RECURSE page_files CONFIGURE_DEPENDS "${page_dir}/*")
    foreach(file ${page_files})
        file(RELATIVE_PATH name "${page_dir}" "${file}")
        add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}"
                           COMMAND "${CMAKE_COMMAND}" -E copy "${file}" "${CMAKE_BINARY_DIR}/${name}"
                           DEPENDS "${file}" VERBATIM)
        list(APPEND page_outputs "${CMAKE_BINARY_DIR}/${name}")
    endforeach()
else()
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/index.html"
                       COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/cmake/web-page.html"
                               "${CMAKE_BINARY_DIR}/index.html"
                       DEPENDS "${CMAKE_SOURCE_DIR}/cmake/web-page.html" VERBATIM)
    list(APPEND page_outputs "${CMAKE_BINARY_DIR}/index.html")
endif()
add_custom_target(web_page ALL DEPENDS ${page_outputs})
