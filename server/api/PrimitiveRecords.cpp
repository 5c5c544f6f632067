// The exported query records of the board primitives (tracks, arcs, vias, pads, fills, texts,
// polygons, coordinates, embedded objects, violations) and the helpers every kind shares.
//
// A write first checks everything it is given (the layer, every owner handle, the texts' and
// blocks' sizes) and only then stores: a refused write changes nothing.
#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ViewManager.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <array>
#include <cmath>
#include <string>

using namespace trazelle;
using namespace trazelle::api;

namespace {

constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

// An owner link of a record: read as a handle, written from a handle of the owner's kind.
template <class T>
struct TLinkVar {
    PcbApiHandle* Var;
    TObjectId Id;
    T* Resolved = nullptr;

    bool Check() { return LinkOf(*Var, Id, Resolved); }
    void Move(bool Read, T*& Field) {
        if (Read)
            *Var = IsObjectReference(Field) ? HandleOfPrimitive(Field) : 0;
        else
            Field = Resolved;
    }
};

// The fields most records begin with.
struct TCommon {
    Word* Attributes;
    Word* StateWord;
    Byte* Layer;
    TLinkVar<TNet> Net;
    Byte* Moveable;
    TLinkVar<TComp> Component;

    TCommon(Word* A, Word* S, Byte* L, PcbApiHandle* N, Byte* M, PcbApiHandle* C)
        : Attributes(A), StateWord(S), Layer(L), Net{N, eNetObject}, Moveable(M), Component{C, eComponentObject} {}

    bool Given() const { return AllGiven(Attributes, StateWord, Layer, Net.Var, Moveable, Component.Var); }
    // A written layer is one a primitive may lie on, or the one the object has (a net, a board).
    bool Check(bool Read, const TPrimitive& P) {
        return Read || ((IsPrimitiveLayer(*Layer) || *Layer == P.Layer) && Net.Check() && Component.Check());
    }
    void Move(bool Read, TPrimitive& P) {
        MoveField(Read, Attributes, P.Attributes);
        MoveField(Read, StateWord, P.Tag);
        MoveField(Read, Layer, P.Layer);
        Net.Move(Read, P.Net);
        if (Read)
            *Moveable = P.GetMoveable() ? 1 : 0;
        else
            P.SetMoveable(*Moveable != 0);
        Component.Move(Read, P.Component);
    }
};

// Test points follow the new state again (a test point is locked with its component).
void ReapplyTestPoints(TPrimitive& P) {
    P.SetTestPointTop(P.GetTestPointTop());
    P.SetTestPointBottom(P.GetTestPointBottom());
}

// The record's object, or nil when the handle is refused or a variable is missing.
template <class T>
T* RecordObject(PcbApiHandle Handle, TObjectId Id, bool VariablesGiven) {
    return VariablesGiven ? ObjectOf<T>(Handle, Id) : nullptr;
}

TPrimitive* PadOrVia(PcbApiHandle Handle) {
    TPrimitive* P = PrimitiveOf(Handle);
    return P && (P->ObjectId == ePadObject || P->ObjectId == eViaObject) ? P : nullptr;
}

const TPadRuleCache& CacheOf(const TPrimitive& P) {
    return P.ObjectId == ePadObject ? static_cast<const TPad&>(P).RuleCache : static_cast<const TVia&>(P).RuleCache;
}
TPadRuleCache& CacheOf(TPrimitive& P) {
    return P.ObjectId == ePadObject ? static_cast<TPad&>(P).RuleCache : static_cast<TVia&>(P).RuleCache;
}
TPlaneConnectStyle PlaneStyleOn(const TPrimitive& P, Integer Layer) {
    return P.ObjectId == ePadObject ? static_cast<const TPad&>(P).GetPlaneConnectStyleOnLayer(Layer)
                                    : static_cast<const TVia&>(P).GetPlaneConnectStyleOnLayer(Layer);
}

// Selecting through a record: the board's selection set follows the bit just written.
void SyncSelection(TPrimitive& P, bool WasSelected) {
    const bool Now = P.GetSelected();
    if (Now == WasSelected) return;
    P.SetSelectedBit(WasSelected);
    P.SetSelected(Now);
    if (P.GetSelected() != Now && !P.GetInBoard()) P.SetSelectedBit(Now);  // no set to keep it
}

}  // namespace

// ---- Common fields and flag words ----------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryPrimitive(std::uint8_t Mode, PcbApiHandle Object, Word* Attributes,
                                                 Word* StateWord, Byte* Layer, PcbApiHandle* Net,
                                                 PcbApiHandle* Component, Byte* Moveable) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        TPrimitive* P = C.Given() ? PrimitiveOf(Object) : nullptr;
        const bool Read = IsReadMode(Mode);
        if (!P || !C.Check(Read, *P)) return Refused;
        const bool WasSelected = P->GetSelected();
        C.Move(Read, *P);
        if (!Read) SyncSelection(*P, WasSelected);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_GetObjectBitField2(std::uint8_t Mode, PcbApiHandle Object, Byte* Ownership) {
    return Guarded<std::int32_t>(Mode, [&]() -> std::int32_t {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !Ownership) return Mode;
        MoveField(IsReadMode(Mode), Ownership, P->Ownership);
        return P->Ownership;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_GetObjectBitField3(std::uint8_t Mode, PcbApiHandle Object, Word* Enable) {
    return Guarded<std::int32_t>(Mode, [&]() -> std::int32_t {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !Enable) return Mode;
        MoveField(IsReadMode(Mode), Enable, P->EnableFlags);
        return P->EnableFlags;
    });
}

// ---- Tracks, arcs, vias, fills, texts ----------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryTrack(std::uint8_t Mode, PcbApiHandle Track, Word* Attributes, Word* StateWord,
                                             Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                             std::int32_t* X1, std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2,
                                             std::int32_t* Width, PcbApiHandle* Polygon, PcbApiHandle* Coordinate,
                                             PcbApiHandle* Dimension) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        TLinkVar<TPoly> Poly{Polygon, ePolyObject};
        TLinkVar<TCoordinate> Coo{Coordinate, eCoordinateObject};
        TLinkVar<TDimension> Dim{Dimension, eDimensionObject};
        auto* T = RecordObject<TTrack>(Track, eTrackObject,
                                       C.Given() && AllGiven(X1, Y1, X2, Y2, Width, Polygon, Coordinate, Dimension));
        const bool Read = IsReadMode(Mode);
        if (!T || !C.Check(Read, *T) || (!Read && !(Poly.Check() && Coo.Check() && Dim.Check()))) return Refused;
        C.Move(Read, *T);
        MoveField(Read, X1, T->X1);
        MoveField(Read, Y1, T->Y1);
        MoveField(Read, X2, T->X2);
        MoveField(Read, Y2, T->Y2);
        MoveField(Read, Width, T->Width);
        Poly.Move(Read, T->Polygon);
        Coo.Move(Read, T->Coordinate);
        Dim.Move(Read, T->Dimension);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryArc(std::uint8_t Mode, PcbApiHandle Arc, Word* Attributes, Word* StateWord,
                                           Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                           std::int32_t* XCenter, std::int32_t* YCenter, std::int32_t* Radius,
                                           double* StartAngle, double* EndAngle, std::int32_t* Width,
                                           PcbApiHandle* Polygon) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        TLinkVar<TPoly> Poly{Polygon, ePolyObject};
        auto* A = RecordObject<TArc>(
            Arc, eArcObject, C.Given() && AllGiven(XCenter, YCenter, Radius, StartAngle, EndAngle, Width, Polygon));
        const bool Read = IsReadMode(Mode);
        if (!A || !C.Check(Read, *A)) return Refused;
        // An angle that is not a number would poison every later computation of the arc.
        if (!Read && (!Poly.Check() || !std::isfinite(*StartAngle) || !std::isfinite(*EndAngle))) return Refused;
        C.Move(Read, *A);
        MoveField(Read, XCenter, A->XCenter);
        MoveField(Read, YCenter, A->YCenter);
        MoveField(Read, Radius, A->Radius);
        MoveField(Read, StartAngle, A->StartAngle);
        MoveField(Read, EndAngle, A->EndAngle);
        MoveField(Read, Width, A->Width);
        Poly.Move(Read, A->Polygon);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryVia(std::uint8_t Mode, PcbApiHandle Via, Word* Attributes, Word* StateWord,
                                           Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                           std::int32_t* X, std::int32_t* Y, std::int32_t* Diameter,
                                           std::int32_t* HoleSize, Byte* StartLayer, Byte* EndLayer) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        auto* V =
            RecordObject<TVia>(Via, eViaObject, C.Given() && AllGiven(X, Y, Diameter, HoleSize, StartLayer, EndLayer));
        const bool Read = IsReadMode(Mode);
        if (!V || !C.Check(Read, *V)) return Refused;
        if (!Read && !(IsSignalLayer(*StartLayer) && IsSignalLayer(*EndLayer))) return Refused;
        C.Move(Read, *V);
        MoveField(Read, X, V->X);
        MoveField(Read, Y, V->Y);
        MoveField(Read, Diameter, V->Diameter);
        MoveField(Read, HoleSize, V->HoleSize);
        MoveField(Read, StartLayer, V->StartLayer);
        MoveField(Read, EndLayer, V->EndLayer);
        if (!Read) ReapplyTestPoints(*V);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryFill(std::uint8_t Mode, PcbApiHandle Fill, Word* Attributes, Word* StateWord,
                                            Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                            std::int32_t* X1, std::int32_t* Y1, std::int32_t* X2, std::int32_t* Y2,
                                            PcbApiHandle* Polygon, double* Rotation) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        TLinkVar<TPoly> Poly{Polygon, ePolyObject};
        auto* F = RecordObject<TFill>(Fill, eFillObject, C.Given() && AllGiven(X1, Y1, X2, Y2, Polygon, Rotation));
        const bool Read = IsReadMode(Mode);
        if (!F || !C.Check(Read, *F) || (!Read && (!Poly.Check() || !std::isfinite(*Rotation)))) return Refused;
        C.Move(Read, *F);
        MoveField(Read, X1, F->X1);
        MoveField(Read, Y1, F->Y1);
        MoveField(Read, X2, F->X2);
        MoveField(Read, Y2, F->Y2);
        Poly.Move(Read, F->Polygon);
        MoveField(Read, Rotation, F->Rotation);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryText(std::uint8_t Mode, PcbApiHandle Text, Word* Attributes, Word* StateWord,
                                            Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                            std::int32_t* X, std::int32_t* Y, std::int32_t* Height, Word* Font,
                                            double* Rotation, Byte* Mirror, PcbApiShortString* String,
                                            std::int32_t* Width, PcbApiHandle* Coordinate, PcbApiHandle* Dimension) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        TLinkVar<TCoordinate> Coo{Coordinate, eCoordinateObject};
        TLinkVar<TDimension> Dim{Dimension, eDimensionObject};
        auto* T = RecordObject<TText>(
            Text, eTextObject,
            C.Given() && AllGiven(X, Y, Height, Font, Rotation, Mirror, String, Width, Coordinate, Dimension));
        const bool Read = IsReadMode(Mode);
        if (!T || !C.Check(Read, *T)) return Refused;
        if (!Read && (!Coo.Check() || !Dim.Check() || !std::isfinite(*Rotation))) return Refused;
        C.Move(Read, *T);
        MoveField(Read, X, T->X);
        MoveField(Read, Y, T->Y);
        MoveField(Read, Height, T->Height);
        MoveField(Read, Font, T->Font);
        MoveField(Read, Rotation, T->Rotation);
        if (Read)
            *Mirror = T->MirrorFlag ? 1 : 0;
        else
            T->MirrorFlag = *Mirror != 0;
        if (Read)
            ToShortString(String, T->GetText(), 254);
        else
            T->SetText(FromShortString(String));
        MoveField(Read, Width, T->Width);
        Coo.Move(Read, T->Coordinate);
        Dim.Move(Read, T->Dimension);
        if (!Read) T->Validate();
        return Ok;
    });
}

// ---- Pads ------------------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryPad(std::uint8_t Mode, PcbApiHandle Pad, Word* Attributes, Word* StateWord,
                                           Byte* Layer, PcbApiHandle* Net, Byte* Moveable, PcbApiHandle* Component,
                                           std::int32_t* X, std::int32_t* Y, std::int32_t* TopXSize,
                                           std::int32_t* TopYSize, std::int32_t* MidXSize, std::int32_t* MidYSize,
                                           std::int32_t* BotXSize, std::int32_t* BotYSize, std::int32_t* HoleSize,
                                           Byte* TopShape, Byte* MidShape, Byte* BotShape, PcbApiShortString* Name,
                                           Byte* DaisyChain, Byte* Plated, double* Rotation) {
    return Guarded(Refused, [&] {
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, Component);
        auto* P = RecordObject<TPad>(
            Pad, ePadObject,
            C.Given() && AllGiven(X, Y, TopXSize, TopYSize, MidXSize, MidYSize, BotXSize, BotYSize, HoleSize, TopShape,
                                  MidShape, BotShape, Name, DaisyChain, Plated, Rotation));
        const bool Read = IsReadMode(Mode);
        if (!P || !C.Check(Read, *P) || (!Read && !std::isfinite(*Rotation))) return Refused;
        C.Move(Read, *P);
        MoveField(Read, X, P->X);
        MoveField(Read, Y, P->Y);
        struct TStackLevel {
            Integer Layer;
            std::int32_t* XSize;
            std::int32_t* YSize;
            Byte* Shape;
        };
        const std::array<TStackLevel, 3> Levels{{{eTopLayer, TopXSize, TopYSize, TopShape},
                                                 {eMidLayer1, MidXSize, MidYSize, MidShape},
                                                 {eBottomLayer, BotXSize, BotYSize, BotShape}}};
        for (const TStackLevel& L : Levels) {
            if (Read) {
                *L.XSize = P->GetStackXSize(L.Layer);
                *L.YSize = P->GetStackYSize(L.Layer);
            } else {
                P->SetStackXSize(L.Layer, *L.XSize);
                P->SetStackYSize(L.Layer, *L.YSize);
            }
        }
        MoveField(Read, HoleSize, P->HoleSize);
        for (const TStackLevel& L : Levels) {
            if (Read)
                *L.Shape = P->GetStackShape(L.Layer);
            else
                P->SetStackShape(L.Layer, *L.Shape);
        }
        if (Read)
            ToShortString(Name, P->GetName(), 20);
        else
            P->SetName(FromShortString(Name).substr(0, 20));
        MoveField(Read, DaisyChain, P->DaisyChain);
        if (Read)
            *Plated = P->Plated ? 1 : 0;
        else
            P->Plated = *Plated != 0;
        MoveField(Read, Rotation, P->Rotation);
        if (!Read) ReapplyTestPoints(*P);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPadConnectToLayer(std::uint8_t Mode, PcbApiHandle PadOrViaHandle, Byte Layer,
                                                         Byte* Connects, Byte* Known) {
    GuardedVoid([&] {
        if (Mode != 1 || !AllGiven(Connects, Known)) return;
        *Connects = *Known = 0;
        const TPrimitive* P = PadOrVia(PadOrViaHandle);
        if (!P || !IsPrimitiveLayer(Layer) || CacheOf(*P).PlanesState != 1) return;
        *Connects = PlaneStyleOn(*P, Layer) != 0 ? 1 : 0;
        *Known = 1;
    });
    return Refused;
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPadCache(std::uint8_t Mode, PcbApiHandle PadOrViaHandle, Byte* PlaneConnectStyle,
                                                std::int32_t* ReliefConductorWidth, std::int16_t* ReliefEntries,
                                                std::int32_t* ReliefAirGap, std::int32_t* ReliefExpansion,
                                                std::int32_t* PowerPlaneClearance, std::int32_t* PasteMaskExpansion,
                                                std::int32_t* SolderMaskExpansion, Byte* StyleValid, Byte* WidthValid,
                                                Byte* EntriesValid, Byte* AirGapValid, Byte* ExpansionValid,
                                                Byte* PasteValid, Byte* SolderValid, Byte* ClearanceValid) {
    GuardedVoid([&] {
        TPrimitive* P = PadOrVia(PadOrViaHandle);
        if (!P || !AllGiven(PlaneConnectStyle, ReliefConductorWidth, ReliefEntries, ReliefAirGap, ReliefExpansion,
                            PowerPlaneClearance, PasteMaskExpansion, SolderMaskExpansion, StyleValid, WidthValid,
                            EntriesValid, AirGapValid, ExpansionValid, PasteValid, SolderValid, ClearanceValid))
            return;
        const bool Read = IsReadMode(Mode);
        TPadRuleCache& K = CacheOf(*P);
        MoveField(Read, PlaneConnectStyle, K.PlaneConnectStyleCache);
        MoveField(Read, ReliefConductorWidth, K.ReliefConductorWidth);
        MoveField(Read, ReliefEntries, K.ReliefEntries);
        MoveField(Read, ReliefAirGap, K.ReliefAirGap);
        MoveField(Read, ReliefExpansion, K.ReliefExpansion);
        MoveField(Read, PowerPlaneClearance, K.PowerPlaneClearance);
        MoveField(Read, PasteMaskExpansion, K.PasteMaskExpansion);
        MoveField(Read, SolderMaskExpansion, K.SolderMaskExpansion);
        MoveField(Read, StyleValid, K.StyleState);
        MoveField(Read, WidthValid, K.WidthState);
        MoveField(Read, EntriesValid, K.EntriesState);
        MoveField(Read, AirGapValid, K.AirGapState);
        MoveField(Read, ExpansionValid, K.ReliefExpansionState);
        MoveField(Read, PasteValid, K.PasteState);
        MoveField(Read, SolderValid, K.SolderState);
        MoveField(Read, ClearanceValid, K.ClearanceState);
    });
    return Refused;
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPadOrViaShapeOnLayer(PcbApiHandle PadOrViaHandle, Byte Layer, Byte* Shape) {
    return Guarded(Refused, [&] {
        const TPrimitive* P = PadOrVia(PadOrViaHandle);
        if (!P || !Shape || !IsPrimitiveLayer(Layer)) return Refused;
        *Shape = P->ObjectId == ePadObject ? static_cast<const TPad*>(P)->GetShapeOnLayer(Layer)
                                           : static_cast<const TVia*>(P)->GetShapeOnLayer(Layer);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPadOrViaSizeOnLayer(PcbApiHandle PadOrViaHandle, Byte Layer, std::int32_t* XSize,
                                                           std::int32_t* YSize) {
    return Guarded(Refused, [&] {
        const TPrimitive* P = PadOrVia(PadOrViaHandle);
        if (!P || !AllGiven(XSize, YSize) || !IsPrimitiveLayer(Layer)) return Refused;
        if (P->ObjectId == ePadObject) {
            *XSize = static_cast<const TPad*>(P)->GetXSizeOnLayer(Layer);
            *YSize = static_cast<const TPad*>(P)->GetYSizeOnLayer(Layer);
        } else {
            *XSize = *YSize = static_cast<const TVia*>(P)->GetSizeOnLayer(Layer);
        }
        return Ok;
    });
}

// The stack is kept for the copper layers only (1 to 32).
PCBAPI_EXPORT std::int32_t PcbApi_SetPadShapeOnLayer(PcbApiHandle Pad, Byte Layer, Byte Shape) {
    return Guarded(Refused, [&] {
        auto* P = ObjectOf<TPad>(Pad, ePadObject);
        if (!P || !IsSignalLayer(Layer)) return Refused;
        P->SetStackShape(Layer, Shape);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_SetPadSizeOnLayer(PcbApiHandle Pad, Byte Layer, std::int32_t XSize,
                                                    std::int32_t YSize) {
    return Guarded(Refused, [&] {
        auto* P = ObjectOf<TPad>(Pad, ePadObject);
        if (!P || !IsSignalLayer(Layer)) return Refused;
        P->SetStackXSize(Layer, XSize);
        P->SetStackYSize(Layer, YSize);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPadStackMode(std::uint8_t Mode, PcbApiHandle Pad, Byte* StackMode) {
    return Guarded(Refused, [&] {
        auto* P = ObjectOf<TPad>(Pad, ePadObject);
        if (!P || !StackMode) return Refused;
        if (IsReadMode(Mode)) {
            *StackMode = P->PadMode;
            return Ok;
        }
        if (*StackMode > PadStackFull) return Refused;
        P->SetPadStackMode(*StackMode);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryPad_PwrGnd(PcbApiHandle Pad, Byte* Code) {
    return Guarded(Refused, [&] {
        auto* P = ObjectOf<TPad>(Pad, ePadObject);
        if (!P || !Code) return Refused;
        if (P->RuleCache.PlanesState != 2) P->RuleCache.PlanesState = 0;
        if (P->RuleCache.StyleState != 2) P->RuleCache.StyleState = 0;
        *Code = 0;
        for (Integer Plane = eInternalPlane1; Plane < eInternalPlane1 + 4; ++Plane) {
            const TPlaneConnectStyle Style = P->GetPlaneConnectStyleOnLayer(Plane);
            if (Style == 0) continue;
            *Code = static_cast<Byte>(3 * (Plane - eInternalPlane1) + (Style == 1 ? 1 : Style == 2 ? 2 : 3));
            break;
        }
        return Ok;
    });
}

// ---- Polygons, coordinates, embedded objects, violations ----------------------------------------------

namespace {

// The polygon's outline block: 501 packed records of 37 bytes.
constexpr std::size_t SegmentRecordSize = 37;
constexpr std::size_t SegmentBlockSize = SegmentRecordSize * MaxPolySegmentRecords;

void PackSegment(const TPolySegment& S, Byte* Out) {
    Out[0] = S.Kind;
    std::memcpy(Out + 1, &S.Vx, 4);
    std::memcpy(Out + 5, &S.Vy, 4);
    std::memcpy(Out + 9, &S.Cx, 4);
    std::memcpy(Out + 13, &S.Cy, 4);
    std::memcpy(Out + 17, &S.R, 4);
    std::memcpy(Out + 21, &S.StartAngle, 8);
    std::memcpy(Out + 29, &S.EndAngle, 8);
}

TPolySegment UnpackSegment(const Byte* In) {
    TPolySegment S;
    S.Kind = In[0];
    std::memcpy(&S.Vx, In + 1, 4);
    std::memcpy(&S.Vy, In + 5, 4);
    std::memcpy(&S.Cx, In + 9, 4);
    std::memcpy(&S.Cy, In + 13, 4);
    std::memcpy(&S.R, In + 17, 4);
    std::memcpy(&S.StartAngle, In + 21, 8);
    std::memcpy(&S.EndAngle, In + 29, 8);
    return S;
}

}  // namespace

// Segments is the caller's block of SegmentsSize bytes; it must hold the 18537 bytes of the
// 501 records.
PCBAPI_EXPORT std::int32_t PcbApi_QueryPolygon(std::uint8_t Mode, PcbApiHandle Polygon, Word* Attributes,
                                               Word* StateWord, Byte* Layer, PcbApiHandle* Net, Byte* Moveable,
                                               Byte* RemoveDead, Byte* UseOctagons, Byte* PourOver,
                                               std::int32_t* GridSize, std::int32_t* TrackWidth, Byte* PrimitiveLock,
                                               Byte* HatchStyle, std::int32_t* MinPrimLength, Byte* IsSplitPlane,
                                               std::int32_t* LastSegmentIndex, Byte* Segments,
                                               std::uint32_t SegmentsSize) {
    return Guarded(Refused, [&] {
        PcbApiHandle NoComponent = 0;
        TCommon C(Attributes, StateWord, Layer, Net, Moveable, &NoComponent);
        TPrimitive* Object = PrimitiveOf(Polygon);
        if (!Object || (Object->ObjectId != ePolyObject && Object->ObjectId != eBoardOutlineObject)) return Refused;
        auto* P = dynamic_cast<TPoly*>(Object);
        if (!P || !C.Given() || SegmentsSize < SegmentBlockSize ||
            !AllGiven(RemoveDead, UseOctagons, PourOver, GridSize, TrackWidth, PrimitiveLock, HatchStyle, MinPrimLength,
                      IsSplitPlane, LastSegmentIndex, Segments))
            return Refused;
        const bool Read = IsReadMode(Mode);
        TPolySegmentArray Records{};
        if (!Read) {
            if (!C.Check(false, *P) || *LastSegmentIndex < -1 || *LastSegmentIndex >= MaxPolySegments) return Refused;
            for (std::size_t I = 0; I < Records.size(); ++I) {
                Records[I] = UnpackSegment(Segments + I * SegmentRecordSize);
                if (!std::isfinite(Records[I].StartAngle) || !std::isfinite(Records[I].EndAngle)) return Refused;
            }
        }
        // The common fields without the component, which a polygon's record does not carry.
        MoveField(Read, Attributes, P->Attributes);
        MoveField(Read, StateWord, P->Tag);
        MoveField(Read, Layer, P->Layer);
        C.Net.Move(Read, P->Net);
        if (Read)
            *Moveable = P->GetMoveable() ? 1 : 0;
        else
            P->SetMoveable(*Moveable != 0);
        const auto MoveBool = [&](Byte* Var, bool& Field) {
            if (Read)
                *Var = Field ? 1 : 0;
            else
                Field = *Var != 0;
        };
        MoveBool(RemoveDead, P->RemoveDead);
        MoveBool(UseOctagons, P->UseOctagons);
        MoveBool(PourOver, P->PourOver);
        MoveField(Read, GridSize, P->GridSize);
        MoveField(Read, TrackWidth, P->TrackWidth);
        if (Read)
            *PrimitiveLock = P->PrimitiveLock ? 1 : 0;
        else
            P->PrimitiveLock = *PrimitiveLock != 0;
        MoveField(Read, HatchStyle, P->HatchStyle);
        MoveField(Read, MinPrimLength, P->MinPrimLength);
        if (Read) {
            *IsSplitPlane = P->PolygonType == ptSplitPlane ? 1 : 0;
            *LastSegmentIndex = P->SegmentCount - 1;
            for (std::size_t I = 0; I < P->Segments.size(); ++I)
                PackSegment(P->Segments[I], Segments + I * SegmentRecordSize);
        } else {
            P->PolygonType = *IsSplitPlane ? ptSplitPlane : ptPolygon;
            P->Segments = Records;
            P->SegmentCount = *LastSegmentIndex + 1;
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryCoordinate(std::uint8_t Mode, PcbApiHandle Coordinate, Word* Attributes,
                                                  Word* StateWord, Byte* Moveable, std::int32_t* X, std::int32_t* Y,
                                                  Byte* Layer, std::int32_t* Size, std::int32_t* LineWidth,
                                                  std::int32_t* TextHeight, std::int32_t* TextWidth, std::int32_t* Font,
                                                  Byte* Style) {
    return Guarded(Refused, [&] {
        auto* C = RecordObject<TCoordinate>(Coordinate, eCoordinateObject,
                                            AllGiven(Attributes, StateWord, Moveable, X, Y, Layer, Size, LineWidth,
                                                     TextHeight, TextWidth, Font, Style));
        if (!C) return Refused;
        if (Mode > 2) return Ok;
        const bool Read = Mode == 1;
        if (!Read && !IsPrimitiveLayer(*Layer) && *Layer != C->Layer) return Refused;
        MoveField(Read, Attributes, C->Attributes);
        MoveField(Read, StateWord, C->Tag);
        if (Read)
            *Moveable = C->GetMoveable() ? 1 : 0;
        else
            C->SetMoveable(*Moveable != 0);
        MoveField(Read, X, C->X);
        MoveField(Read, Y, C->Y);
        MoveField(Read, Layer, C->Layer);
        MoveField(Read, Size, C->Size);
        MoveField(Read, LineWidth, C->LineWidth);
        MoveField(Read, TextHeight, C->TextHeight);
        MoveField(Read, TextWidth, C->TextWidth);
        if (Read)
            *Font = static_cast<std::int16_t>(C->Font);
        else
            C->Font = static_cast<Word>(*Font & 0xFFFF);
        MoveField(Read, Style, C->Style);
        if (Mode == 2) {
            C->LastBuiltLayer = 0;  // the cross and the text are built again
            C->Validate();
        }
        return Ok;
    });
}

// Text is the caller's buffer of TextSize bytes; a read fills it zero-terminated (cut to fit), a
// write takes it up to its zero within TextSize bytes.
PCBAPI_EXPORT std::int32_t PcbApi_QueryEmbedded(std::uint8_t Mode, PcbApiHandle Embedded, PcbApiShortString* Name,
                                                char* Text, std::uint32_t TextSize) {
    return Guarded(Refused, [&] {
        auto* E = RecordObject<TEmbedded>(Embedded, eEmbeddedObject, AllGiven(Name, Text) && TextSize > 0);
        if (!E) return Refused;
        if (IsReadMode(Mode)) {
            ToShortString(Name, E->GetName());
            ToZeroText(Text, TextSize, E->GetRecordText());
            return Ok;
        }
        const std::string_view Record(Text, strnlen(Text, TextSize));
        if (Record.size() >= 4096) return Refused;  // the object's buffer holds 4095 characters
        E->SetRecordText(Record);
        E->SetName(FromShortString(Name));
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryViolation(std::uint8_t Mode, PcbApiHandle Violation, PcbApiShortString* Name,
                                                 PcbApiShortString* Description, PcbApiHandle* Rule,
                                                 PcbApiHandle* Primitive1, PcbApiHandle* Primitive2) {
    return Guarded(Refused, [&] {
        auto* V = RecordObject<TViolation>(Violation, eViolationObject,
                                           AllGiven(Name, Description, Rule, Primitive1, Primitive2));
        if (!V || !IsReadMode(Mode)) return Refused;
        ToShortString(Name, V->GetName());
        ToShortString(Description, V->GetDescriptionText());
        *Rule = HandleOfPrimitive(V->Rule);
        *Primitive1 = HandleOfPrimitive(V->Primitive1);
        *Primitive2 = HandleOfPrimitive(V->Primitive2);
        return Ok;
    });
}

// ---- Per-object helpers ------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectSetState_Default(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P) return Refused;
        P->SetDefaults();
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectImport_FromUser(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        IPCBGraphicalViewInterface* View = P ? CurrentBoardView() : nullptr;
        if (!View) return Refused;
        return P->EditPrimitiveWithDialog(View) == 7 ? Refused : Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectGraphicallyInvalidate(PcbApiHandle Object) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P) return Refused;
        if (TBoard* Board = P->Board; Board && P->GetInBoard())
            if (TViewManager* Manager = GetViewManager(*Board)) Manager->RepaintPrimitive(P);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectBoundingRectangle(PcbApiHandle Object, std::int32_t* X1, std::int32_t* Y1,
                                                               std::int32_t* X2, std::int32_t* Y2) {
    return Guarded(Refused, [&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !AllGiven(X1, Y1, X2, Y2)) return Refused;
        if (P->ObjectId == eBoardObject) static_cast<TBoard*>(P)->UpdateExtents();
        P->GetBoundingRect(*X1, *Y1, *X2, *Y2);
        return Ok;
    });
}

// Text is the caller's buffer of TextSize bytes. A read that does not fit leaves the buffer empty.
PCBAPI_EXPORT std::int32_t PcbApi_QueryObjectParameters(std::uint8_t Mode, PcbApiHandle Object, char* Text,
                                                        std::uint32_t TextSize) {
    GuardedVoid([&] {
        TPrimitive* P = PrimitiveOf(Object);
        if (!P || !Text || TextSize == 0) return;
        if (!IsReadMode(Mode)) {
            P->ReadParametersV5(std::string_view(Text, strnlen(Text, TextSize)));
            return;
        }
        Text[0] = '\0';
        std::string Record;
        if (P->ObjectId == eRuleObject) {
            const auto* R = static_cast<const TRule*>(P);
            const TRuleKindInfo* Info = RuleKindInfo(R->GetRuleKind());
            Record = "|Description=" + std::string(Info ? Info->DisplayName : "") + " [" + R->GetAttributesText() + "]";
        }
        std::string Fields;
        P->WriteParametersV5(Fields);
        Record += Fields;
        if (Record.size() < TextSize) ToZeroText(Text, TextSize, Record);
    });
    return Refused;
}
