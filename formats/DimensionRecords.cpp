/*
 * Writes dimension objects as record text and reads them back, with one record for what all
 * dimensions share and one for what each kind adds. Most keys stand in field lists that run
 * unchanged over a writer or a reader, which keeps names and order the same both ways. The
 * operations table at the end pairs each record class with its two functions. Reading a dimension
 * restores the points and anchors of its references but not the objects they refer to; the saved
 * ids and indexes of those are returned by a separate function.
 */
#include "formats/DimensionRecords.h"

#include "formats/RecordValues.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/primitives/Rectobj.h"

#include <algorithm>
#include <string>

namespace trazelle {

namespace {

using C = TRecordClass;
using N = TParameterNames;

// Prefix and suffix keep their end blanks through the trimming reader as the character 255.
constexpr char KeptBlank = '\xFF';

// Every space is replaced, inner ones too, which needs no search for the ends: " mm " becomes the
// letters between two marks, and BlanksRestored turns each mark back into a space.
std::string BlanksKept(std::string S) {
    std::replace(S.begin(), S.end(), ' ', KeptBlank);
    return S;
}
std::string BlanksRestored(std::string S) {
    std::replace(S.begin(), S.end(), KeptBlank, ' ');
    return S;
}

// Numbers the text children from 1 in child order and skips children of other types without using
// up a number. Since the number goes into the key, reader and writer must meet the texts in the
// same order.
template <class F>
void ForEachTextChild(const TDimension& D, F&& Proc) {
    Integer K = 0;
    D.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == eTextObject) Proc(++K, static_cast<TText&>(*P));
    });
}

// The plain keys of every dimension kind, in the order they are written: the style, the
// format text, the unit, the prefix and suffix texts, the arrows and extension lines.
// The two points and the sizes, which the original kind repeats.
constexpr auto PointFields = [](auto& F, auto& O) {
    // The first point is the object's own X and Y; only the second has fields of its own.
    F.Coord("x1", O.X);
    F.Coord("y1", O.Y);
    F.Coord("x2", O.SecondX);
    F.Coord("y2", O.SecondY);
};
constexpr auto SizeFields = [](auto& F, auto& O) {
    F.Coord("Height", O.Height);
    F.Coord("LineWidth", O.LineWidth);
    F.Coord("TextHeight", O.TextHeight);
    F.Coord("TextWidth", O.TextWidth);
    F.Named("Font", N::Font, O.Font);
    F.Named("Style", N::UnitStyle, O.Style);
};
constexpr auto DimensionFields = [](auto& F, auto& O) {
    F.Int("vIndexForSave", O.SaveIndex);
    F.Coord("lx", O.X1);
    F.Coord("ly", O.Y1);
    F.Coord("hx", O.X2);
    F.Coord("hy", O.Y2);
    // Called in the middle of the list because the lists also fix the order in which the keys are
    // written.
    PointFields(F, O);
    F.Coord("TextX", O.TextX);
    F.Coord("TextY", O.TextY);
    SizeFields(F, O);
    F.Coord("TextLineWidth", O.TextLineWidth);
    F.Named("TextPosition", N::TextPosition, O.TextPosition);
    F.Coord("TextGap", O.TextGap);
};
constexpr auto UnitFields = [](auto& F, auto& O) {
    F.Named("TextDimensionUnit", N::DimensionUnit, O.TextDimensionUnit);
    F.Int("TextPrecision", O.TextPrecision);
};
constexpr auto ArrowFields = [](auto& F, auto& O) {
    F.Coord("ArrowSize", O.ArrowSize);
    F.Coord("ArrowLineWidth", O.ArrowLineWidth);
    F.Coord("ArrowLength", O.ArrowLength);
    F.Named("ArrowPosition", N::ArrowPosition, O.ArrowPosition);
    F.Coord("ExtensionOffset", O.ExtensionOffset);
    F.Coord("ExtensionLineWidth", O.ExtensionLineWidth);
    F.Coord("ExtensionPickGap", O.ExtensionPickGap);
};

// The reference point and anchor of reference I, and the place of text child K.
constexpr auto ReferenceFields = [](auto& F, auto& Ref, Integer I) {
    // References are numbered from 0, unlike the text children, which start at 1.
    F.CoordMils(NumberedKey("Reference", I, "PointX"), Ref.PointX);
    F.CoordMils(NumberedKey("Reference", I, "PointY"), Ref.PointY);
    F.Int(NumberedKey("Reference", I, "Anchor"), Ref.Anchor);
};
constexpr auto TextChildFields = [](auto& F, auto& T, Integer K) {
    F.CoordMils(NumberedKey("Text", K, "X"), T.X);
    F.CoordMils(NumberedKey("Text", K, "Y"), T.Y);
    F.Angle(NumberedKey("Text", K, "Angle"), T.Rotation);
    F.Bool(NumberedKey("Text", K, "Mirror"), T.MirrorFlag);
};

// Writes the shared record of any dimension kind. Although the object comes in as const, it is
// updated on the way, so it must not really be a constant object.
void WriteDimension(std::string& Text, const TPrimitive& Object) {
    // The references' points and the children's order are brought up to date first; they are
    // derived state the record repeats.
    auto& O = const_cast<TDimension&>(static_cast<const TDimension&>(Object));
    O.UpdateReferencePoints();
    // Must come before the text children are written, as their key numbers follow from the child
    // order.
    O.RestoreChildOrder();
    TRecordOut Out(Text);
    Out.Int("ObjectID", eDimensionObject);
    Out.Int("DimensionKind", O.DimensionKind);
    Out.Bool("DrcError", O.GetDRCError());
    DimensionFields(Out, O);
    Out.Str("TextFormat", O.TextFormat.View());
    UnitFields(Out, O);
    Out.Str("TextPrefix", BlanksKept(O.GetTextPrefix()));
    Out.Str("TextSuffix", BlanksKept(O.GetTextSuffix()));
    ArrowFields(Out, O);
    // Keeps the loop inside the References array whatever the stored count says; a negative count
    // is written as 0.
    const Integer Count = std::clamp(O.References_Count, 0, MaxDimensionReferences);
    Out.Int("References_Count", Count);
    for (Integer I = 0; I < Count; ++I) {
        const TDimensionReference& Ref = O.References[I];
        // A reference without an object, or with one that IsObjectReference turns down, is written
        // with -1 for both index and id. Its point and anchor are still written.
        const bool Linked = Ref.Prim && IsObjectReference(Ref.Prim);
        // The index is taken as it stands, so the objects' save indexes must be assigned before
        // the dimensions are written.
        Out.Int(NumberedKey("Reference", I, "Prim"), Linked ? Ref.Prim->SaveIndex : -1);
        Out.Int(NumberedKey("Reference", I, "ObjectID"), Linked ? Ref.Prim->ObjectId : -1);
        ReferenceFields(Out, Ref, I);
    }
    ForEachTextChild(O, [&](Integer K, const TText& T) { TextChildFields(Out, T, K); });
}

// Fills an existing dimension from its shared record; an object that is not on a board is left
// untouched.
void ReadDimension(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TDimension&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::Dimension);
    // Kept in a local so that the object's own count changes only together with the references,
    // further down.
    Integer Count = O.References_Count;
    const bool HasCount = R.Count("References_Count", MaxDimensionReferences, Count);
    DimensionFields(R, O);
    O.SetTextFormat(R.StrOrEmpty("TextFormat"));
    UnitFields(R, O);
    O.SetTextPrefix(BlanksRestored(R.StrOrEmpty("TextPrefix")));
    O.SetTextSuffix(BlanksRestored(R.StrOrEmpty("TextSuffix")));
    ArrowFields(R, O);
    // Without the count key the references stay as they are. With it, the count is replaced and
    // that many points and anchors are read; the Prim pointers are not touched here.
    if (HasCount) {
        O.References_Count = Count;
        for (Integer I = 0; I < Count; ++I) {
            ReferenceFields(R, O.References[I], I);
        }
    }
    // Reading creates no texts: it places those that are already children of the dimension, and
    // keys beyond their number go unused.
    ForEachTextChild(O, [&](Integer K, TText& T) { TextChildFields(R, T, K); });
}

// ---- The kinds ---------------------------------------------------------------------------------

// A kind whose keys are one plain list: Fields(F, Object) with the kind's class T.
template <class T, auto Fields>
void WriteKind(std::string& Text, const TPrimitive& Object) {
    // Fields is a template argument, so every instance has the plain function signature that the
    // operations table stores.
    TRecordOut Out(Text);
    Fields(Out, static_cast<const T&>(Object));
}
template <class T, auto Fields, TRecordClass Class>
void ReadKind(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    const TRecordIn R = RecordInOf(Text, Object, Class);
    // The cast is unchecked, so the table must pair each record class with the object type that
    // carries it.
    Fields(R, static_cast<T&>(Object));
}

// Shared by the linear, datum, baseline and center kinds.
constexpr auto AngleFields = [](auto& F, auto& O) { F.Angle("Angle", O.Angle); };
constexpr auto AngularFields = [](auto& F, auto& O) {
    F.Coord("Radius", O.Radius);
    F.Int("Sector", O.Sector);
};
// The sector is one of the four quadrants, or 0 before the text was first placed.
void ReadAngularDimension(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TAngularDimension&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::AngularDimension);
    // The sector is first read into a local, so the range test comes before AngularFields writes
    // to the object. 0 to 4 pass, while 5 or -1 is reported with its key.
    Integer Sector = O.Sector;
    if (R.Int("Sector", Sector) && (Sector < 0 || Sector > 4))
        R.Fail("Sector", "there is no sector " + std::to_string(Sector));
    AngularFields(R, O);
}
constexpr auto RadialFields = [](auto& F, auto& O) { F.Angle("AngleStep", O.AngleStep); };
constexpr auto LeaderFields = [](auto& F, auto& O) {
    F.Named("Shape", N::LeaderShape, O.Shape);
    F.Bool("Dot", O.Dot);
    F.Coord("DotSize", O.DotSize);
};

void WriteBaselineDimension(std::string& Text, const TPrimitive& Object) {
    const auto& O = static_cast<const TBaselineDimension&>(Object);
    TRecordOut Out(Text);
    AngleFields(Out, O);
    // The same limit as for the references, here guarding the TextLocations array.
    const Integer Count = std::clamp(O.TextLocations_Count, 0, MaxDimensionReferences);
    Out.Int("TextLocations_Count", Count);
    for (Integer I = 0; I < Count; ++I) {
        Out.Coord(NumberedKey("TextLocationsX", I), O.TextLocations[I].X);
        Out.Coord(NumberedKey("TextLocationsY", I), O.TextLocations[I].Y);
    }
}
void ReadBaselineDimension(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TBaselineDimension&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::BaselineDimension);
    Integer Count = 0;
    const bool HasCount = R.Count("TextLocations_Count", MaxDimensionReferences, Count);
    AngleFields(R, O);
    // A record without the count leaves the text locations alone, whereas a count of 0 empties the
    // list. With a count of 3, places 0 to 2 are read.
    if (!HasCount) return;
    O.TextLocations_Count = Count;
    for (Integer I = 0; I < Count; ++I) {
        R.Coord(NumberedKey("TextLocationsX", I), O.TextLocations[I].X);
        R.Coord(NumberedKey("TextLocationsY", I), O.TextLocations[I].Y);
    }
}

// Repeats point and size keys of the shared list, so the original kind's own record holds them
// again.
constexpr auto OriginalFields = [](auto& F, auto& O) {
    PointFields(F, O);
    SizeFields(F, O);
};

void WriteOriginalDimension(std::string& Text, const TPrimitive& Object) {
    TRecordOut Out(Text);
    OriginalFields(Out, static_cast<const TOriginalDimension&>(Object));
}
void ReadOriginalDimension(std::string_view Text, TPrimitive& Object) {
    if (!IsOnBoard(Object)) return;
    auto& O = static_cast<TOriginalDimension&>(Object);
    const TRecordIn R = RecordInOf(Text, O, C::OriginalDimension);
    OriginalFields(R, O);
    // A second set of names for the same two points. They are read after x1 to y2, so where a
    // record has both, these win. The writer uses only the first set.
    R.Coord("Location1.x", O.X);
    R.Coord("Location1.y", O.Y);
    R.Coord("Location2.x", O.SecondX);
    R.Coord("Location2.y", O.SecondY);
}

// Each row holds class, reader and writer, in that order. The first row serves the shared record
// of all kinds, the others what one kind adds.
constexpr TRecordOperations Operations[] = {
    {C::Dimension, &ReadDimension, &WriteDimension},
    {C::LinearDimension, &ReadKind<TLinearDimension, AngleFields, C::LinearDimension>,
     &WriteKind<TLinearDimension, AngleFields>},
    {C::AngularDimension, &ReadAngularDimension, &WriteKind<TAngularDimension, AngularFields>},
    {C::RadialDimension, &ReadKind<TRadialDimension, RadialFields, C::RadialDimension>,
     &WriteKind<TRadialDimension, RadialFields>},
    {C::LeaderDimension, &ReadKind<TLeaderDimension, LeaderFields, C::LeaderDimension>,
     &WriteKind<TLeaderDimension, LeaderFields>},
    {C::DatumDimension, &ReadKind<TDatumDimension, AngleFields, C::DatumDimension>,
     &WriteKind<TDatumDimension, AngleFields>},
    {C::BaselineDimension, &ReadBaselineDimension, &WriteBaselineDimension},
    {C::CenterDimension, &ReadKind<TCenterDimension, AngleFields, C::CenterDimension>,
     &WriteKind<TCenterDimension, AngleFields>},
    {C::OriginalDimension, &ReadOriginalDimension, &WriteOriginalDimension},
};

}  // namespace

std::vector<TSavedReference> ReadSavedDimensionReferences(std::string_view Text) {
    const TRecordIn R(Text, true, C::Dimension);
    Integer Count = 0;
    R.Count("References_Count", MaxDimensionReferences, Count);
    std::vector<TSavedReference> Saved(static_cast<std::size_t>(Count));
    for (Integer I = 0; I < Count; ++I) {
        TSavedReference& S = Saved[static_cast<std::size_t>(I)];
        const std::string IdKey = NumberedKey("Reference", I, "ObjectID");
        const std::string PrimKey = NumberedKey("Reference", I, "Prim");
        R.Int(IdKey, S.ObjectId);
        R.Int(PrimKey, S.SaveIndex);
        // -1 is allowed because the writer uses it for a reference without an object; -2 or an id
        // above LastObjectId is reported with its key. The save index has no upper limit here.
        if (S.ObjectId < -1 || S.ObjectId > LastObjectId)
            R.Fail(IdKey, "no such object id " + std::to_string(S.ObjectId));
        if (S.SaveIndex < -1) R.Fail(PrimKey, "no such save index " + std::to_string(S.SaveIndex));
    }
    return Saved;
}

// The span refers to a constant table of static lifetime, so callers may keep it.
std::span<const TRecordOperations> DimensionRecordOperations() { return Operations; }

}  // namespace trazelle
