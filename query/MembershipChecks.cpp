// The membership checks: the vocabulary's functions with arguments. Each answers whether the
// object under test belongs to the named net, component, class, from-to, footprint, pad, layer,
// region or grid; the lookups are the membership tests of MembershipTests.h.
#include "model/base/BaseType.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "query/MembershipTests.h"
#include "query/PCBExpressionEngine.h"

#include <cmath>

namespace trazelle {

namespace {

// The one-entry memory of InNetClass, shared by every engine; valid only for the class edits
// it was made under.
struct TInNetClassMemory {
    // A stored answer is used again only while the net's address, the class text and the edit
    // count from QueryClassEpoch() are all unchanged.
    const TNet* Net = nullptr;
    std::string ClassName;
    bool Result = false;
    std::uint64_t Epoch = 0;
    bool Set = false;
};
TInNetClassMemory NetClassMemory;

// Arcs, pads, vias, tracks, texts, fills, connections and rules.
bool IsMemberKind(const TPrimitive* P) {
    // The range test holds only while the enumerators from eArcObject to eConnectionObject stay
    // consecutive and cover just the kinds named above; rules are tested apart.
    return P && ((P->ObjectId >= eArcObject && P->ObjectId <= eConnectionObject) || P->ObjectId == eRuleObject);
}

const TObjectClass* ClassNamed(const TBoard* Board, std::string_view Name) {
    return Board ? static_cast<const TObjectClass*>(Board->FindClassByName(Name)) : nullptr;
}

std::string PadOwnName(const TPad& Pad) { return std::string(Pad.Name.View()); }

// The first layer 1..82 whose board layer name (the fixed name where the board has no layer
// object) equals Name without regard to case; 0 when none.
Integer LayerNamed(const TBoard* Board, std::string_view Name) {
    std::string LayerText;
    for (Integer L = 1; L <= LastLayer; ++L) {
        GetLayerName(L, Board, LayerText);
        // The search stops at the lowest number, so when two layers share a name only the first is
        // found. Layer 0 is not searched, which frees 0 to mean no match.
        if (platform::SameText(LayerText, Name)) return L;
    }
    return 0;
}

}  // namespace

// The memory compares nets by address, so it has to be emptied when a net may be freed and another
// made at the same place while the class epoch stands still.
void ClearInNetClassMemory() { NetClassMemory = TInNetClassMemory{}; }

void TPCBExpressionEngine::RegisterMembershipChecks() {
    const char* Cat = Categories[3];
    // Registers one check and then its Reads mark, in that order because the mark is put on an
    // already registered name. The wrapper answers false without an object under test, so each
    // Test below may use P without a null check.
    auto Check = [&](const char* Name, int Kind, const char* Description, auto Test, std::uint32_t Reads) {
        RegisterTypedFunction(
            Name, Cat, Description,
            [this, Test](const TQueryValue* A) { return ObjectUnderTest && Test(ObjectUnderTest, A); }, Kind);
        SetFunctionReads(Name, Reads);
    };
    // Class membership: no class of that name is false; a super class holds everything; else
    // the object's own classes by name.
    auto InClass = [this](const TPrimitive* Object, std::string_view Name, bool& Found) {
        Found = false;
        const TObjectClass* C = ClassNamed(Board, Name);
        if (!C || !Object) return false;
        // From here on a false answer means that the class exists but does not hold the object.
        // InNetClass uses this to decide what to remember.
        Found = true;
        return C->SuperClass || ObjectInNamedClass(Object, Name);
    };

    Check(
        "InComponentClass", 0, "Is the object in the specified Component Class",
        [this, InClass](const TPrimitive* P, const TQueryValue* A) {
            bool Found;
            return InClass(OwningComponent(P), A[0].S, Found);
        },
        qrClasses);
    Check(
        "InChannelClass", 0, "Is the object in the specified Channel Class",
        [this](const TPrimitive* P, const TQueryValue* A) {
            const TComp* C = OwningComponent(P);
            return C && IsInChannelClass(C, A[0].S);
        },
        qrClasses);
    Check(
        "InNetClass", 0, "Is the object in the specified Net Class",
        [this, InClass](const TPrimitive* P, const TQueryValue* A) {
            const TNet* Net = OwningNet(P);
            if (!Net) return false;
            TInNetClassMemory& M = NetClassMemory;
            // When one query runs over many objects of the same net, this skips the class lookup.
            // The text is compared exactly, so InNetClass('pwr') after InNetClass('PWR') is worked
            // out again.
            if (M.Set && M.Net == Net && M.ClassName == A[0].S && M.Epoch == QueryClassEpoch()) return M.Result;
            bool Found;
            const bool Result = InClass(Net, A[0].S, Found);
            // Only an answer from an existing class is kept; a name that no class has is looked up
            // again on the next call.
            if (Found) M = TInNetClassMemory{Net, A[0].S, Result, QueryClassEpoch(), true};
            return Result;
        },
        qrClasses);
    // The test takes nothing from the object but its owning net, so two objects of one net share
    // an answer (see ReadsObjectPartOnly). A change that reads anything else of P has to drop this
    // mark.
    SetFunctionObjectPart("InNetClass", OwningNetPart);
    Check(
        "InFromToClass", 0, "Is the object in the specified From-To Class",
        [](const TPrimitive* P, const TQueryValue* A) {
            // A from-to is sought by its own identifier among the class members; another object is
            // in the class when one of the member from-tos connects it.
            if (P->ObjectId == eFromToObject) return IsInFromToClassAsFromTo(P, A[0].S);
            return IsMemberKind(P) && IsInFromToClass(P, A[0].S);
        },
        qrClasses | qrFromTos);
    Check(
        "InLayerClass", 0, "Is the object in the specified Layer Class",
        [](const TPrimitive* P, const TQueryValue* A) {
            return IsMemberKind(P) && IsInLayerClass(P->Layer, A[0].S, P->Board);
        },
        qrClasses);
    Check(
        "InPadClass", 0, "Is the object in the specified Pad Class",
        [this](const TPrimitive* P, const TQueryValue* A) {
            if (P->ObjectId != ePadObject) return false;
            const TObjectClass* C = ClassNamed(Board, A[0].S);
            return (C && C->SuperClass) || IsInPadClass(P, A[0].S);
        },
        qrClasses);
    Check(
        "InFromTo", 0, "Is the object in the specified From-To",
        [](const TPrimitive* P, const TQueryValue* A) {
            return (P->ObjectId == eFromToObject || IsMemberKind(P)) && IsInFromTo(P, A[0].S);
        },
        qrFromTos);
    Check(
        "HasPad", 0, "Does the object match the Pad Name specified",
        [](const TPrimitive* P, const TQueryValue* A) {
            if (P->ObjectId != ePadObject) return false;
            std::string Full;
            static_cast<const TPad*>(P)->GetFullPadName(Full);
            return NameMatches(Full, A[0].S);
        },
        qrNothing);
    Check(
        "HasFootprint", 0, "Does the object match the specified Footprint",
        [](const TPrimitive* P, const TQueryValue* A) {
            if (P->ObjectId == eComponentObject) return FootprintMatches(static_cast<const TComp*>(P), A[0].S);
            // IsObjectReference has to pass before P->Component is handed on, because
            // FootprintMatches reads through the pointer.
            return IsMemberKind(P) && P->GetInComponent() && IsObjectReference(P->Component) &&
                   FootprintMatches(P->Component, A[0].S);
        },
        qrNothing);
    Check(
        "HasFootprintPad", 1, "Does the object match the specified Footprint & Pad",
        [](const TPrimitive* P, const TQueryValue* A) {
            if (P->ObjectId != ePadObject || !P->GetInComponent() || !IsObjectReference(P->Component)) return false;
            return NameMatches(PadOwnName(*static_cast<const TPad*>(P)), A[1].S) &&
                   FootprintMatches(P->Component, A[0].S);
        },
        qrNothing);
    Check(
        "InNet", 0, "Is the object in the specified Net",
        [this](const TPrimitive* P, const TQueryValue* A) {
            const TNet* N = OwningNet(P);
            return N && NameMatches(N->GetNameView(), A[0].S);
        },
        qrNothing);
    SetFunctionObjectPart("InNet", OwningNetPart);
    Check(
        "OnLayer", 0, "Is the object on the specified Layer",
        [this](const TPrimitive* P, const TQueryValue* A) {
            if (!IsLayeredObject(P)) return false;
            const Integer L = LayerNamed(Board, A[0].S);
            // Without the test for 0, an object whose Layer is 0 would match a name that no layer
            // has.
            return L != 0 && P->Layer == L;
        },
        qrLayerNames);
    Check(
        "InComponent", 0, "Is the object in the specified Component",
        [this](const TPrimitive* P, const TQueryValue* A) {
            const TComp* C = OwningComponent(P);
            return C && C->Designator && NameMatches(C->Designator->GetText(), A[0].S);
        },
        qrNothing);
    Check(
        "InRegion", 3, "Is the object in the specified Rectangular Region",
        [](const TPrimitive* P, const TQueryValue* A) {
            if (!IsMemberKind(P)) return false;
            // The arguments are scaled by 10000 to board units. The first pair is taken as the low
            // corner and the second as the high one; they are not sorted.
            const Coord X1 = RoundToInt(A[0].R * 10000), Y1 = RoundToInt(A[1].R * 10000);
            const Coord X2 = RoundToInt(A[2].R * 10000), Y2 = RoundToInt(A[3].R * 10000);
            Coord BX1, BY1, BX2, BY2;
            P->GetBoundingRect(BX1, BY1, BX2, BY2);
            constexpr std::int64_t Tolerance = 100;
            // Two boxes overlap when each starts before the other ends, on both axes. With a
            // region from 0 to 1 (0 to 10000 units) a box starting at 10050 is in, as 10050 <=
            // 10100, and one starting at 10150 is out. The sums are made in 64 bits so that the
            // tolerance does not overflow a coordinate.
            return std::int64_t(BX1) <= std::int64_t(X2) + Tolerance &&
                   std::int64_t(X1) <= std::int64_t(BX2) + Tolerance &&
                   std::int64_t(BY1) <= std::int64_t(Y2) + Tolerance &&
                   std::int64_t(Y1) <= std::int64_t(BY2) + Tolerance;
        },
        qrNothing);
    Check(
        "OnGrid", 2, "Is the object on the specified X,Y grids",
        [](const TPrimitive* P, const TQueryValue* A) {
            const double GX = A[0].R * 10000, GY = A[1].R * 10000;
            // A zero or non-finite step ends the run with an error instead of answering false,
            // since the divisions below need a usable step.
            if (GX == 0 || GY == 0 || !std::isfinite(GX) || !std::isfinite(GY))
                throw EQueryRunError("Division by zero");
            const Coord X = P->GetX(), Y = P->GetY();
            // Each coordinate must equal the grid point found by cutting toward zero. With a step
            // of 25, GX is 250000: X = 500000 gives 2 and back 500000, a match; X = 510000 gives
            // 2.04, cut to 2 and back 500000, no match.
            return X == RoundToInt(GX * std::trunc(X / GX)) && Y == RoundToInt(GY * std::trunc(Y / GY));
        },
        qrNothing);
}

}  // namespace trazelle
