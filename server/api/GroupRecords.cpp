// The exported query records of the group objects: components (with their footprint-library
// counterparts, source links and child lookup), nets, object classes, connection lines and
// from-tos.
//
// A write first checks everything it is given (the variables, the layer, the reals) and only
// then stores: a refused write changes nothing.
#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <string>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// As in the dimension records, zero means success. A few entries below also answer Ok for modes in
// which they do nothing.
constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

// The component's texts keep their places while its fields change: their auto-position modes
// are off meanwhile, and each auto-positioned text gets its rotation back afterwards.
class TTextPlacesKept {
public:
    // The modes are copied in the initialiser list, before the body sets them to 0. A rotation is
    // saved just for a text that exists and is auto-positioned; a text placed by hand keeps
    // whatever rotation the change gives it.
    explicit TTextPlacesKept(TComp& C) : Comp(C), NameMode(C.NameAutoPosition), CommentMode(C.CommentAutoPosition) {
        if (C.Designator && NameMode != 0) NameRotation = C.Designator->Rotation;
        if (C.Comment && CommentMode != 0) CommentRotation = C.Comment->Rotation;
        C.NameAutoPosition = 0;
        C.CommentAutoPosition = 0;
    }
    // The modes are put back by plain assignment after the rotations. Using the setters here would
    // risk placing the texts anew, which is what this class holds off. As a destructor it also
    // runs when a change in between throws.
    ~TTextPlacesKept() {
        if (Comp.Designator && NameMode != 0) Comp.Designator->Rotation = NameRotation;
        if (Comp.Comment && CommentMode != 0) Comp.Comment->Rotation = CommentRotation;
        Comp.NameAutoPosition = NameMode;
        Comp.CommentAutoPosition = CommentMode;
    }
    // A copy would restore the same component a second time, at a moment when its fields may
    // already have newer values.
    TTextPlacesKept(const TTextPlacesKept&) = delete;
    TTextPlacesKept& operator=(const TTextPlacesKept&) = delete;

private:
    // Held by reference, so the component must outlive this object; the uses below are local to
    // one call.
    TComp& Comp;
    Byte NameMode, CommentMode;
    double NameRotation = 0, CommentRotation = 0;
};

// Mode 2 of the component record: the component moves, turns and flips to the caller's values
// first, its children are re-linked and re-indexed on the board, and the caller's variables get
// the resulting place.
void PlaceComponent(TComp& C, std::int32_t& X, std::int32_t& Y, double& Rotation, Byte& Layer) {
    {
        // The inner block ends the keeper before the place is read back, so the component has its
        // own auto-position modes again when this function returns.
        TTextPlacesKept Kept(C);
        // Each step is skipped when the value already matches, so a mode 2 write with an unchanged
        // place does not move, turn or flip anything.
        if (X != C.X || Y != C.Y) C.MoveToXY(X, Y);
        // The rotation is given as a difference: a component at 90 that should end at 270 is
        // turned by 180. The move comes first, so the turn is made around the new location.
        if (Rotation != C.Rotation) C.RotateAroundLocation(Rotation - C.Rotation);
        // FlipLayer takes no target. It can stand for the requested layer because the caller has
        // already limited that to top or bottom, so a different layer means the opposite side.
        if (Layer != C.Layer) C.FlipLayer();
        // A component without a board has no board links to bring up to date, so the whole step is
        // left out.
        if (TBoard* Board = C.Board) {
            std::vector<TPrimitive*> Children;
            // The children are gathered first, so that relinking them cannot disturb the walk over
            // the component's own list.
            C.ForEachChild([&](TPrimitive* P) { Children.push_back(P); });
            for (TPrimitive* P : Children)
                if (P->Board == Board && P->GetInBoard()) Board->RelinkPrimitive(P);
            // The two texts are held by their own pointers and are relinked apart from the
            // gathered children. Either may be nil.
            for (TText* T : {C.Designator.get(), C.Comment.get()})
                if (T && T->GetInBoard()) Board->RelinkPrimitive(T);
            // A second pass, begun after the relinking of the children and texts is done, so that
            // no child is re-indexed while others still have their old links. Children of another
            // board, or not in one, are passed over in both loops.
            for (TPrimitive* P : Children)
                if (P->Board == Board && P->GetInBoard()) Board->ReindexAfterLayerChange(P);
        }
    }
    // The caller stores these variables into the component right afterwards. Without the copy back
    // it would overwrite the place that was reached with the one that was asked for, wherever the
    // two differ.
    X = C.X;
    Y = C.Y;
    Rotation = C.Rotation;
    Layer = C.Layer;
}

// A short-string field of a record (read into the caller's 256-byte buffer or written from it).
void MoveText(bool Read, PcbApiShortString* Var, std::string& Field) {
    // The fields are std::string and have no length limit of their own, while a short string
    // counts 255 characters at most.
    if (Read)
        ToShortString(Var, Field);
    else
        Field = FromShortString(Var);
}

// For fields that are a real bool. Nonzero is stored as true and read back as 1, so a written 7
// does not return as 7.
void MoveBool(bool Read, Byte* Var, bool& Field) {
    if (Read)
        *Var = Field ? 1 : 0;
    else
        Field = *Var != 0;
}

// Modes 0 and 2 write, 1 reads, anything else does nothing (the component's extra records).
enum class TStrictMode { Write, Read, None };
TStrictMode StrictMode(Byte Mode) {
    if (Mode == 0 || Mode == 2) return TStrictMode::Write;
    return Mode == 1 ? TStrictMode::Read : TStrictMode::None;
}

}  // namespace

// ---- Components -------------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent(std::uint8_t Mode, PcbApiHandle Component, Word* Attributes,
                                                 Word* StateWord, Byte* Layer, Byte* Moveable, PcbApiHandle* NameText,
                                                 PcbApiHandle* CommentText, PcbApiShortString* Pattern, Byte* NameOn,
                                                 Byte* CommentOn, std::int32_t* X, std::int32_t* Y,
                                                 std::int32_t* GroupNum, double* Rotation, Byte* PrimitiveLock) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !AllGiven(Attributes, StateWord, Layer, Moveable, NameText, CommentText, Pattern, NameOn, CommentOn,
                            X, Y, GroupNum, Rotation, PrimitiveLock))
            return Refused;
        // Modes above 2 answer Ok and leave both the component and the client's variables alone.
        // This test comes after the handle and nil checks, so those still refuse.
        if (Mode > 2) return Ok;
        const bool Read = Mode == 1;
        if (Read) {
            *Attributes = C->Attributes;
            *StateWord = C->Tag;
            *Layer = C->Layer;
            *Moveable = C->GetMoveable() ? 1 : 0;
            *NameText = HandleOfPrimitive(C->Designator.get());
            *CommentText = HandleOfPrimitive(C->Comment.get());
            ToShortString(Pattern, C->Pattern.GetText());
            *NameOn = C->NameOn ? 1 : 0;
            *CommentOn = C->CommentOn ? 1 : 0;
            *X = C->X;
            *Y = C->Y;
            *GroupNum = C->GroupNum;
            *Rotation = C->Rotation;
            *PrimitiveLock = C->PrimitiveLock;
            return Ok;
        }
        // A component lies on one side; its texts are its own objects and stay its own.
        if (!std::isfinite(*Rotation) || (*Layer != eTopLayer && *Layer != eBottomLayer)) return Refused;
        // Mode 2 carries the children along. Mode 0 skips this and just stores the component's own
        // fields further down, so a new X in mode 0 does not shift its pads.
        if (Mode == 2) PlaceComponent(*C, *X, *Y, *Rotation, *Layer);
        // The keeper inside PlaceComponent has ended by now, so this one saves the real modes and
        // not zeros. It lasts to the end of the lambda and thus also covers Validate.
        TTextPlacesKept Kept(*C);
        // This has to be taken before Attributes is stored, since that store replaces the selected
        // bit.
        const bool WasSelected = C->GetSelected();
        C->Attributes = *Attributes;
        C->Tag = *StateWord;
        C->Layer = static_cast<TLayer>(*Layer);
        C->SetMoveable(*Moveable != 0);
        C->Pattern.SetText(FromShortString(Pattern));
        C->NameOn = *NameOn != 0;
        C->CommentOn = *CommentOn != 0;
        // In mode 2 these variables already hold the place that PlaceComponent reached, so storing
        // them again changes nothing.
        C->X = *X;
        C->Y = *Y;
        C->GroupNum = *GroupNum;
        C->Rotation = *Rotation;
        C->PrimitiveLock = *PrimitiveLock;
        // The board's selection set follows the selected bit just written.
        const bool Selected = C->GetSelected();
        // The raw store changed the bit without telling the board. Take a component that was not
        // selected and a written bit of 1: the bit goes back to 0 first, then SetSelected(true)
        // makes a genuine change that the board can follow. Calling the setter with the bit
        // already at 1 could look like no change.
        if (Selected != WasSelected) {
            C->SetSelectedBit(WasSelected);
            C->SetSelected(Selected);
        }
        // Last, when the fields and the selection agree, and while the texts are still kept in
        // place.
        C->Validate();
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentEx(std::uint8_t Mode, PcbApiHandle Component, std::int32_t* Height,
                                                   Byte* NameAutoPosition, Byte* CommentAutoPosition,
                                                   std::int32_t* UnionIndex) {
    GuardedVoid([&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !AllGiven(Height, NameAutoPosition, CommentAutoPosition, UnionIndex)) return;
        const bool Read = IsReadMode(Mode);
        MoveField(Read, Height, C->Height);
        // The two modes are stored directly, which does not place the texts.
        // PcbApi_QueryComponent_ApplyAutopositionNameComment is the separate step that does, so a
        // client calls it after writing them here.
        MoveField(Read, NameAutoPosition, C->NameAutoPosition);
        MoveField(Read, CommentAutoPosition, C->CommentAutoPosition);
        MoveField(Read, UnionIndex, C->UnionIndex);
    });
    // The record answers 1 whether or not it moved the fields.
    return Refused;
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent_ApplyAutopositionNameComment(PcbApiHandle Component) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C) return Refused;
        // Both texts are announced before either is changed and closed after both are done, so
        // listeners get matching begin and end events around the placement. The two loops must
        // skip the same nil texts.
        for (TText* T : {C->Designator.get(), C->Comment.get()})
            if (T) DispatchPCBEvent(T, nullptr, TPCBEventCode::BeginModify, nullptr);
        // The setter gets the value the component already has; it is called for its effect on the
        // text and not to change the mode. Mode 0 is skipped, so a text placed by hand stays where
        // it is.
        if (C->NameAutoPosition != 0) C->SetNameAutoPosition(C->NameAutoPosition);
        if (C->CommentAutoPosition != 0) C->SetCommentAutoPosition(C->CommentAutoPosition);
        for (TText* T : {C->Designator.get(), C->Comment.get()})
            if (T) DispatchPCBEvent(T, nullptr, TPCBEventCode::EndModify, nullptr);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryLibComponent(std::uint8_t Mode, PcbApiHandle LibComponent, Word* Attributes,
                                                    Word* StateWord, std::int32_t* Height, PcbApiShortString* Pattern,
                                                    std::int32_t* X, std::int32_t* Y, Byte* PrimitiveLock) {
    return Guarded(Refused, [&] {
        // A library footprint is recognised by its class, through a cast from the general
        // primitive lookup, and not by an object kind as the other records do.
        auto* L = dynamic_cast<TLibComponent*>(PrimitiveOf(LibComponent));
        if (!L || !AllGiven(Attributes, StateWord, Height, Pattern, X, Y, PrimitiveLock)) return Refused;
        // A write answers Ok without storing, so the answer does not show a client that its values
        // were ignored.
        if (Mode != 1) return Ok;  // read only
        *Attributes = L->Attributes;
        *StateWord = L->Tag;
        *Height = L->Height;
        ToShortString(Pattern, L->GetName());
        *X = L->X;
        *Y = L->Y;
        *PrimitiveLock = L->PrimitiveLock;
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentUniqueId(std::uint8_t /*Mode*/, PcbApiHandle Component,
                                                         PcbApiShortString* /*UniqueId*/) {
    // Not supported. The error does not cross the exported boundary: a component answers 2,
    // which no other record gives, anything else 1.
    return Guarded(Refused, [&] { return ObjectOf<TComp>(Component, eComponentObject) ? 2 : Refused; });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentSourceLinks(
    std::uint8_t Mode, PcbApiHandle Component, PcbApiShortString* SourceDesignator, PcbApiShortString* SourceUniqueId,
    PcbApiShortString* SourceHierarchicalPath, PcbApiShortString* SourceFootprintLibrary,
    PcbApiShortString* SourceComponentLibrary, PcbApiShortString* SourceLibReference,
    PcbApiShortString* SourceDescription) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !AllGiven(SourceDesignator, SourceUniqueId, SourceHierarchicalPath, SourceFootprintLibrary,
                            SourceComponentLibrary, SourceLibReference, SourceDescription))
            return Refused;
        const TStrictMode M = StrictMode(Mode);
        // Leaving here keeps an unknown mode from being taken for a write, since Read would be
        // false for it below.
        if (M == TStrictMode::None) return Ok;
        const bool Read = M == TStrictMode::Read;
        // Seven independent texts, moved in one direction by the same flag. No check on their
        // contents is made, and a write replaces them all, so a client that wants to change one
        // reads the record first and writes it back.
        MoveText(Read, SourceDesignator, C->SourceDesignator);
        MoveText(Read, SourceUniqueId, C->SourceUniqueId);
        MoveText(Read, SourceHierarchicalPath, C->SourceHierarchicalPath);
        MoveText(Read, SourceFootprintLibrary, C->SourceFootprintLibrary);
        MoveText(Read, SourceComponentLibrary, C->SourceComponentLibrary);
        MoveText(Read, SourceLibReference, C->SourceLibReference);
        MoveText(Read, SourceDescription, C->SourceDescription);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentKind(std::uint8_t Mode, PcbApiHandle Component, Byte* ComponentKind) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !ComponentKind) return Refused;
        // Mode 0 and mode 2 store alike. A mode such as 7 gives None, moves nothing and still
        // answers Ok.
        if (const TStrictMode M = StrictMode(Mode); M != TStrictMode::None)
            MoveField(M == TStrictMode::Read, ComponentKind, C->ComponentKind);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponentChannelOffset(std::uint8_t Mode, PcbApiHandle Component,
                                                              std::int32_t* ChannelOffset) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !ChannelOffset) return Refused;
        // The offset is handled as the component kind above: strict modes, and no range test on
        // the value.
        if (const TStrictMode M = StrictMode(Mode); M != TStrictMode::None)
            MoveField(M == TStrictMode::Read, ChannelOffset, C->ChannelOffset);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryComponent_GetObjectAt(PcbApiHandle Component, Byte* ObjectId,
                                                             std::uint16_t* Index, PcbApiHandle* Object) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TComp>(Component, eComponentObject);
        if (!C || !AllGiven(ObjectId, Index, Object)) return Refused;
        // ObjectId goes in as part of the search and comes back as the kind of the child found. A
        // loop over Index should set it again before each call, because the last answer has
        // replaced it.
        TPrimitive* Child = C->GetPrimitiveAt(*Index, *ObjectId);
        *Object = HandleOfPrimitive(Child);
        // Without a child ObjectId keeps what the client passed, and the answer is Ok as well; the
        // result has to be judged by Object.
        if (Child) *ObjectId = Child->ObjectId;
        return Ok;
    });
}

// ---- Nets ----------------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryNet(std::uint8_t Mode, PcbApiHandle Net, Word* StateWord,
                                           PcbApiShortString* Name, Byte* Visible, std::uint32_t* Color) {
    return Guarded(Refused, [&] {
        auto* N = ObjectOf<TNet>(Net, eNetObject);
        if (!N || !AllGiven(StateWord, Name, Visible, Color)) return Refused;
        const bool Read = IsReadMode(Mode);
        MoveField(Read, StateWord, N->Tag);
        // The name goes through the accessors of the net, in both directions, and not straight to
        // a field.
        if (Read)
            ToShortString(Name, N->GetName());
        else
            N->SetName(FromShortString(Name));
        MoveField(Read, Visible, N->ConnectionsVisible);
        // The byte was just stored as given, so it is reduced to 0 or 1 here: a written 5 is held
        // and read back as 1.
        if (!Read) N->ConnectionsVisible = N->ConnectionsVisible != 0;
        MoveField(Read, Color, N->Color);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryNetRules(PcbApiHandle Net, std::int32_t* Width, std::int32_t* ViaWidth,
                                                std::int32_t* Reserved) {
    return Guarded(Refused, [&] {
        auto* N = ObjectOf<TNet>(Net, eNetObject);
        // There is no mode because nothing can be written. Reserved must still be given, or the
        // call is refused; it is set to 0.
        if (!N || !AllGiven(Width, ViaWidth, Reserved)) return Refused;
        *Width = N->GetMinWidthRuleValue();
        *ViaWidth = N->GetViaStyleWidth();
        *Reserved = 0;
        return Ok;
    });
}

// ---- Classes -------------------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryClass(std::uint8_t Mode, PcbApiHandle Class, Word* StateWord, Byte* Kind,
                                             Byte* SuperClass, PcbApiShortString* Name) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TObjectClass>(Class, eClassObject);
        if (!C || !AllGiven(StateWord, Kind, SuperClass, Name)) return Refused;
        const bool Read = IsReadMode(Mode);
        // The kind is tested before the state word is stored, so a refusal changes nothing. Kinds
        // run from 0, which makes ClassKindCount - 1 the last one accepted.
        if (!Read && *Kind >= ClassKindCount) return Refused;
        MoveField(Read, StateWord, C->Tag);
        MoveField(Read, Kind, C->Kind);
        // SuperClass is a bool in the class and a byte for the client, hence MoveBool where its
        // neighbours use MoveField.
        MoveBool(Read, SuperClass, C->SuperClass);
        if (Read)
            ToShortString(Name, C->GetName());
        else
            C->SetName(FromShortString(Name));
        return Ok;
    });
}

// ---- Connection lines and from-tos ----------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryFromTo(std::uint8_t Mode, PcbApiHandle Connection, Word* StateWord,
                                              std::int32_t* X1, std::int32_t* Y1, Byte* Layer1, std::int32_t* X2,
                                              std::int32_t* Y2, Byte* Layer2, PcbApiHandle* Net) {
    return Guarded(Refused, [&] {
        auto* C = ObjectOf<TConnection>(Connection, eConnectionObject);
        if (!C || !AllGiven(StateWord, X1, Y1, Layer1, X2, Y2, Layer2, Net)) return Refused;
        const bool Read = IsReadMode(Mode);
        // The two ends can lie on different layers, so both are tested, and both before the first
        // store: a good Layer1 with a bad Layer2 must not leave half a line written.
        if (!Read && (!IsPrimitiveLayer(*Layer1) || !IsPrimitiveLayer(*Layer2))) return Refused;
        MoveField(Read, StateWord, C->Tag);
        MoveField(Read, X1, C->X1);
        MoveField(Read, Y1, C->Y1);
        MoveField(Read, Layer1, C->Layer1);
        MoveField(Read, X2, C->X2);
        MoveField(Read, Y2, C->Y2);
        MoveField(Read, Layer2, C->Layer2);
        // The net is read only.
        if (Read) *Net = IsObjectReference(C->Net) ? HandleOfPrimitive(C->Net) : 0;
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryManualFromTo(std::uint8_t Mode, PcbApiHandle FromTo, Word* StateWord,
                                                    PcbApiShortString* From, PcbApiShortString* To,
                                                    PcbApiShortString* Net, std::uint32_t* Color) {
    return Guarded(Refused, [&] {
        auto* F = ObjectOf<TFromTo>(FromTo, eFromToObject);
        if (!F || !AllGiven(StateWord, From, To, Net, Color)) return Refused;
        const bool Read = IsReadMode(Mode);
        MoveField(Read, StateWord, F->Tag);
        if (Read) {
            // A from-to is exchanged by the names of its pads and net, not by handles as the
            // connection line above does with its net.
            ToShortString(From, F->GetFromPadName());
            ToShortString(To, F->GetToPadName());
            ToShortString(Net, F->GetNetName());
            // The colour of connection lines, read only.
            *Color = GetSystemLayerColor(eConnectLayer);
        } else {
            // The names are passed on as they are; this entry does not look up whether such pads
            // or such a net exist. Color is required here too, but its value is ignored in a
            // write.
            F->SetFromPadName(FromShortString(From));
            F->SetToPadName(FromShortString(To));
            F->SetNetName(FromShortString(Net));
        }
        return Ok;
    });
}
