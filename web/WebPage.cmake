# The browser page of the game: voxburg.html (shipped as index.html), voxburg.js, voxburg.wasm and the
# asset package voxburg.data. Included by app/CMakeLists.txt in the Emscripten build.
set_target_properties(voxburg PROPERTIES SUFFIX ".html")
set(WEB ${PROJECT_SOURCE_DIR}/web)
target_link_options(voxburg PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']"
  # The packaged emcc fails to minify its own page at -O1 and above.
  -sMINIFY_HTML=0
  --shell-file ${WEB}/shell.html --pre-js ${WEB}/shell.js
  --preload-file ${PROJECT_SOURCE_DIR}/assets@/assets)
set_property(TARGET voxburg APPEND PROPERTY LINK_DEPENDS ${WEB}/shell.html ${WEB}/shell.js)
# The asset package is made at link time: a changed asset links the page again.
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET voxburg APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS})
