// A board for the rule-check tests: the query board with the preference unit (so the board has
// its DRC options), the rule checks installed, rules added by kind, and a fake net analyser
// whose pieces the test gives per net.
#pragma once

#include "model/primitives/Coordobj.h"
#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleScopes.h"
#include "rules/RuleUnit.h"
#include "rules/ViolationReport.h"
#include "services/tools/NetToolServices.h"
#include "setup/preferences/PreferenceUnit.h"
#include "tests/query/QueryTestBoard.h"

#include <map>
#include <vector>

namespace trazelle::test {

inline constexpr Coord Mil = 10000;

// The pieces of each net as the test sets them; a net without an entry is one piece of all
// its children.
class TFakeNetAnalyser : public TNetToolServices {
public:
    bool AnalyzeSubNets(TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>& SubNets) override {
        LastPolygonPass = PolygonPass;
        ++Calls;
        auto It = Pieces.find(&Net);
        if (It != Pieces.end()) {
            SubNets = It->second;
            return true;
        }
        SubNets.assign(1, {});
        Net.ForEachChild([&](TPrimitive* C) { SubNets[0].push_back(C); });
        return true;
    }
    std::map<const TNet*, std::vector<std::vector<TPrimitive*>>> Pieces;
    bool LastPolygonPass = false;
    int Calls = 0;
};

class RuleCheckTest : public QueryBoardTest {
protected:
    RuleCheckTest() {
        InstallPreferenceUnit();
        InstallRuleUnit();
        InstallRuleChecks();
        InstallNetToolServices(&Analyser);
        Board = std::make_unique<TBoard>();
    }
    ~RuleCheckTest() override {
        Engine.reset();
        Board.reset();
        ResetNetToolServices();
        ResetRuleChecks();
        ResetRuleUnit();
        FreePreferenceUnit();
    }

    template <class T = TRule>
    T* Rule(Integer Kind, const std::string& Scope1 = "All", const std::string& Scope2 = "All") {
        std::unique_ptr<TRule> R = CreateRuleByKind(Kind);
        R->SetScope1Expression(Scope1);
        R->SetScope2Expression(Scope2);
        TRule* P = R.release();
        Board->AddPrimitive(P);
        // The new rule comes last in its kind's priority order.
        TContainer* List = Board->GetRuleList(Kind);
        for (Integer I = 0; I < List->Count(); ++I)
            static_cast<TPrimitive*>(List->GetItem(I))->EnableFlags = static_cast<Word>(I + 1);
        P->EnableFlags = static_cast<Word>(List->Count() + 1);
        Board->SortRuleLists();
        return dynamic_cast<T*>(P);
    }
    TClearanceConstraint* Clearance(Coord Gap, const std::string& S1 = "All", const std::string& S2 = "All") {
        auto* R = Rule<TClearanceConstraint>(0, S1, S2);
        R->Gap = Gap;
        return R;
    }
    // The violations of one object's check for the kinds (all by default).
    std::vector<TViolation*> Check(TPrimitive* P, std::initializer_list<Integer> Kinds = {}) {
        TRuleKindSet Set{};
        if (Kinds.size() == 0) Set = AllRuleKinds();
        for (Integer K : Kinds) Set[static_cast<std::size_t>(K)] = true;
        Report = std::make_unique<TRuleViolationReport>(Set);
        Report->SetViolationLimit(5000);
        CheckPrimitiveRules(P, Report.get(), true);
        std::vector<TViolation*> All;
        for (Integer K = 0; K < RuleKindCount; ++K)
            for (TViolation* V : Report->GetViolations(K)) All.push_back(V);
        return All;
    }
    TPad* ComponentPad(TComp& C, Coord X, Coord Y, const std::string& Name, TNet* N = nullptr) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = Y, P->Layer = eMultiLayer;
        P->Net = N;
        C.AddPrimitive(P);
        return P;
    }

    TFakeNetAnalyser Analyser;
    std::unique_ptr<TRuleViolationReport> Report;
};

}  // namespace trazelle::test
