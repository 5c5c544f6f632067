/*
 * Lengthens the shorter nets of a matched-length rule towards its longest net by cutting bumps
 * into their tracks, then runs a rule check that writes a report. EqualizeNetLengths gathers the
 * rules, EqualizeForRule picks the target and the nets beyond the tolerance, and EqualizeNet walks
 * one net's tracks, fitting an amplitude to the length still missing. A TBumper made for that net
 * tries bumps on the board and replaces the track by its remainders when one fits. The bump pieces
 * wait in a pending list, so FlushPending has to follow PlaceBumps for them to reach the board.
 */
#include "tools/board/NetLengths.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "rules/ViolationReport.h"
#include "services/server/ProgressServices.h"
#include "services/server/ViewManagerServices.h"
#include "tools/ToolFiles.h"

#include <cmath>
#include <memory>
#include <vector>

namespace trazelle {

namespace {

constexpr double Root2 = 1.4142135623730951, HalfPi = 1.5707963267948966;

class TBumper {
public:
    TBumper(TBoard& ABoard, TNet& ANet, const TMatchedNetLengthsConstraint& ARule)
        : Board(ABoard), Net(ANet), Rule(ARule) {
        TRuleKindSet Kinds = AllRuleKinds();
        Report = std::make_unique<TRuleViolationReport>(Kinds);
    }

    // Bumps along the track: Count of them at most; the track may be replaced by its pieces.
    void PlaceBumps(TTrack& T, Integer Count, Coord D) {
        const bool AlongX = T.Y1 == T.Y2;
        if (!AlongX && T.X1 != T.X2) return;
        Coord A1 = AlongX ? std::min(T.X1, T.X2) : std::min(T.Y1, T.Y2);
        const Coord A2 = AlongX ? std::max(T.X1, T.X2) : std::max(T.Y1, T.Y2);
        const Coord Fixed = AlongX ? T.Y1 : T.X1;
        const Coord G = Rule.Gap;
        const Byte Style = Rule.Style;
        for (std::int64_t A = A1; Count > 0;) {
            // Room needed along the track from A. With a gap of 200000 and D = 50000 that is
            // 400000 for style 0, 300000 for style 1 and 100000 for the arcs. The sums are 64-bit
            // so that large values cannot overflow.
            const std::int64_t Need = Style == 0   ? 2 * std::int64_t(G)
                                      : Style == 1 ? G + 2 * std::int64_t(D)
                                                   : 2 * std::int64_t(D);
            if (A2 - A < Need) break;
            const Coord At = static_cast<Coord>(A);
            bool Placed = false;
            for (Coord H : {D, -D})
                if (!Placed && TryBump(T, AlongX, At, Fixed, H)) Placed = true;
            // After a success T has been given up for release, so the loop must leave without
            // reading it again.
            if (Placed) {
                --Count;
                return;  // the track is cut: its pieces take further bumps on a later run
            }
            A += Style == 0 ? G : Style == 1 ? G : 50000;
        }
    }

    void FlushPending() {
        for (auto& P : Pending) {
            P->Net = &Net;
            if (TPrimitive* Added = Board.AddNewPrimitive(std::move(P)))
                ViewManagerServices().RepaintPrimitive(Board, *Added);
        }
        Pending.clear();
    }

private:
    // The three pieces of a bump at A (along the track's axis) with the signed height H, and
    // the two ends where the track is cut.
    void Pieces(bool AlongX, Coord A, Coord Fixed, Coord H, Coord Width, TLayer Layer,
                std::vector<std::unique_ptr<TPrimitive>>& Out, Coord& CutEnd) const {
        const auto Pt = [&](std::int64_t Along, std::int64_t Across) {
            return AlongX ? std::pair<Coord, Coord>(Coord(Along), Coord(Fixed + Across))
                          : std::pair<Coord, Coord>(Coord(Fixed + Across), Coord(Along));
        };
        const auto Line = [&](std::int64_t A1, std::int64_t B1, std::int64_t A2, std::int64_t B2) {
            auto T = std::make_unique<TTrack>();
            std::tie(T->X1, T->Y1) = Pt(A1, B1);
            std::tie(T->X2, T->Y2) = Pt(A2, B2);
            T->Width = Width, T->Layer = Layer;
            Out.push_back(std::move(T));
        };
        const Coord G = Rule.Gap;
        const std::int64_t Abs = std::abs(std::int64_t(H));
        switch (Rule.Style) {
            // Two upright legs joined by a top: with A = 0, G = 200000 and H = 50000 the legs
            // stand at 0 and 200000, add 100000 in all, and the cut ends at 200000.
            case 0:
                Line(A, 0, A, H), Line(A + G, 0, A + G, H), Line(A, H, A + G, H);
                CutEnd = A + G;
                break;
            case 1:
                Line(A, 0, A + Abs, H), Line(A + Abs, H, A + Abs + G, H), Line(A + Abs + G, H, A + 2 * Abs + G, 0);
                CutEnd = static_cast<Coord>(A + 2 * Abs + G);
                break;
            default: {
                // Quarter, half and quarter arc, with a radius of half the height and centres one
                // height apart. For H = 50000 the radius is 25000, the centres lie at A, A + 50000
                // and A + 100000, and the last is also the cut end.
                const Coord R = H / 2, Radius = std::abs(R);
                const bool Up = H > 0;
                const auto Arc = [&](std::int64_t CA, double S, double E) {
                    auto C = std::make_unique<TArc>();
                    std::tie(C->XCenter, C->YCenter) = Pt(CA, R);
                    C->Radius = Radius, C->Width = Width, C->Layer = Layer;
                    // Along Y the arcs turn a quarter further.
                    C->StartAngle = AlongX ? S : std::fmod(S + 90, 360.0),
                    C->EndAngle = AlongX ? E : std::fmod(E + 90, 360.0);
                    C->Validate();
                    Out.push_back(std::move(C));
                };
                if (Up)
                    Arc(A, 270, 360), Arc(A + Abs, 0, 180), Arc(A + 2 * Abs, 180, 270);
                else
                    Arc(A, 0, 90), Arc(A + Abs, 180, 360), Arc(A + 2 * Abs, 90, 180);
                CutEnd = static_cast<Coord>(A + 2 * Abs);
                break;
            }
        }
    }

    // A piece passes when nothing of the board touches it and its rule check is clear.
    bool Clear(TPrimitive& Piece) {
        Piece.Board = &Board;
        Piece.Net = &Net;
        std::vector<TPrimitive*> Touching;
        CollectTouchingObjects(Piece, Touching, true);
        if (!Touching.empty()) return false;
        // The report is reused from piece to piece, so it is emptied first; a violation left over
        // would reject the next piece.
        Report->FreeViolations();
        CheckPrimitiveRules(&Piece, Report.get(), false);
        bool Any = false;
        for (Integer K = 0; K < RuleKindCount; ++K) Any = Any || !Report->GetViolations(K).empty();
        Report->FreeViolations();
        return !Any;
    }

    // Tests the pieces one by one and cuts the track only if all of them pass. On failure the
    // pieces are dropped and the track stays. On success T is gone and the caller must not use it
    // again.
    bool TryBump(TTrack& T, bool AlongX, Coord A, Coord Fixed, Coord H) {
        std::vector<std::unique_ptr<TPrimitive>> Bump;
        Coord CutEnd = 0;
        Pieces(AlongX, A, Fixed, H, T.Width, T.Layer, Bump, CutEnd);
        // The track being cut is no obstacle while its bump is tried.
        const TLayer Layer = T.Layer;
        Board.RemoveFromSpatialIndex(&T);
        T.Layer = eTopOverlay;
        bool Ok = true;
        for (auto& P : Bump) Ok = Ok && Clear(*P);
        // The layer goes back before the track is indexed again, and both before the result is
        // tested, so that a failed try leaves the track as it was.
        T.Layer = Layer;
        Board.AddToSpatialIndex(&T);
        for (auto& P : Bump) P->Board = nullptr;
        if (!Ok) return false;
        // The cut: two copies of the track, one ending at A and one starting at CutEnd.
        const Coord Low = AlongX ? std::min(T.X1, T.X2) : std::min(T.Y1, T.Y2);
        const Coord High = AlongX ? std::max(T.X1, T.X2) : std::max(T.Y1, T.Y2);
        for (const auto& [From, To] : {std::pair<Coord, Coord>{Low, A}, std::pair<Coord, Coord>{CutEnd, High}}) {
            // A bump at the very start or end of the track leaves no remainder there: a track from
            // 0 to 1000000 cut from 0 to 200000 gives just the piece from 200000 to 1000000.
            if (From == To) continue;
            auto Copy = std::make_unique<TTrack>();
            Copy->Width = T.Width, Copy->Layer = T.Layer, Copy->Net = &Net;
            if (AlongX)
                Copy->X1 = From, Copy->X2 = To, Copy->Y1 = Copy->Y2 = Fixed;
            else
                Copy->Y1 = From, Copy->Y2 = To, Copy->X1 = Copy->X2 = Fixed;
            Copy->Validate();
            if (TPrimitive* Added = Board.AddNewPrimitive(std::move(Copy)))
                ViewManagerServices().RepaintPrimitive(Board, *Added);
        }
        Board.RemovePrimitive(&T);
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(&T));
        for (auto& P : Bump) Pending.push_back(std::move(P));
        return true;
    }

    TBoard& Board;
    TNet& Net;
    const TMatchedNetLengthsConstraint& Rule;
    std::unique_ptr<TRuleViolationReport> Report;
    std::vector<std::unique_ptr<TPrimitive>> Pending;
};

}  // namespace

// Lowers the amplitude until the length counted for one bump is no more than is missing. From
// 100000 with 150000 missing, style 0 stops at 75000. The result can be zero or below, so callers
// must test it before use.
Coord FitBumpAmplitude(Coord Amplitude, double Missing, Byte Style) {
    const double Factor = Style == 0 ? 2.0 : Style == 1 ? Root2 : HalfPi;
    Coord D = Amplitude;
    while (D > 0 && Missing < D * Factor) D -= 2500;
    return D;
}

void EqualizeNet(TBoard& Board, TNet& Net, double Target, const TMatchedNetLengthsConstraint& Rule) {
    // The tracks are listed first because bumping adds and removes primitives of the net, which
    // must not happen while its children are being walked.
    std::vector<TTrack*> Tracks;
    Net.ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == eTrackObject && IsSignalLayer(C->Layer)) Tracks.push_back(static_cast<TTrack*>(C));
    });
    PercentBegin("Modifying Net : " + Net.GetName());
    PercentSetTotal(static_cast<Integer>(Tracks.size()));
    TBumper Bumper(Board, Net, Rule);
    for (TTrack* T : Tracks) {
        PercentStep();
        const double Missing = Target - double(Net.GetSignalLength());
        const Coord D = FitBumpAmplitude(Rule.Amplitude, Missing, Rule.Style);
        if (D > 1000) {
            // Style 0 rounds down, the others round to the nearest: 500000 missing at D = 100000
            // gives 2 for style 0 (from 2.5) and 4 for style 1 (from 3.54).
            Integer Count = 0;
            if (Rule.Style == 0)
                Count = static_cast<Integer>(Missing / (2.0 * D));
            else
                Count = static_cast<Integer>(std::nearbyint(Missing / (D * (Rule.Style == 1 ? Root2 : HalfPi))));
            if (Count > 0) Bumper.PlaceBumps(*T, Count, D);
        }
        // Flushed after each track, before the missing length is measured again for the next.
        Bumper.FlushPending();
    }
    PercentEnd();
}

void EqualizeForRule(TBoard& Board, const TMatchedNetLengthsConstraint& Rule) {
    std::vector<TNet*> Nets;
    Board.ForEachNet([&](TPrimitive* P) {
        if (Scope1Matches(Rule, *P)) Nets.push_back(static_cast<TNet*>(P));
    });
    TNet* Longest = nullptr;
    for (TNet* N : Nets)
        if (N->GetSignalLength() > 0 && (!Longest || N->GetSignalLength() > Longest->GetSignalLength())) Longest = N;
    if (!Longest) return;
    for (TNet* N : Nets) {
        const double Target = double(Longest->GetSignalLength());
        // The longest net itself is left out, as it sets the target. A net that falls short by
        // exactly the tolerance is left alone too.
        if (N != Longest && Rule.Tolerance < Target - double(N->GetSignalLength()))
            EqualizeNet(Board, *N, Target, Rule);
    }
}

bool EqualizeNetLengths(TBoard& Board) {
    std::vector<TMatchedNetLengthsConstraint*> Rules;
    // Index 4 selects the rule list here and the kind to check below, so the two must agree. A
    // board without this list still gets the check and its report.
    if (TContainer* List = Board.GetRuleList(4))
        for (Integer I = 0; I < List->Count(); ++I)
            if (auto* R = dynamic_cast<TMatchedNetLengthsConstraint*>(static_cast<TPrimitive*>(List->GetItem(I))))
                Rules.push_back(R);
    for (TMatchedNetLengthsConstraint* R : Rules) EqualizeForRule(Board, *R);
    std::array<bool, RuleKindCount> Kinds{};
    Kinds[4] = true;
    const std::string Report = ChangeFileExtension(BoardFileNameOrDefault(Board), "REP");
    RunDesignRuleCheckWith(Board, Kinds, true, false, false, Report, false);
    return platform::FileExists(Report);
}

}  // namespace trazelle
