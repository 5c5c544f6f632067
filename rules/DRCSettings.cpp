/*
 * Copies the design-rule-check options between the board's record and the plain structure the
 * checks use, turning the record's bit sets into arrays of flags and back. Callers read, change a
 * field and write the whole structure back, so a field missing from either direction would be lost
 * or go stale.
 */
#include "rules/DRCSettings.h"

#include "model/board/Boardobj.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

namespace trazelle {

namespace {

std::array<bool, RuleKindCount> KindsOf(const std::bitset<56>& Set) {
    std::array<bool, RuleKindCount> Kinds{};
    // The bit set's test and set throw for a position of 56 or more, so RuleKindCount may not
    // exceed 56.
    for (std::size_t K = 0; K < Kinds.size(); ++K) Kinds[K] = Set.test(K);
    return Kinds;
}

void PutKinds(std::bitset<56>& Set, const std::array<bool, RuleKindCount>& Kinds) {
    for (std::size_t K = 0; K < Kinds.size(); ++K) Set.set(K, Kinds[K]);
}

void Take(const TDesignRuleCheckerOptions& O, TDRCSettings& S) {
    S.DoMakeDRCFile = O.DoMakeDRCFile;
    S.DoMakeDRCErrorList = O.DoMakeDRCErrorList;
    S.DoSubNetDetails = O.DoSubNetDetails;
    S.RuleSetToCheck = KindsOf(O.RuleSetToCheck);
    S.OnLineRuleSetToCheck = KindsOf(O.OnLineRuleSetToCheck);
    S.ReportFilename = O.ReportFilename;
    S.MaxViolationCount = O.MaxViolationCount;
    S.InternalPlaneWarnings = O.InternalPlaneWarnings;
}

}  // namespace

bool ReadDRCSettings(const TBoard& Board, TDRCSettings& Settings) {
    const TDesignRuleCheckerOptions* O = GetDesignRuleCheckerOptions(Board);
    // Without a record the values come from a default-constructed options record, not from the
    // initializers of TDRCSettings, and they overwrite whatever Settings held.
    Take(O ? *O : TDesignRuleCheckerOptions(), Settings);
    return O != nullptr;
}

void WriteDRCSettings(TBoard& Board, const TDRCSettings& S) {
    TDesignRuleCheckerOptions* O = GetDesignRuleCheckerOptions(Board);
    if (!O) return;
    O->DoMakeDRCFile = S.DoMakeDRCFile;
    O->DoMakeDRCErrorList = S.DoMakeDRCErrorList;
    O->DoSubNetDetails = S.DoSubNetDetails;
    PutKinds(O->RuleSetToCheck, S.RuleSetToCheck);
    PutKinds(O->OnLineRuleSetToCheck, S.OnLineRuleSetToCheck);
    O->ReportFilename = S.ReportFilename;
    O->MaxViolationCount = S.MaxViolationCount;
    O->InternalPlaneWarnings = S.InternalPlaneWarnings;
}

bool PlowThroughPolygons() { return GlobalSystemOptions && GlobalSystemOptions->PlowThroughPolygons; }

}  // namespace trazelle
