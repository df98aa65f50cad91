# Writes the service worker of the built site with the build's version:
#   cmake -DSITE=<site folder> -DTEMPLATE=<sw.js.in> -P stamp_worker.cmake
# The version is a digest of every file the site serves, so any change to
# the game, the page or the art makes browsers take the new build, and an
# unchanged build keeps its offline copy. sw.js is rewritten only when its
# text changes.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(listing "")
foreach(file IN LISTS files)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND listing "${file} ${digest}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING "${version}" 0 16 TELLARUNE_WEB_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
