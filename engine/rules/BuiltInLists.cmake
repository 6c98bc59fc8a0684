# Writes OUT, a C++ source holding the lists the engine carries as string
# literals, so that it needs no file to find them: the learned lists of
# LEARNED_DIR and the shipped abbreviation list SHIPPED_LIST.
function(quorvel_literal name file out)
  file(READ "${file}" text)
  string(FIND "${text}" ")quorvel\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's delimiter")
  endif()
  set(${out} "const char* const ${name} = R\"quorvel(${text})quorvel\";\n" PARENT_SCOPE)
endfunction()
quorvel_literal(LearnedAbbreviations "${LEARNED_DIR}/abbreviations.txt" learned)
quorvel_literal(LearnedStarters "${LEARNED_DIR}/starters.txt" starters)
quorvel_literal(ShippedAbbreviations "${SHIPPED_LIST}" shipped)
file(WRITE "${OUT}.tmp" "#include \"rules/BuiltInLists.h\"\n\n${learned}${starters}${shipped}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
