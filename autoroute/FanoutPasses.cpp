/*
 * Gives the pads of a board short stubs that end in a via, in up to four stages of growing effort,
 * and ties the pad's other unrouted connections to the same via. Run walks the pad list once per
 * stage; for each pad dispersePin takes a stub one of its routes already has, or has one searched,
 * and copyDispersion writes it onto the pad's open routes. These changes collect as tentative
 * traces in Router.Alternates, and Install takes them over, so levels dropped before that undo the
 * work on a pad. Router.AbortFlags carries stops and map failures between all steps, and after a
 * map failure HandleEngineFailure has to succeed before the next pad is tried.
 */
#include "autoroute/FanoutPasses.h"

#include "autoroute/BoardImport.h"
#include "autoroute/ConnectionCleanup.h"
#include "autoroute/CopperShare.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/CostTable.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/PathNodes.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/SpareVias.h"
#include "autoroute/Traces.h"
#include "autoroute/ViaInsertion.h"
#include "autoroute/WavefrontFanout.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>

namespace trazelle::autoroute {

namespace {

// Tag of the trace value Run sends when ContentionCount rose between two pads.
constexpr Integer dgFanoutContention = 9512003;
// at most this many tries at one pad
constexpr Integer MaxPadTries = 50;

// The pin a stub starts at; nil when it does not start at one.
const TZeltaPin* StubPin(const TTrace& Stub) {
    // Kind is tested before the cast because StartPin may be some other primitive than a pin.
    return Stub.StartPin && Stub.StartPin->Kind == rkPin ? static_cast<const TZeltaPin*>(Stub.StartPin) : nullptr;
}

// Walking back from the pad at the trace's end, the first unrouted segment; -1 when there is
// none, or (ViaStops) when a via comes first.
Integer LastUnroutedSegment(const TTrace& T, bool ViaStops) {
    // A corner holds the layer of the segment that leaves it, so n corners have n - 1 segments and
    // the walk starts at Count - 2. With layers 1, 0, 2 on the first three of four corners the
    // answer is 1. A trace of fewer than two corners gives -1.
    for (Integer I = T.GetCornerCount() - 2; I >= 0; --I) {
        // The layer is tested before the via, so a via at the corner where the unrouted segment
        // begins does not hide that segment.
        if (T.GetCorner(I)->Layer == 0) return I;
        if (ViaStops && T.GetCorner(I)->Via) return -1;
    }
    return -1;
}

}  // namespace

TDispersionPass::~TDispersionPass() = default;

void TDispersionPass::Say(std::string_view Text) const {
    // Diagnostic is optional; without one the text is dropped.
    if (Diagnostic) Diagnostic(Text);
}

// Reads the flag only; StopRequested also polls for messages, so use that one inside long loops.
bool TDispersionPass::Stopping() const { return (Router.AbortFlags & afStopRequested) != 0; }

// The poll comes first so that a stop flag set while polling is seen by this same call.
bool TDispersionPass::StopRequested() { return PollRouterMessages() || Stopping(); }

// Work on a pad that goes on after this needs a new BeginLevel, as dispersePin shows.
void TDispersionPass::DropAllLevels() { Router.Alternates.CloseLevelsDownTo(0); }

void TDispersionPass::Install() { Router.Loop.NrInstall(); }

// After a failure of the map work: the map is built again and the bit cleared; false when the
// rebuild failed (the pass ends).
bool TDispersionPass::HandleEngineFailure() {
    // True when nothing failed, so callers may ask after any step without testing the flag
    // themselves.
    if (!(Router.AbortFlags & afEngineFailure)) return true;
    DropAllLevels();
    // On a failed rebuild the bit stays set, so later tests of AbortFlags still see the failure.
    if (!Router.RebuildTopologyMap()) return false;
    Router.AbortFlags &= ~afEngineFailure;
    return true;
}

TZeltaPin* TDispersionPass::PinOf(const TPad& Pad) const { return GetPadPin(&Pad); }

// The connection's tentative route oriented to start (or end) at the pin; false when the route
// does not end there.
bool TDispersionPass::OrientedTrace(SmallInt Connection, const TZeltaPin* Pin, bool StartAtPin, TTrace& Trace) const {
    // Trace is overwritten even when the answer is false.
    Router.Alternates.GetTrace(Connection, Trace);
    const TZeltaPrimitive* Near = StartAtPin ? Trace.StartPin : Trace.EndPin;
    const TZeltaPrimitive* Far = StartAtPin ? Trace.EndPin : Trace.StartPin;
    // The wanted end is tested first, so a route with both ends at this pin is not reversed. Fewer
    // than two corners means there is no segment to work on, and the answer is false.
    if (Near == Pin) return Trace.GetCornerCount() >= 2;
    if (Far != Pin) return false;
    Trace.Reverse();
    return Trace.GetCornerCount() >= 2;
}

bool TDispersionPass::ForEachPadRoute(const TZeltaPin* Pin, bool StartAtPin,
                                      const std::function<bool(const TTrace&, TTrace&)>& Visit) const {
    // Visit gets the committed trace and an oriented copy of its tentative route. It may change
    // the copy freely, but the change lasts only if it calls PutTrace, since T is reused for the
    // next route. The first false from Visit ends the walk and becomes the answer; a nil pin or a
    // pin without matching routes gives true.
    if (!Pin) return true;
    TTrace T;
    for (const TTrace* C : Pin->Connections) {
        if (!C || C->Kind != rkTrace || !OrientedTrace(C->ConnectionIndex, Pin, StartAtPin, T)) continue;
        if (!Visit(*C, T)) return false;
    }
    return true;
}

// Sets or takes back the cmPushing mark on the pin's connections, which AnyLocked reads to detect
// a pad already being worked on. Pass the same Saved list to both calls, and keep the pin's
// connection list unchanged in between, because old marks are matched by position.
void TDispersionPass::SetLockMarks(const TZeltaPin* Pin, bool Set, std::vector<Word>* Saved) {
    if (!Pin) return;
    std::size_t I = 0;
    for (const TTrace* T : Pin->Connections) {
        TConnectionMapRecord* R = T ? Router.Loop.Record(T->ConnectionIndex) : nullptr;
        if (Set) {
            // A connection without a record still gets an entry, a zero, or the positions after it
            // would shift.
            if (Saved) Saved->push_back(R ? R->Flags & cmPushing : 0);
            if (R) R->Flags |= cmPushing;
        } else if (R) {
            const Word Old = Saved && I < Saved->size() ? (*Saved)[I] : 0;
            // Brings back the old state instead of just clearing: with saved marks 0 and
            // cmPushing, the first connection ends unmarked and the second stays marked for the
            // outer call that set it.
            R->Flags = Word((R->Flags & ~cmPushing) | Old);
        }
        ++I;
    }
}

bool TDispersionPass::AnyLocked(const TZeltaPin* Pin) const {
    if (!Pin) return false;
    for (const TTrace* T : Pin->Connections) {
        const TConnectionMapRecord* R = T ? Router.Loop.Record(T->ConnectionIndex) : nullptr;
        if (R && (R->Flags & cmPushing)) return true;
    }
    return false;
}

// ---- the pass ------------------------------------------------------------------------------------

bool TDispersionPass::PrepareWavefrontFanout() {
    // On false the caller reads Stopping to tell a stop, which ends the pass, from other reasons,
    // which skip the stage.
    if (!Router.Map) return false;
    if (!ApplyLayerDirectionsToMap(*Router.Map, Router.DirectionCosts)) Router.AbortFlags |= afEngineFailure;
    if (StopRequested()) return false;
    if (Stage == 4) {
        // Only the last stage places spare vias, before any of its pads is searched.
        PlaceSpareVias(Router);
        if (StopRequested()) return false;
    }
    Router.Parameters.CurrentCosts.MapDistanceA = 0;
    if (Router.Parameters.CurrentCosts.PassFlags & 1) Router.Escapes.ScanComponentPads();
    return !StopRequested();
}

// A pad that fails in one stage is left to the next, while a pad marked Done is skipped from then
// on. The pass ends early once a stage finishes with no failure.
void TDispersionPass::Run() {
    Router.PassProgress = 0;
    Failures = 0;
    if (Router.Settings.HEURDISPERSE == PassSwitchOff) return;
    Router.Start.Current.Searches = Router.Start.Current.Failures = 0;
    const auto& F = Router.Parameters.Fanout;
    Items.clear();
    if (Router.Board) BuildFanoutItems(*Router.Board, F.Rule, Router.Geometry.Layers.RoutingLayerCount, Items);
    // Indexed by Stage, which counts from 1; entry 0 is a filler.
    const bool Disabled[5] = {false, F.HeuristicDisable, F.ShoveDisable, F.WavefrontDisable1, F.WavefrontDisable2};
    static constexpr const char* StageTexts[5] = {"", "Heuristic Fan-Out", "Shove Fan-Out", "Wavefront Fan-Out",
                                                  "Wavefront Fan-Out"};
    bool End = false;
    for (Stage = 1; Stage <= 4 && !Items.empty() && !End && Router.Map; ++Stage) {
        Router.FanoutStage = Stage;
        Failures = 0;
        Integer SharedCount = 0;
        if (StopRequested()) break;
        TCostTable::Assign(Router.Parameters.FanoutCosts, Router.Parameters.CurrentCosts);
        const auto Poll = [] { return PollRouterMessages(); };
        if (!SetupLayerDirectionCosts(Router.Geometry.Layers, Router.Parameters.CurrentCosts,
                                      Router.Geometry.Grids.RoutingPitch, Router.DirectionCosts, Poll))
            break;
        if (Router.Density.Allocated() || Router.Density.Allocate()) Router.Density.Calculate();
        PostStatusMessage(StageTexts[Stage]);
        // The continue skips the test for zero failures at the bottom of the loop; a disabled
        // stage has a count of zero and would end the whole pass there.
        if (Disabled[Stage]) continue;
        if (Stage >= 3 && !PrepareWavefrontFanout()) {
            if (Stopping()) break;
            if (!HandleEngineFailure()) break;
            continue;
        }
        const Integer N = Integer(Items.size());
        Integer Handled = 0;
        Integer Contentions = Router.ContentionCount;
        for (TDispersionInfo& Item : Items) {
            ++Handled;
            if (Item.Done) continue;
            Router.Start.Current.Searches = Router.Start.Current.Failures = 0;
            if (StopRequested()) {
                End = true;
                break;
            }
            if (Router.ContentionCount > Contentions) RouterTraceValue(dgFanoutContention, Router.ContentionCount);
            Contentions = Router.ContentionCount;
            // Each pad starts with its own level, so a failed pad can be dropped without touching
            // pads already installed.
            Router.Alternates.BeginLevel();
            if (dispersePin(Item, SharedCount)) {
                Item.Done = Item.FannedInPass = true;
            } else {
                // Without an abort flag a failed pad is just counted. With one, the map is
                // repaired first, and whatever flag is left after that ends the pass.
                if (Router.AbortFlags != 0) {
                    if (!HandleEngineFailure()) {
                        End = true;
                        break;
                    }
                    DropAllLevels();
                    // a stop, or a failure the rebuild does not repair, ends the pass
                    if (StopRequested() || Router.AbortFlags != 0) {
                        End = true;
                        break;
                    }
                }
                ++Failures;
            }
            // Below 1 there is no tentative trace to install. The test does not ask whether the
            // pad succeeded: when an existing stub reached some routes before one refused it,
            // those copies are still installed.
            if (Router.Alternates.GetLastEntryIndex() < 1) {
                DropAllLevels();
            } else {
                // Stage 1 leaves the clean-up to straightenOnePin, which runs after all its pads.
                if (Stage >= 2) {
                    cleanUpChanged(Router);
                    CleanCopperShare(Router);
                }
                Install();
                if (!HandleEngineFailure()) {
                    End = true;
                    break;
                }
            }
            // Each stage is worth a quarter: pad 10 of 40 in stage 3 gives (25 + 200) / 4 = 56.
            Router.PassProgress = (Handled * 100 / N + (Stage - 1) * 100) / 4;
        }
        DropAllLevels();
        if (End) break;
        // Pads already done skip the update in the loop, so the full quarter is set here.
        Router.PassProgress = Stage * 25;
        // Straightening follows only when some pad took over an existing stub in stage 1.
        if (Stage == 1 && SharedCount > 0 && !F.StraightenDisable) {
            for (TDispersionInfo& Item : Items) {
                if (StopRequested()) {
                    End = true;
                    break;
                }
                straightenOnePin(*Item.Pad);
                if (!HandleEngineFailure()) {
                    End = true;
                    break;
                }
            }
            if (End) break;
        }
        // ReattachConnection also raises Failures when it reopens a pad, so zero means that no pad
        // is left over for a further stage.
        if (Failures == 0) break;
    }
    DropAllLevels();
    Router.FanoutStage = 0;
    Items.clear();
}

// ---- one pad ---------------------------------------------------------------------------------------

bool TDispersionPass::SplitAtFanoutVia(const TPad& Pad, TTrace& Stub, TTrace& Bare, SmallInt& Connection,
                                       Integer& Needing) {
    // Walks each of the pad's routes outward from the pad. A via met first makes the route a
    // source for Stub; an unrouted segment met first makes it one that still needs a fan-out. A
    // route that meets neither counts as neither. The answer tells whether a stub was found, and
    // Needing how many routes are open.
    const TZeltaPin* Pin = PinOf(Pad);
    Needing = 0;
    Connection = 0;
    bool HaveStub = false;
    if (!Pin) return false;
    ForEachPadRoute(Pin, true, [&](const TTrace& C, TTrace& T) {
        const Integer Count = T.GetCornerCount();
        for (Integer I = 0; I + 1 < Count; ++I) {
            // A via on the pad corner itself does not count. The via is tested before the layer,
            // so a stub whose connection is unrouted beyond its via is still found.
            if (I > 0 && T.GetCorner(I)->Via) {
                if (!HaveStub) {
                    T.CopyTo(Stub);
                    // With the via at corner 2 the stub keeps corners 0 to 2. It now ends at the
                    // via and not at a pin, hence the nil EndPin; ReattachConnection refuses such
                    // a stub.
                    Stub.SetCornerCount(I + 1);
                    Stub.GetCorner(I)->SetLayer(0);
                    Stub.EndPin = nullptr;
                    HaveStub = true;
                }
                break;
            }
            if (T.GetCorner(I)->Layer == 0) {
                // Only the first open route becomes Bare, the one to be searched; the others are
                // just counted and get the result through copyDispersion.
                if (Needing++ == 0) {
                    Connection = C.ConnectionIndex;
                    T.CopyTo(Bare);
                    // Keeps the two ends only: of 5 corners, 1 to 3 go and one unrouted segment
                    // remains.
                    if (Count > 2) Bare.DeleteCorners(1, Count - 2);
                    Bare.GetCorner(0)->SetLayer(0);
                    Bare.GetCorner(0)->SetVia(nullptr);
                }
                break;
            }
        }
        return true;
    });
    return HaveStub;
}

bool TDispersionPass::dispersePin(TDispersionInfo& Item, Integer& SharedCount) {
    const auto& F = Router.Parameters.Fanout;
    // Usually one try decides. A further one is needed when a new stub could be copied to some of
    // the pad's routes but not to all.
    for (Integer Try = 1; Try <= MaxPadTries; ++Try) {
        TTrace Stub, Bare;
        SmallInt Connection = 0;
        Integer Needing = 0;
        const bool HaveStub = SplitAtFanoutVia(*Item.Pad, Stub, Bare, Connection, Needing);
        if (HaveStub && Needing == 0) return true;
        if (HaveStub) {
            // Run reads this count to decide on the straightening after stage 1.
            ++SharedCount;
            Integer Copied = 0;
            if (copyDispersion(Stub, Copied)) return true;
            Say("dispersePin");
            return false;
        }
        if (Needing == 0) return true;
        bool Done = false;
        std::vector<TReservedVia> Reserved;
        if (Stage == 1) {
            // The first search runs with depth 0; the recursive one follows only when that failed
            // without an abort.
            Done = FanOutPin(Connection, Bare, 0, Reserved, 0);
            if (!Done && F.Recursion > 0 && Router.AbortFlags == 0)
                Done = FanOutPin(Connection, Bare, 0, Reserved, F.Recursion);
        } else if (Stage == 2) {
            Done = FanOutPin(Connection, Bare, 1, Reserved, F.Recursion);
        } else {
            TTrace* Committed = GetConnection(Connection);
            Done = Committed && WavefrontFanOut(Router, *Committed, Bare, Stage == 3 ? F.WalkLimit1 : F.WalkLimit2);
        }
        if (!Done) return false;
        Integer Copied = 0;
        if (copyDispersion(Bare, Copied)) return true;
        // The copies that worked are installed, so the next try can find their stub and offer it
        // to the routes still open.
        if (Copied > 0) {
            Install();
            if (Router.AbortFlags != 0) return false;
            Router.Alternates.BeginLevel();
            continue;
        }
        Say("dispersePin");
        DropAllLevels();
        // The caller expects an open level, so an empty one replaces the dropped one and Run finds
        // nothing to install.
        Router.Alternates.BeginLevel();
        return false;
    }
    Say("dispersePin");
    return false;
}

bool TDispersionPass::copyDispersion(const TTrace& StubIn, Integer& Copied) {
    // Copied counts the routes changed before a failure, so the caller can tell a partial result
    // from none.
    Copied = 0;
    TTrace Stub;
    StubIn.CopyTo(Stub);
    const TZeltaPin* Pin = StubPin(Stub);
    if (!Pin) return false;
    // from the via to the pad
    Stub.Reverse();
    // Where the kept part of the reversed stub begins. A stub cut at its via has the via at corner
    // 0; one that still carries its far end has it at corner 1, and that far end is left out.
    Integer From = -1;
    if (Stub.GetCornerCount() >= 2 && Stub.GetCorner(1)->Via)
        From = 1;
    else if (Stub.GetCornerCount() >= 1 && Stub.GetCorner(0)->Via)
        From = 0;
    return ForEachPadRoute(Pin, false, [&](const TTrace& C, TTrace& T) {
        const SmallInt K = C.ConnectionIndex;
        const Integer Count = T.GetCornerCount();
        // walking back from the pad, an unrouted segment must come before any via
        const Integer Open = LastUnroutedSegment(T, true);
        if (Open < 0) return true;
        // A stub without a via is an error only once a route needs it, so this comes after the
        // test for an open segment.
        if (From < 0) return false;
        // The routed rest between the open segment and the pad goes. With 5 corners and Open = 2,
        // corners 0 to 2 stay and Base is 3; a 4-corner stub with From = 1 adds 3 corners, at 3 to
        // 5, the last being the pad.
        T.DeleteCorners(Open + 1, Count - Open - 1);
        const Integer Base = T.GetCornerCount();
        const Integer Add = Stub.GetCornerCount() - From;
        if (!T.InsertCorners(Base - 1, Add)) return false;
        for (Integer I = 0; I < Add; ++I) T.GetCorner(Base + I)->Assign(*Stub.GetCorner(From + I));
        // The segment from the last kept corner to the via stays unrouted, for a later search to
        // fill.
        T.GetCorner(Base - 1)->SetLayer(0);
        T.Simplify();
        if (!Router.CornerCheck.CheckTraceCornersForViolations(&C, T, 0, SmallInt(T.GetCornerCount() - 1))) {
            // T has been cut and extended by now, so the tentative route is fetched afresh before
            // the other way is tried.
            OrientedTrace(K, Pin, false, T);
            // StubIn is passed because it still starts at the pad; the local Stub is reversed.
            if (!ReattachConnection(T, StubIn)) {
                Say("copyDispersion");
                return false;
            }
        }
        ++Copied;
        Router.Alternates.PutTrace(K, 0, T);
        return true;
    });
}

// Moves the connection from the pad to the pin at the stub's other end: with a stub from P to R, a
// route from P to Q becomes one from R to Q. This works only for a stub that joins two pins.
bool TDispersionPass::ReattachConnection(TTrace& T, const TTrace& Stub) {
    const TZeltaPrimitive* Pad = Stub.StartPin;
    if (T.EndPin == Pad) T.Reverse();
    // A stub that ends where the route ends would leave a connection from a pin to itself.
    if (T.StartPin != Pad || !Stub.EndPin || Stub.EndPin == T.EndPin) return false;
    Integer Open = -1;
    for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I)
        if (T.GetCorner(I)->Layer == 0) {
            Open = I;
            break;
        }
    if (Open < 0) return false;
    // Everything before the first unrouted segment goes, so corner 0 is now its start and can be
    // moved to the new pin.
    T.DeleteCorners(0, Open);
    TZeltaPrimitive* Far = Stub.EndPin;
    TCorner& C0 = *T.GetCorner(0);
    Integer X = 0, Y = 0;
    PinLocationNear(Far, C0.X, C0.Y, X, Y);
    C0.X = X, C0.Y = Y;
    C0.Layer = 0;
    C0.Via = nullptr;
    C0.Flags = 0;
    // The corner still has the width of the route it came from, so the net's routing width
    // replaces it.
    C0.Width = NetRoutingWidth(T.Net);
    // The fields of C0 were written directly, so the shadows are refreshed after the last of them.
    T.Corners->RefreshAllShadows();
    T.StartPin = Far;
    // the pin at the other end of the stub is fanned out again
    if (Far->Kind == rkPin)
        for (TDispersionInfo& Item : Items)
            if (GetPadPin(Item.Pad) == Far && Item.Done) {
                // This pad may stand earlier in the list than the current one, where the running
                // stage no longer comes by; the added failure keeps Run from stopping before the
                // next stage.
                Item.Done = false;
                ++Failures;
            }
    return true;
}

bool TDispersionPass::replaceDispersion(const TTrace& Stub) {
    // Works in two steps: the old stub is first cut from the pad's routes, leaving them unrouted
    // at the pad, since copyDispersion attaches only to such routes. A failure can leave some
    // routes already changed, so call it inside a level that is dropped then, as NrDispersionMove
    // does.
    const TZeltaPin* Pin = StubPin(Stub);
    if (!Pin) return false;
    const bool Clear = ForEachPadRoute(Pin, false, [&](const TTrace& C, TTrace& T) {
        const Integer Count = T.GetCornerCount();
        // Vias are passed over here, because the via of the old stub is among what has to go.
        const Integer Open = LastUnroutedSegment(T, false);
        // Nothing to cut when no segment is unrouted or when the last one, at the pad, already is.
        if (Open < 0 || Open == Count - 2) return true;
        // With 6 corners and Open = 1, corners 2 to 4 go, and the unrouted segment runs from
        // corner 1 straight to the pad.
        T.DeleteCorners(Open + 1, Count - Open - 2);
        T.Simplify();
        if (!Router.CornerCheck.CheckTraceCornersForViolations(&C, T, 0, SmallInt(T.GetCornerCount() - 1)))
            return false;
        Router.Alternates.PutTrace(C.ConnectionIndex, 0, T);
        return true;
    });
    if (!Clear) {
        Say("replaceDispersion");
        return false;
    }
    // the pad takes its new stub in place of the old one
    Integer Copied = 0;
    return copyDispersion(Stub, Copied);
}

void TDispersionPass::straightenOnePin(const TPad& Pad) {
    const TZeltaPin* Pin = PinOf(Pad);
    if (!Pin) return;
    Router.Alternates.BeginLevel();
    TTrace T;
    for (const TTrace* C : Pin->Connections) {
        if (!C || C->Kind != rkTrace) continue;
        Router.Alternates.GetTrace(C->ConnectionIndex, T);
        // Putting each route back as it was enters it in the level, so that the clean-up below
        // takes it as changed.
        Router.Alternates.PutTrace(C->ConnectionIndex, 0, T);
    }
    cleanUpChanged(Router);
    CleanCopperShare(Router);
    Say("straightenOnePin: final");
    Install();
}

// ---- installing a fan-out trace ----------------------------------------------------------------------

bool TDispersionPass::NrDisperseShove(SmallInt Connection, TTrace& Trace, Byte ShoveMode) {
    TTrace* Committed = GetConnection(Connection);
    if (!Committed || Trace.GetCornerCount() < 2) return false;
    // A trace that is clear as it stands is accepted unchanged, and nothing is put into
    // Router.Alternates for it.
    if (Router.CornerCheck.CheckTraceCornersForViolations(Committed, Trace, 0, SmallInt(Trace.GetCornerCount() - 2))) {
        Say("NrDisperseShove: Pattern is clear");
        return true;
    }
    if (ShoveMode == 0) {
        Say("NrDisperseShove: Pattern is not clear");
        return false;
    }
    if (!Router.Map) return false;
    TCurrentConnection& Current = Router.Start.Current;
    // Cleared as a whole first, so that nothing of the previous connection remains in the fields
    // not set below.
    Current = {};
    Current.Index = Connection;
    Current.Committed = Committed;
    Current.Net = Committed->Net;
    Current.Width = Trace.GetCorner(0)->Width;
    if (Current.Width < 1) Current.Width = NetRoutingWidth(Committed->Net);
    TSearchContext Context = Router.SearchContextFor(Connection, 1);
    TPathNodeList& Path = Router.Path;
    Path.Context = &Context;
    Path.PathWidth = Current.Width;
    struct TPathScope {
        // Context is a local, so the pointer to it in the shared path must be taken back on every
        // return.
        TPathNodeList& Path;
        ~TPathScope() { Path.Context = nullptr; }
    } PathScope{Path};

    // the path of the trace, from its start pin's map edge to its end pin's
    const auto PinEdge = [&](const TZeltaPrimitive* Pin, Integer Layer) -> TZeltaMapEdge* {
        if (!Pin || Pin->Kind != rkPin) return nullptr;
        const TPad* Pad = static_cast<const TZeltaPin*>(Pin)->GetPad();
        Integer L = Layer;
        // An unrouted segment names no layer, so the first map layer on which the pad has copper
        // stands in.
        if (L == 0 && Pad)
            for (Byte Id : Router.Map->Layers)
                if (PadHasCopperOnLayer(*Pad, Id)) {
                    L = Id;
                    break;
                }
        return FindStaticPrimitiveEdge(*Router.Map, Pin, L);
    };
    const Integer Count = Trace.GetCornerCount();
    TZeltaMapEdge* StartEdge = PinEdge(Trace.StartPin, Trace.GetCorner(0)->Layer);
    // The last segment's layer is held by the corner before the last one.
    TZeltaMapEdge* EndEdge = PinEdge(Trace.EndPin, Trace.GetCorner(Count - 2)->Layer);
    if (!StartEdge || !EndEdge) {
        Say("NrDisperseShove: build path failed");
        return false;
    }
    Path.ClearPathNodes();
    TPathNode* Node = Path.StartPathAtEdge(StartEdge);
    const auto Fill = [](TPathNode* N, const TCorner& C) {
        N->X = C.X, N->Y = C.Y;
        N->Layer = C.Layer;
        N->Width = C.Width;
        N->Via = C.Via;
        N->Flags |= pnPlaced;
    };
    Fill(Node, *Trace.GetCorner(0));
    // Only the inner corners are inserted, as the end nodes come from the pin edges: 4 corners
    // give a start node, two inserted nodes and an end node.
    for (Integer I = 1; I + 1 < Count; ++I) {
        Node = Path.InsertPathNode(Node, Trace.GetCorner(I)->X, Trace.GetCorner(I)->Y, false);
        Node->Edge = nullptr, Node->Vertex = nullptr, Node->PotentialVia = nullptr;
        Fill(Node, *Trace.GetCorner(I));
    }
    Node = Path.EndPathAtEdge(Node, EndEdge, nullptr);
    Node->Flags |= pnPlaced;
    Node->Layer = 0;

    TConnectionMapRecord* Record = Router.Loop.Record(Connection);
    // The connection's own mark is lifted while its path is cleared and put back afterwards,
    // whether that worked or not.
    const Word Lock = Record ? Record->Flags & cmPushing : 0;
    if (Record) Record->Flags &= ~cmPushing;
    bool Done = false;
    {
        // Without Keep the level goes at the end of this block, and with it the traces pushed
        // aside for a path that failed.
        TAlternateLevel Level(Router.Alternates);
        if (!InsertPendingVias(Router)) {
            Say("NrDisperseShove: Clear Via failure");
        } else if (!StopRequested()) {
            if (!ClearPathSegments(Router)) {
                Say("NrDisperseShove: ClearSeg failure");
            } else if (!StopRequested() && !StopRequested()) {
                LoadConnectionTrace(Connection, Trace);
                // What is put here is the route LoadConnectionTrace delivers, not the new path;
                // the path goes back to the caller in Trace, filled by PathToTrace below.
                Router.Alternates.PutTrace(Connection, 0, Trace);
                Path.CompactPath(nullptr);
                if (!Path.PathToTrace(Trace)) {
                    Say("Too many corners");
                } else {
                    Path.ClearPathNodes();
                    Done = true;
                    Level.Keep();
                }
            }
        }
    }
    if (Record) Record->Flags = Word((Record->Flags & ~cmPushing) | Lock);
    return Done;
}

bool TDispersionPass::NrDispersionMove(SmallInt Connection, TTrace& Trace, Integer ViaCorner,
                                       std::vector<TReservedVia>& ReservedVias, Integer Depth) {
    Say("NrDispersion");
    const Integer Count = Trace.GetCornerCount();
    // The via must be an inner corner, with a segment on either side.
    if (Stopping() || ViaCorner <= 0 || ViaCorner >= Count - 1) return false;
    const auto Routed = [&](Integer I) { return Trace.GetCorner(I)->Layer != 0; };
    // One side of the via must be the routed stub and the other unrouted. The code below needs the
    // stub first, so the opposite case is reversed and the index mirrored: via 2 of 6 corners
    // becomes 3.
    if (!Routed(ViaCorner) && Routed(ViaCorner - 1)) {
    } else if (Routed(ViaCorner) && !Routed(ViaCorner - 1)) {
        Trace.Reverse();
        ViaCorner = Count - 1 - ViaCorner;
    } else {
        return false;
    }
    // From pad to via the stub must be routed throughout and have no second via.
    for (Integer I = 0; I < ViaCorner; ++I)
        if (!Routed(I) || (I > 0 && Trace.GetCorner(I)->Via)) return false;
    if (!Trace.StartPin || Trace.StartPin->Kind != rkPin) return false;
    // A marked pad is being fanned out further up in the recursion; moving it again could go round
    // in circles.
    if (AnyLocked(static_cast<const TZeltaPin*>(Trace.StartPin))) {
        Say("NrDispersionMove: Already part of recursion");
        return false;
    }
    // the pad starts again from a bare connection
    Trace.DeleteCorners(1, Count - 2);
    Trace.GetCorner(0)->SetLayer(0);
    Trace.GetCorner(0)->SetVia(nullptr);
    TAlternateLevel Level(Router.Alternates);
    // The new stub is searched first and the old one replaced only when that succeeds. If either
    // step fails, the level is not kept and the pad's tentative routes stay as they were.
    if (!FanOutPin(Connection, Trace, 0, ReservedVias, Depth)) return false;
    if (!replaceDispersion(Trace)) return false;
    Level.Keep();
    return true;
}

}  // namespace trazelle::autoroute
