# Makes the page's service worker: web/service_worker.js with the build's files (every file of PAGE_DIR
# but the worker itself) and a hash of their names and bytes, so that a new build has a new cache.
#
# Usage: cmake -DPAGE_DIR=DIR -DTEMPLATE=web/service_worker.js -P web/offline.cmake
file(GLOB names RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM names service_worker.js)
list(SORT names)
set(listing "")
foreach(name ${names})
  file(SHA256 ${PAGE_DIR}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
endforeach()
string(SHA256 build "${listing}")
string(SUBSTRING ${build} 0 16 DURNAK_BUILD)
list(JOIN names " " DURNAK_FILES)
configure_file(${TEMPLATE} ${PAGE_DIR}/service_worker.js @ONLY)
