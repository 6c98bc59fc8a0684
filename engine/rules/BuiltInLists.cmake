# Writes OUT, a C++ source holding the lists the engine carries as string
# literals, so that it needs no file to find them: every file of the
# language profiles under PROFILES_DIR (PROFILES_DIR/CODE/FILE.txt) and the
# shipped abbreviation list SHIPPED_LIST.
function(quorvel_literal file out)
  file(READ "${file}" text)
  string(FIND "${text}" ")quorvel\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's delimiter")
  endif()
  set(${out} "R\"quorvel(${text})quorvel\"" PARENT_SCOPE)
endfunction()
file(GLOB profile_files RELATIVE "${PROFILES_DIR}" "${PROFILES_DIR}/*/*.txt")
list(SORT profile_files)
set(rows "")
list(LENGTH profile_files count)
foreach(relative ${profile_files})
  get_filename_component(code "${relative}" DIRECTORY)
  get_filename_component(name "${relative}" NAME)
  quorvel_literal("${PROFILES_DIR}/${relative}" text)
  string(APPEND rows "    {\"${code}\", \"${name}\", ${text}},\n")
endforeach()
quorvel_literal("${SHIPPED_LIST}" shipped)
file(WRITE "${OUT}.tmp"
  "#include \"rules/BuiltInLists.h\"\n\n"
  "const TProfileFile ProfileFiles[] = {\n${rows}};\n"
  "const size_t ProfileFileCount = ${count};\n"
  "const char* const ShippedAbbreviations = ${shipped};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
