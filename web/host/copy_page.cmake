# cmake -DFROM=<source>/web -DTO=<site> -P copy_page.cmake
# Copies the page's files (all of web/ but host/, which is the program's).
file(GLOB_RECURSE files RELATIVE ${FROM} ${FROM}/*)
foreach(name IN LISTS files)
  # host/ is the program's; the page's build files are not served.
  if(name MATCHES "^host/" OR name MATCHES "(^|/)CMakeLists\\.txt$" OR name MATCHES "\\.(in|cmake)$")
    continue()
  endif()
  get_filename_component(dir ${TO}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${FROM}/${name} ${TO}/${name} ONLY_IF_DIFFERENT)
endforeach()
