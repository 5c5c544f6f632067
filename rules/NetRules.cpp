/*
 * Judges short circuits between two objects and broken nets, and builds the texts of the latter. A
 * pair goes to the plane test when its second object lies on an internal plane; any other pair
 * passes the net, layer and then overlap tests. A net is split into pieces by the net tools, and
 * the pieces with pads are counted and set against the net's pads and vias to word one violation.
 * A null result means nothing to report, which includes a net that could not be analysed.
 */
#include "rules/NetRules.h"

#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"
#include "rules/RuleChoice.h"
#include "rules/ViolationReport.h"
#include "services/tools/NetToolServices.h"

#include <cstdio>

namespace trazelle {

namespace {

bool OnCopper(const TPrimitive& P) { return IsSignalLayer(P.Layer) || P.Layer == eMultiLayer; }

bool IsNetlessComponentPad(const TPrimitive& P) {
    return P.ObjectId == ePadObject && !P.GetEffectiveNet() && P.GetEffectiveComponent();
}

// A plated hole of a plane's net against a piece of a split plane on that plane layer.
std::unique_ptr<TViolation> PlaneShort(TRule& Rule, TPrimitive& A, TPrimitive& B) {
    // The order of the pair matters: B has to be the poured piece on the plane and A the
    // multi-layer pad or via.
    if (!B.GetInPolygon() || !B.Polygon) return nullptr;
    if ((A.ObjectId != ePadObject && A.ObjectId != eViaObject) || A.Layer != eMultiLayer) return nullptr;
    // Drops the cached plane values before the connect style is asked for, so a stale one does not
    // decide; values marked as specified are kept.
    const auto Refresh = [](TPadRuleCache& C) {
        if (C.StyleState != RuleValueSpecified) C.StyleState = RuleValueUnset;
        if (C.PlanesState != RuleValueSpecified) C.PlanesState = RuleValueUnset;
    };
    // The drill disc on the plane layer: a round temporary piece at A's place, as wide as the
    // pad's hole (for a via, a new via's diameter), on B's layer.
    TTrack Disc;
    Coord X, Y, Diameter;
    if (A.ObjectId == ePadObject) {
        auto& Pad = static_cast<TPad&>(A);
        Refresh(Pad.RuleCache);
        if (Pad.GetPlaneConnectStyleOnLayer(B.Layer) == NoConnect) return nullptr;
        X = Pad.X, Y = Pad.Y, Diameter = Pad.HoleSize;
    } else {
        auto& Via = static_cast<TVia&>(A);
        Refresh(Via.RuleCache);
        if (Via.GetPlaneConnectStyleOnLayer(B.Layer) == NoConnect) return nullptr;
        X = Via.X, Y = Via.Y, Diameter = TVia().Diameter;
    }
    // Both ends coincide, so the track has no length and its outline is a disc of the given width.
    Disc.X1 = Disc.X2 = X;
    Disc.Y1 = Disc.Y2 = Y;
    Disc.Width = Diameter;
    Disc.Layer = B.Layer;
    const bool Cuts = OverlapWithClearance(B, Disc, 0);
    return Cuts ? std::make_unique<TViolation>(&Rule, &A, &B) : nullptr;
}

// Without a component or designator the text starts with the hyphen, as in "-1".
std::string PinDesignator(const TPad& Pad) {
    const TComp* C = Pad.GetEffectiveComponent();
    const std::string Designator = C && C->Designator ? C->Designator->GetText() : std::string();
    return Designator + "-" + Pad.GetName();
}

}  // namespace

// ---- short circuit ------------------------------------------------------------------------------

std::unique_ptr<TViolation> ShortCircuitViolation(TRule& Rule, bool Allowed, TPrimitive* A, TPrimitive* B) {
    if (Allowed || !A || !B || A == B) return nullptr;
    if (IsInternalPlane(B->Layer)) return PlaneShort(Rule, *A, *B);
    if (!OnCopper(*A) || !OnCopper(*B)) return nullptr;
    // Two objects without a net compare equal and are dropped here, unless one is a component's
    // pad; an object with a net against one without counts as different nets.
    const bool Candidate =
        EffectiveNetOf(*A) != EffectiveNetOf(*B) || IsNetlessComponentPad(*A) || IsNetlessComponentPad(*B);
    // The overlap is measured last, once the net and layer tests have let the pair through.
    if (!Candidate || !PrimitivesShareLayer(A, B) || !OverlapWithClearance(*A, *B, 0)) return nullptr;
    return std::make_unique<TViolation>(&Rule, A, B);
}

std::unique_ptr<TViolation> TShortCircuitConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return ShortCircuitViolation(*this, Allowed != 0, A, B);
}

// ---- broken net ---------------------------------------------------------------------------------

std::string SubNetListing(const std::vector<std::vector<TPrimitive*>>& SubNets) {
    std::string Text;
    for (const auto& Piece : SubNets) {
        bool HasPad = false;
        for (const TPrimitive* P : Piece) HasPad = HasPad || P->ObjectId == ePadObject;
        if (!HasPad) continue;
        Text += "     Subnet : ";
        Integer OnLine = 0, LineLimit = 10;
        // Open is true while the current line still lacks its carriage return. Twelve component
        // pads give ten names, a return, the indent, two names and a return; exactly ten give one
        // line, since the indent waits for an eleventh pad and the closing return is skipped.
        bool Open = true;
        for (const TPrimitive* P : Piece) {
            if (P->ObjectId != ePadObject || !P->GetEffectiveComponent()) continue;
            if (!Open) {
                Text += std::string(14, ' ');
                Open = true;
            }
            std::string Name = PinDesignator(static_cast<const TPad&>(*P));
            // Only short names are padded; longer ones stay whole and widen the line.
            if (Name.size() < 8) Name.resize(8, ' ');
            Text += Name + " ";
            if (++OnLine == LineLimit) {
                Text += '\r';
                Open = false;
                OnLine = 0;
                LineLimit = 11;
            }
        }
        if (Open) Text += '\r';
    }
    return Text;
}

Integer PadPieceCount(const std::vector<std::vector<TPrimitive*>>& SubNets) {
    Integer Pieces = 0;
    for (const auto& Piece : SubNets)
        for (const TPrimitive* P : Piece)
            if (P->ObjectId == ePadObject) {
                ++Pieces;
                // One pad is enough, so a piece counts once however many pads it has.
                break;
            }
    return Pieces;
}

std::string BrokenNetText(Integer SubNets, Integer Pads) {
    // The share of joins made: 5 pads need 4, and 3 pieces leave 2 open, giving 1 - 2/4, or
    // "50.00". With one pad or none the divisor would be zero or negative, so the net counts as
    // fully routed.
    const double Routed = Pads <= 1 ? 1.0 : 1.0 - double(SubNets - 1) / double(Pads - 1);
    char Figure[32];
    std::snprintf(Figure, sizeof Figure, "%3.2f", Routed * 100.0);
    return " is broken into " + std::to_string(SubNets) + " sub-nets. Routed To " + Figure + "%";
}

std::unique_ptr<TViolation> BrokenNetViolation(TRule& Rule, const TBrokenNetCheck& Check, TPrimitive* Object) {
    if (!Object || Object->ObjectId != eNetObject) return nullptr;
    auto& Net = static_cast<TNet&>(*Object);
    std::vector<std::vector<TPrimitive*>> SubNets;
    if (!NetToolServices().AnalyzeSubNets(Net, Check.PolygonPass, SubNets)) {
        // No analysis ran: the net is neither whole nor broken as far as anyone knows.
        if (Check.Report) Check.Report->NoteCheckNotRun(&Rule, &Net);
        return nullptr;
    }
    const Integer Pieces = PadPieceCount(SubNets);
    Integer Pads = 0;
    bool Unplated = false, PlaneTouch = false;
    // Every pad must be visited for the count, so the walk goes on after a plane touch is found;
    // only further touch tests are skipped.
    Net.ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == eViaObject && !PlaneTouch)
            PlaneTouch = static_cast<const TVia&>(*C).TouchesPlaneSplitPrimitives();
        if (C->ObjectId != ePadObject) return;
        ++Pads;
        const auto& Pad = static_cast<const TPad&>(*C);
        if (!Pad.Plated) Unplated = true;
        if (!PlaneTouch) PlaneTouch = TouchesPlaneSplitPrimitives(Pad);
    });
    // A net in one piece is still reported if it has an unplated pad or a plane touch; its text
    // then holds the warnings alone.
    if (Pieces <= 1 && !Unplated && !PlaneTouch) return nullptr;
    auto V = std::make_unique<TViolation>(&Rule, &Net, nullptr);
    std::string Text;
    if (Pieces > 1) {
        Text = BrokenNetText(Pieces, Pads);
        if (Check.SubNetDetails) V->SetDetailText(SubNetListing(SubNets));
    }
    if (Unplated) Text += "\r     Warning - net contains unplated pads";
    if (PlaneTouch) Text += "\r     Warning - Pad/Via touching plane splitting primitives";
    // The limit applies to the description only; the sub-net listing is stored apart as detail
    // text and is not cut.
    if (Text.size() > 255) Text.resize(255);
    V->SetDescriptionText(Text);
    return V;
}

// Check is filled by CheckSingleRuleKind just before this call and cleared after it, so the
// settings hold for one net only.
std::unique_ptr<TViolation> TBrokenNetRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return BrokenNetViolation(*this, Check, A);
}

}  // namespace trazelle
