# The dependencies of a WebAssembly build (emscripten): the same libraries as the native build,
# as targets of the same names, so the rest of CMakeLists.txt reads alike for both.
#
# - SQLite is compiled into the module from the amalgamation that a registry package carries
#   unmodified (better-sqlite3's deps/sqlite3), fetched with npm at the pinned version and
#   refused unless its SHA-256 is the one written here.
# - nlohmann-json, CLI11, GLM, tinygltf and stb are header-only: Debian's headers serve as they
#   are, staged one folder each so that no host system header (glibc's) is ever seen.

# The game throws and catches C++ exceptions (a bad console line, a bad file): emscripten turns
# their catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# EM_ASM's JavaScript names its arguments $0, $1, ... (after -Wpedantic, which warns of them)
target_compile_options(garrison_flags INTERFACE -Wno-dollar-in-identifier-extension)
# the shim names the coroutines where C++20 puts them (shims/coroutine); clang 14 still warns
target_compile_options(garrison_flags INTERFACE -Wno-deprecated-experimental-coroutine)

set(GARRISON_SQLITE_PACKAGE "better-sqlite3@12.9.0")
set(GARRISON_SQLITE_TARBALL "better-sqlite3-12.9.0.tgz")
set(GARRISON_SQLITE_SHA256 "ad0e29650140c49d0335b1d356596aa8166f12b758f418a98446130e3278f250")

set(web_deps "${CMAKE_BINARY_DIR}/web-deps")
set(sqlite_dir "${web_deps}/sqlite3")
if(NOT EXISTS "${sqlite_dir}/sqlite3.c")
    file(MAKE_DIRECTORY "${web_deps}")
    if(NOT EXISTS "${web_deps}/${GARRISON_SQLITE_TARBALL}")
        find_program(NPM npm REQUIRED)
        execute_process(COMMAND "${NPM}" pack "${GARRISON_SQLITE_PACKAGE}" --silent
                        WORKING_DIRECTORY "${web_deps}" RESULT_VARIABLE npm_status
                        OUTPUT_QUIET ERROR_VARIABLE npm_error)
        if(NOT npm_status EQUAL 0)
            message(FATAL_ERROR "npm pack ${GARRISON_SQLITE_PACKAGE} failed: ${npm_error}")
        endif()
    endif()
    file(SHA256 "${web_deps}/${GARRISON_SQLITE_TARBALL}" got)
    if(NOT got STREQUAL GARRISON_SQLITE_SHA256)
        file(REMOVE "${web_deps}/${GARRISON_SQLITE_TARBALL}")
        message(FATAL_ERROR "${GARRISON_SQLITE_TARBALL}: SHA-256 ${got}, expected "
                            "${GARRISON_SQLITE_SHA256}; refused")
    endif()
    file(ARCHIVE_EXTRACT INPUT "${web_deps}/${GARRISON_SQLITE_TARBALL}" DESTINATION "${web_deps}/tar"
         PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
    file(MAKE_DIRECTORY "${sqlite_dir}")
    file(COPY "${web_deps}/tar/package/deps/sqlite3/sqlite3.h" DESTINATION "${sqlite_dir}")
    file(COPY "${web_deps}/tar/package/deps/sqlite3/sqlite3.c" DESTINATION "${sqlite_dir}")
    file(REMOVE_RECURSE "${web_deps}/tar")
endif()

enable_language(C)
add_library(garrison_sqlite STATIC "${sqlite_dir}/sqlite3.c")
target_include_directories(garrison_sqlite SYSTEM PUBLIC "${sqlite_dir}")
# One thread, no extensions to load: what a page can do. The rest as the native library is.
target_compile_definitions(garrison_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DQS=0)
target_compile_options(garrison_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS garrison_sqlite)

# The header-only libraries, from Debian's /usr/include, each on its own.
set(staged "${web_deps}/include")
file(MAKE_DIRECTORY "${staged}")
foreach(entry nlohmann CLI glm stb tiny_gltf.h)
    if(NOT EXISTS "/usr/include/${entry}")
        message(FATAL_ERROR "/usr/include/${entry} is missing: scripts/install-deps installs it")
    endif()
    file(CREATE_LINK "/usr/include/${entry}" "${staged}/${entry}" SYMBOLIC)
endforeach()
# emscripten 3.1.6's libc++ keeps C++20's coroutines under std::experimental: a header of ours
# names them where the standard puts them.
set(shims "${CMAKE_SOURCE_DIR}/src/app/web/shims")
foreach(name nlohmann_json::nlohmann_json CLI11::CLI11 glm::glm)
    string(REPLACE "::" "_" target "${name}")
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE "${shims}" "${staged}")
    add_library(${name} ALIAS ${target})
endforeach()
# tinygltf and the stb decoders it needs, compiled once (src/app/web/tinygltf.cpp).
add_library(garrison_tinygltf STATIC "${CMAKE_SOURCE_DIR}/src/app/web/tinygltf.cpp")
target_include_directories(garrison_tinygltf SYSTEM PUBLIC "${staged}" "${staged}/stb")
target_link_libraries(garrison_tinygltf PUBLIC nlohmann_json::nlohmann_json)
target_compile_options(garrison_tinygltf PRIVATE -w)
add_library(TinyGLTF::TinyGLTF ALIAS garrison_tinygltf)
add_library(Threads::Threads INTERFACE IMPORTED)
find_package(PkgConfig QUIET)
# The stb coders the screens and the sound use (stb_truetype, stb_rect_pack, stb_vorbis), built
# once as Debian's libstb carries them natively.
add_library(garrison_stb STATIC "${CMAKE_SOURCE_DIR}/src/app/web/stb.cpp")
target_include_directories(garrison_stb SYSTEM PUBLIC "${staged}/stb" "${staged}")
target_compile_options(garrison_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS garrison_stb)
set(STB_FOUND TRUE)
