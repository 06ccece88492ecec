# Writes the page's service worker from its template: the files it caches (one name a line in
# FILES, each in PAGE_DIR) and a version, the start of a SHA-256 over every name with the hash of
# its content and over the template, so that the version changes exactly when something the
# service worker serves or does changes.
#   cmake -DPAGE_DIR=... -DFILES=... -DTEMPLATE=... -DOUTPUT=... -P offline_version.cmake
foreach(variable PAGE_DIR FILES TEMPLATE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "offline_version.cmake: ${variable} is not set")
  endif()
endforeach()

file(STRINGS "${FILES}" names)
file(SHA256 "${TEMPLATE}" digests)
foreach(name IN LISTS names)
  if(NOT EXISTS "${PAGE_DIR}/${name}")
    message(FATAL_ERROR "offline_version.cmake: ${PAGE_DIR}/${name} is missing")
  endif()
  file(SHA256 "${PAGE_DIR}/${name}" digest)
  string(APPEND digests "\n${name} ${digest}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 QUON_OFFLINE_VERSION)
list(JOIN names " " QUON_OFFLINE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
