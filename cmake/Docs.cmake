# The documents every install carries: the manual pages (compressed, as
# man reads them), and under share/doc/quorvel the README with the docs/
# pages it links to, the copyright and licence, and the changelog.

# Compresses docs/PAGE into the build and installs it into man1.
function(quorvel_install_manpage page)
  set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/${page} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} VERBATIM)
  add_custom_target(manpage-${page} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The changelog's newest entry names the version the project builds, so
# that the two are never out of step.
set(QUORVEL_MAINTAINER "Quorvel developers <quorvel@example.org>")
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^quorvel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog opens with \"${newest}\", not version ${PROJECT_VERSION}")
endif()

set(QUORVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
  ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)

install(FILES README.md ${PROJECT_BINARY_DIR}/packaging/copyright ${changelog}
  DESTINATION ${QUORVEL_DOC_DIR})
file(GLOB doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${doc_pages} DESTINATION ${QUORVEL_DOC_DIR}/docs)
