# The browser build (preset `web`): emscripten, with the libraries that
# scripts/setup-web built for WebAssembly. It gives them the target names the
# native build finds through pkg-config and find_package, so the engine, the
# stand-ins and the game build the same way.

if(NOT BUSLINE_WEB_DEPS)
  if(DEFINED ENV{BUSLINE_WEB_CACHE})
    set(web_cache "$ENV{BUSLINE_WEB_CACHE}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(web_cache "$ENV{XDG_CACHE_HOME}/busline/web")
  else()
    set(web_cache "$ENV{HOME}/.cache/busline/web")
  endif()
  set(BUSLINE_WEB_DEPS "${web_cache}/deps" CACHE PATH "Libraries built for WebAssembly by scripts/setup-web")
endif()
if(NOT EXISTS "${BUSLINE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "no WebAssembly libraries in ${BUSLINE_WEB_DEPS}: run scripts/setup-web first")
endif()

# emscripten 3.1.6's libc++ lacks <coroutine>: web/include has the part we use.
include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/include")

# Threads in every object (wasm-ld refuses to mix), C++ exceptions caught as
# on the desktop.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

function(busline_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARGN PREPEND "${BUSLINE_WEB_DEPS}/lib/")
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}" INTERFACE_INCLUDE_DIRECTORIES
                                                                                 "${BUSLINE_WEB_DEPS}/include")
endfunction()

busline_web_library(PkgConfig::SDL2 libSDL2_ttf.a libharfbuzz.a libfreetype.a libSDL2.a libpng.a libz.a)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${BUSLINE_WEB_DEPS}/include/SDL2")
busline_web_library(box2d::box2d libbox2d.a)
busline_web_library(SQLite::SQLite3 libsqlite3.a)
busline_web_library(nlohmann_json::nlohmann_json)
busline_web_library(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The game's assets are packed into busline.data at /assets.
set(BUSLINE_ASSETS_DIR "/assets")

# The page: the game's module and the files beside it in build/web.
function(busline_web_page target)
  # SDL's browser audio calls these from inline JavaScript, which the linker
  # does not see. In a file: the names' $ would not survive the shell.
  file(WRITE "${CMAKE_BINARY_DIR}/library_functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  # FreeType and HarfBuzz call only each other, the allocator and file reads,
  # never code that waits: asyncify's rewriting of them (a check for a pause
  # after every call through a pointer) is left out, 0.36 MB of the wasm file,
  # 48 KB over the wire. (Box2D, libpng, zlib and SQLite left out as well
  # stopped the game at its start: they stay rewritten.)
  string(JOIN "\", \"" fonts FT_* ft_* tt_* TT_* cff_* cf2_* ps_* af_* t1_* T1_* pfr_* hb_* _hb_* OT::* AAT::* CFF::*)
  # Written only when it changed, so the game is linked again only then.
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/asyncify_remove.json" CONTENT "[\"${fonts}\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(
    ${target}
    PRIVATE
    "--preload-file=${CMAKE_BINARY_DIR}/assets@/assets"
    -lidbfs.js
    -sASYNCIFY=1
    "-sASYNCIFY_IMPORTS=[emscripten_sleep,busline_keep_saved_files,busline_yield_to_browser]"
    "-sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_remove.json"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -Wno-pthreads-mem-growth
    -sPTHREAD_POOL_SIZE=4
    -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web,worker
    "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_functions.json")
  # The assets as the data package holds them (web/pack_assets.mjs: pictures
  # in the form that compresses best, the editor's files left out).
  find_program(BUSLINE_NODE NAMES node nodejs REQUIRED)
  # Run on every build (a second or so), so a removed asset leaves the package
  # too; the stamp changes only when a packed file did, and then the game is
  # linked again.
  set(packed "${CMAKE_BINARY_DIR}/assets.packed")
  add_custom_target(
    ${target}_assets
    COMMAND "${BUSLINE_NODE}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack_assets.mjs" "${CMAKE_SOURCE_DIR}/assets"
            "${CMAKE_BINARY_DIR}/assets" "${packed}"
    BYPRODUCTS "${packed}"
    VERBATIM)
  add_dependencies(${target} ${target}_assets)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_BINARY_DIR}/asyncify_remove.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${packed}")
  foreach(file index.html page.js)
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${file}" "${CMAKE_BINARY_DIR}/${file}" COPYONLY)
  endforeach()
  # Gzip and brotli copies beside the page's files, which web/serve.mjs sends,
  # and the files' hashes for the page: on every build, as page.js may change
  # without the game (only changed files are compressed again).
  add_custom_target(
    ${target}_page_files ALL COMMAND "${BUSLINE_NODE}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compress.mjs" "${CMAKE_BINARY_DIR}"
    VERBATIM)
  add_dependencies(${target}_page_files ${target})
endfunction()
