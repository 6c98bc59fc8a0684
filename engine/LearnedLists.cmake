# Writes OUT, a C++ source holding the learned lists of DATA_DIR as string
# literals, so that the engine carries them without reading any file.
file(READ "${DATA_DIR}/abbreviations.txt" abbreviations)
file(READ "${DATA_DIR}/starters.txt" starters)
file(WRITE "${OUT}.tmp" "#include \"LearnedLists.h\"\n\n"
  "const char* const LearnedAbbreviations = R\"quorvel(${abbreviations})quorvel\";\n"
  "const char* const LearnedStarters = R\"quorvel(${starters})quorvel\";\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
