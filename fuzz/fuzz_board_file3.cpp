// Fuzzes the version-3 board and library file readers (the target of fuzz_board_file4.cpp with
// the version-3 layouts).
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#define FUZZ_FILE_VERSION 3
#include "fuzz_board_file4.cpp"
