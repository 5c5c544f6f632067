// Fuzzes the rule file readers. The input is a ".RUL" file imported onto a board (both overwrite
// answers; a refused file must leave the board's own rule as it was) and, read line by line,
// the router's "Route.Rul".
// fuzz-link: formats model geometry setup/preferences rules tools query server/PcbParam.cpp fuzz/FuzzModalScript.cpp
// fuzz-exclude: formats/BoardFileUnit.cpp
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "rules/RuleUnit.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace trazelle;
    static const bool Ready = [] {
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallRuleUnit();
        return true;
    }();
    (void)Ready;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    for (const bool Overwrite : {false, true}) {
        TBoard Board;
        auto Own = CreateRuleByKind(0);
        Own->SetName("Own");
        TRule* Mine = Own.get();
        Board.AddNewPrimitive(std::move(Own));
        try {
            ImportRuleRecords(Board, ParseRuleFile(Text), AllRuleKinds(), Overwrite);
        } catch (const ERuleFileError&) {
            // Refused: nothing changed.
            if (Board.FindRuleByName("Own") != Mine || Board.GetRuleList(0)->Count() != 1) std::abort();
        }
    }
    static const std::string Folder = [] {
        const char* Dir = std::getenv("TMPDIR");
        const std::string F = std::string(Dir ? Dir : "/tmp") + "/fuzz_rules_" + std::to_string(getpid());
        std::filesystem::create_directories(F);
        return F;
    }();
    std::ofstream(Folder + "/Route.Rul", std::ios::binary) << Text;
    const TRouterRules Router(Folder + "/Route.Rul");
    for (const auto& List : Router.Lists)
        for (const auto& Rule : List)
            if (Rule->RuleKind >= RuleKindCount || Rule->ScopeKinds >= (1u << 17)) std::abort();
    return 0;
}
