/*
 * Converts groups, nets, components, polygons, coordinate markers and object classes to record
 * text and back. GroupRecordOperations hands out a table that maps a record class to its read and
 * write functions. Where both directions share fields, a generic lambda lists them once and runs
 * with a TRecordOut to write or a TRecordIn to read, so keys and order cannot drift apart. Many
 * fields are read in place over the object's present value, while some are reset when their key is
 * absent. The component and polygon readers check their risky keys through R.Fail before they
 * change the object.
 */
#include "formats/RecordValues.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"

#include <array>

namespace trazelle {

namespace {

using C = TRecordClass;
using N = TParameterNames;

void WriteGroup(std::string& Text, const TPrimitive& Object) {
    TRecordOut(Text).Bool("PrimitiveLock", static_cast<const TGroup&>(Object).PrimitiveLock != 0);
}

void ReadGroup(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TGroup&>(Object);
    // Lock starts from the present state and is stored only when the key was read. The group holds
    // a number but the record a Bool, so any nonzero lock comes back as 1.
    bool Lock = O.PrimitiveLock != 0;
    if (RecordInOf(Text, O, C::Group).Bool("PrimitiveLock", Lock)) O.PrimitiveLock = Lock ? 1 : 0;
}

// ---- Nets --------------------------------------------------------------------------------------

void WriteNet(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TNet&>(Object);
    TRecordOut Out(Text);
    Out.Str("Name", O.GetNameView());
    Out.Bool("Visible", O.ConnectionsVisible != 0);
    Out.Int("Color", static_cast<Integer>(O.Color));
}

void ReadNet(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TNet&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::Net);
    std::string S;
    if (R.Str("Name", S)) O.SetName(S);
    bool Visible = O.ConnectionsVisible != 0;
    if (R.Bool("Visible", Visible)) O.ConnectionsVisible = Visible ? 1 : 0;
    Integer Color = static_cast<Integer>(O.Color);
    // The colour travels through the record as a signed Integer; this cast reverses the one in
    // WriteNet.
    if (R.Int("Color", Color)) O.Color = static_cast<Cardinal>(Color);
}

// ---- Components --------------------------------------------------------------------------------

constexpr std::array<std::string_view, 7> SourceKeys{
    "SourceDesignator",       "SourceUniqueId",     "SourceHierarchicalPath", "SourceFootprintLibrary",
    "SourceComponentLibrary", "SourceLibReference", "SourceDescription"};

// The pointers stand in the order of SourceKeys, and both loops pair them by index, so a new
// source field has to go into both arrays at the same place. The pointers are valid as long as O
// lives.
std::array<std::string*, 7> SourceFields(TComp& O) {
    return {&O.SourceDesignator,       &O.SourceUniqueId,     &O.SourceHierarchicalPath, &O.SourceFootprintLibrary,
            &O.SourceComponentLibrary, &O.SourceLibReference, &O.SourceDescription};
}

// O is const when WriteComp calls this and changeable when ReadComp does, so the lambda may do no
// more than hand the fields to F.
constexpr auto CompFields = [](auto& F, auto& O) {
    F.Bool("NameOn", O.NameOn);
    F.Bool("CommentOn", O.CommentOn);
    F.Int("GroupNum", O.GroupNum);
    F.Int("Count", O.Count);
    F.Angle("Rotation", O.Rotation);
};

void WriteComp(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TComp&>(Object);
    TRecordOut Out(Text);
    Out.Coord("x", O.X);
    Out.Coord("y", O.Y);
    Out.Str("Pattern", O.Pattern.GetText());
    CompFields(Out, O);
    // From here on a key is written only when its value differs from the usual one. That is 0 for
    // most, but -1 for ChannelOffset, so a ChannelOffset of 0 does appear in the record.
    if (O.Height != 0) Out.Coord("Height", O.Height);
    if (O.NameAutoPosition != 0) Out.Int("NameAutoPosition", O.NameAutoPosition);
    if (O.CommentAutoPosition != 0) Out.Int("CommentAutoPosition", O.CommentAutoPosition);
    if (O.UnionIndex != 0) Out.Int("UnionIndex", O.UnionIndex);
    if (O.ComponentKind != 0) Out.Int("ComponentKind", O.ComponentKind);
    if (O.ChannelOffset != -1) Out.Int("ChannelOffset", O.ChannelOffset);
    // The const_cast is needed because SourceFields gives out changeable pointers for the reader;
    // here the strings are only read.
    const auto Sources = SourceFields(const_cast<TComp&>(O));
    for (std::size_t I = 0; I < SourceKeys.size(); ++I)
        if (!Sources[I]->empty()) Out.Str(SourceKeys[I], *Sources[I]);
}

// The process forms of a component's designator or comment text ("Designator.Text" ...).
void ReadCompTextForms(const TRecordIn& R, std::string_view Prefix, TText* Text, bool& Shown) {
    const std::string P(Prefix);
    // Shown is the component's own NameOn or CommentOn, so it is read even when the component has
    // no text object for the remaining keys.
    R.Bool(P + ".Visible", Shown);
    if (!Text) return;
    std::string S;
    if (R.Str(P + ".Text", S)) Text->SetText(S);
    R.Coord(P + ".Location.X", Text->X);
    R.Coord(P + ".Location.Y", Text->Y);
    R.Coord(P + ".Height", Text->Height);
    R.Coord(P + ".Width", Text->Width);
    R.Named(P + ".Font", N::Font, Text->Font);
    R.Angle(P + ".Rotation", Text->Rotation);
    R.Bool(P + ".Mirror", Text->MirrorFlag);
}

void ReadComp(std::string_view Text, TPrimitive& Object) {
    // A component that is not on a board is left untouched, without an error.
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TComp&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::Comp);
    // Damaged positions are refused before anything changes.
    Integer NamePos = 0, CommentPos = 0;
    // Both positions go into locals first. A missing key leaves 0, which is stored further down,
    // in step with WriteComp leaving out a position of 0.
    for (auto [Key, Pos] : {std::pair{std::string_view("NameAutoPosition"), &NamePos},
                            std::pair{std::string_view("CommentAutoPosition"), &CommentPos}})
        if (R.Int(Key, *Pos) && (*Pos < tapManual || *Pos > tapRightBelow))
            R.Fail(Key, "no such text position " + std::to_string(*Pos));
    // The check looks at the low byte alone: 256 becomes 0 and passes, while a low byte above
    // ckGraphical is refused.
    if (Integer Kind = 0; R.Int("ComponentKind", Kind) && static_cast<Byte>(Kind) > ckGraphical)
        R.Fail("ComponentKind", "no such component kind " + std::to_string(Kind));

    std::string S;
    if (R.Str("Pattern", S)) O.Pattern.SetText(S);
    R.Coord("x", O.X);
    R.Coord("y", O.Y);
    CompFields(R, O);
    // These other key forms are read after "Pattern", "x" and "y", so they win when a record
    // carries both.
    if (!ParameterFields().UpperCaseKeysMode()) {
        if (R.Str("FootPrint", S)) O.Pattern.SetText(S);
        std::string File, Library;
        if (R.Str("FileName", File)) {
            // Pattern becomes a request record of the form LoadFootprintIntoComponent takes. With
            // pattern DIP8, file a.lib and quillet Q it reads
            // "FootPrint=DIP8|FileName=a.lib|QuilletName=Q". O.Pattern must already hold the
            // footprint name here.
            std::string Ref = "FootPrint=" + O.Pattern.GetText() + "|FileName=" + File;
            if (R.Str("QuilletName", Library)) Ref += "|QuilletName=" + Library;
            O.Pattern.SetText(Ref);
        }
        R.Coord("Location.x", O.X);
        R.Coord("Location.y", O.Y);
        ReadCompTextForms(R, "Designator", O.Designator.get(), O.NameOn);
        ReadCompTextForms(R, "Comment", O.Comment.get(), O.CommentOn);
    }
    R.Coord("Height", O.Height);
    O.NameAutoPosition = static_cast<Byte>(NamePos);
    O.CommentAutoPosition = static_cast<Byte>(CommentPos);
    R.Int("UnionIndex", O.UnionIndex);
    R.Low("ComponentKind", O.ComponentKind);
    R.Int("ChannelOffset", O.ChannelOffset);
    const auto Sources = SourceFields(O);
    // A missing source key empties its field instead of keeping the old text, which matches
    // WriteComp leaving out empty source texts.
    for (std::size_t I = 0; I < SourceKeys.size(); ++I) *Sources[I] = R.StrOrEmpty(SourceKeys[I]);
}

// ---- Polygons ----------------------------------------------------------------------------------

constexpr auto PolyFields = [](auto& F, auto& O) {
    F.Bool("PourOver", O.PourOver);
    F.Bool("RemoveDead", O.RemoveDead);
    F.Coord("GridSize", O.GridSize);
    F.Coord("TrackWidth", O.TrackWidth);
    F.Named("HatchStyle", N::HatchStyle, O.HatchStyle);
    F.Bool("UseOctagons", O.UseOctagons);
    F.Coord("MinPrimLength", O.MinPrimLength);
};

// The keys of outline segment I after its "Kind<I>".
constexpr auto SegmentFields = [](auto& F, auto& S, Integer I) {
    // The segment number is part of each key, so segment 2 uses "Vx2", "Vy2" and so on.
    F.Coord(NumberedKey("Vx", I), S.Vx);
    F.Coord(NumberedKey("Vy", I), S.Vy);
    F.Coord(NumberedKey("Cx", I), S.Cx);
    F.Coord(NumberedKey("Cy", I), S.Cy);
    F.Angle(NumberedKey("SA", I), S.StartAngle);
    F.Angle(NumberedKey("EA", I), S.EndAngle);
    F.Coord(NumberedKey("R", I), S.R);
};

void WritePoly(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TPoly&>(Object);
    TRecordOut Out(Text);
    Out.Str("PolygonType", PolyTypeName(O.PolygonType));
    PolyFields(Out, O);
    const auto Segs = O.GetSegments();
    // The loop goes by SegmentCount, not by the length of Segs. No closing point needs to be
    // written, because ReadPoly makes one from the first vertex.
    for (Integer I = 0; I < O.SegmentCount; ++I) {
        const TPolySegment& S = Segs[static_cast<std::size_t>(I)];
        Out.Int(NumberedKey("Kind", I), S.Kind);
        SegmentFields(Out, S, I);
    }
}

void ReadPoly(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TPoly&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::Poly);
    // The outline is read and checked whole before the polygon changes.
    std::vector<TPolySegment> Records;
    // The first missing "Kind<I>" ends the outline, so the numbers must run from 0 without a gap:
    // with Kind0, Kind1 and Kind3 two segments are read.
    for (Integer I = 0;; ++I) {
        const std::string KindKey = NumberedKey("Kind", I);
        Integer Kind = 0;
        if (!R.Int(KindKey, Kind)) break;
        // Tested after the key was found, so an outline of exactly MaxPolySegments passes and one
        // more segment is refused.
        if (I >= MaxPolySegments)
            R.Fail(KindKey, "a polygon outline holds at most " + std::to_string(MaxPolySegments) + " segments");
        if (Kind != PolySegmentLine && Kind != PolySegmentArc) R.Fail(KindKey, "no such segment kind");
        TPolySegment S;
        S.Kind = static_cast<Byte>(Kind);
        // S is new for every segment, so a missing key leaves the default of TPolySegment and not
        // the value of the segment before.
        SegmentFields(R, S, I);
        Records.push_back(S);
    }
    const auto Count = static_cast<Integer>(Records.size());
    if (Count > 0) {
        // SetSegments gets one entry more than Count, a closing point at the first vertex. Three
        // segments give four entries with Count 3.
        TPolySegment Closing;
        Closing.Vx = Records.front().Vx;
        Closing.Vy = Records.front().Vy;
        Records.push_back(Closing);
        // An outline that SetSegments rejects is reported as a failure of this record, under its
        // first segment key, before the type and the pour settings are touched.
        try {
            O.SetSegments(Records, Count);
        } catch (const EPolygonError& E) {
            R.Fail("Kind0", E.what());
        }
    }

    std::string Type;
    // Only the exact text "Polygon" gives ptPolygon; any other text, or no key at all, gives
    // ptSplitPlane.
    O.PolygonType = R.Str("PolygonType", Type) && Type == "Polygon" ? ptPolygon : ptSplitPlane;
    PolyFields(R, O);
    // Without segments in the record the outline is reset, after the other fields have been read.
    if (Count == 0) O.ResetOutline();
}

// The board outline takes its shape again once its polygon keys are in.
void ReadBoardOutline(std::string_view, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    // Validation may be suspended while records are read, so the flag is lowered for these two
    // calls. TRestore puts the old value back on every way out, also when Validate or Rebuild
    // throws.
    const bool Suspended = ValidationSuspended;
    ValidationSuspended = false;
    struct TRestore {
        bool Saved;
        ~TRestore() { ValidationSuspended = Saved; }
    } Restore{Suspended};
    Object.Validate();
    Object.Rebuild();
}

// ---- Coordinate markers ------------------------------------------------------------------------

constexpr auto CoordinateFields = [](auto& F, auto& O) {
    F.Coord("x", O.X);
    F.Coord("y", O.Y);
    F.Coord("Size", O.Size);
    F.Coord("LineWidth", O.LineWidth);
    F.Coord("TextHeight", O.TextHeight);
    F.Coord("TextWidth", O.TextWidth);
    F.Named("Font", N::Font, O.Font);
    F.Named("Style", N::UnitStyle, O.Style);
    F.Angle("Rotation", O.Rotation);
};

void WriteCoordinate(std::string& Text, const TPrimitive& Object) {
    TRecordOut Out(Text);
    CoordinateFields(Out, static_cast<const TCoordinate&>(Object));
}

void ReadCoordinate(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TCoordinate&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::Coordinate);
    CoordinateFields(R, O);
    // Read after "x" and "y", so the "Location" keys win when both forms are present.
    R.Coord("Location.x", O.X);
    R.Coord("Location.y", O.Y);
}

// ---- Object classes ----------------------------------------------------------------------------

void WriteObjectClass(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TObjectClass&>(Object);
    TRecordOut Out(Text);
    Out.Str("Name", O.GetNameView());
    Out.Int("Kind", O.Kind);
    Out.Bool("SuperClass", O.SuperClass);
    const auto& Members = O.GetMembers();
    for (std::size_t I = 0; I < Members.size(); ++I) Out.Str(NumberedKey("m", static_cast<Integer>(I)), Members[I]);
    Out.Bool("Selected", O.GetSelected());
}

void ReadObjectClass(std::string_view Text, TPrimitive& Object) {
    auto& O = static_cast<TObjectClass&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::ObjectClass);
    // The record replaces the member list; without this, reading into a class that already has
    // members would append to them.
    O.ClearMembers();
    O.SetName(R.StrOrEmpty("Name"));
    // A number outside 0 to ClassKindCount - 1 does not fail the record but becomes
    // ckDesignChannelClass. A missing key keeps the present kind.
    Integer Kind = O.Kind;
    if (R.Int("Kind", Kind))
        O.Kind = Kind < 0 || Kind >= ClassKindCount ? ckDesignChannelClass : static_cast<Byte>(Kind);
    R.Bool("SuperClass", O.SuperClass);
    // A missing or empty member ends the list: with m0 filled, m1 empty and m2 filled, only m0 is
    // added.
    for (Integer I = 0;; ++I) {
        std::string Member;
        if (!R.Str(NumberedKey("m", I), Member) || Member.empty()) break;
        O.AddMemberName(Member);
    }
    R.Flag<&TPrimitive::GetSelected, &TPrimitive::SetSelected>("Selected", O);
}

// The board outline has no write function, so whoever uses the table must test Write for null
// before calling it.
constexpr TRecordOperations Operations[] = {
    {C::Group, &ReadGroup, &WriteGroup},
    {C::Net, &ReadNet, &WriteNet},
    {C::Comp, &ReadComp, &WriteComp},
    {C::Poly, &ReadPoly, &WritePoly},
    {C::BoardOutline, &ReadBoardOutline, nullptr},
    {C::Coordinate, &ReadCoordinate, &WriteCoordinate},
    {C::ObjectClass, &ReadObjectClass, &WriteObjectClass},
};

}  // namespace

// The span refers to a constant table with static lifetime, so callers may keep it.
std::span<const TRecordOperations> GroupRecordOperations() { return Operations; }

}  // namespace trazelle
