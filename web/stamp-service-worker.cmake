# Writes the site's service worker from its template (cmake -P): the list of the site's files, and
# a cache name of the project's version and a digest of those files, so that any change to the
# site is a new version that replaces the stored one.
# -DSITE=folder -DTEMPLATE=service-worker.js.in -DOUTPUT=file -DVERSION=x.y.z -DFILES=a|b|...
string(REPLACE "|" ";" FILES "${FILES}")
set(digests "")
set(names "    './',")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests ${digest})
    string(APPEND names "\n    '${file}',")
endforeach()
string(SHA256 site_digest "${digests}")
string(SUBSTRING ${site_digest} 0 12 site_digest)
set(SNAKE_SITE_VERSION ${VERSION}-${site_digest})
set(SNAKE_SITE_FILES ${names})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
