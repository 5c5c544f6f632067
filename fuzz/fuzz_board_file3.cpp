// Fuzzes the version-3 board and library file readers (the target of fuzz_board_file4.cpp with
// the version-3 layouts).
// fuzz-link: formats model geometry setup/preferences/Options.cpp query server/PcbParam.cpp
// fuzz-sources: rules/ClearanceRules.cpp rules/NetRules.cpp rules/Rule.cpp rules/RuleChoice.cpp rules/RuleKinds.cpp rules/RuleKindsGrid.cpp rules/RuleScopes.cpp rules/RuleUnit.cpp rules/ViolationHandles.cpp rules/ViolationReport.cpp 
#define FUZZ_FILE_VERSION 3
#include "fuzz_board_file4.cpp"
