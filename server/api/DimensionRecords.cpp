// The exported query records of dimensions: the fields every kind shares, the text, arrow and
// extension settings, the one field of each kind, and the references and baseline text
// locations. Mode 2 writes and then rebuilds the dimension's lines, arrows and text.
//
// A dimension's kind is its class: a write never changes it (a record that names another kind
// is refused), so the per-kind entries can rely on it.
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimRadial.h"
#include "model/dimensions/Dimension.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"

#include <cmath>
#include <string>

using namespace trazelle;
using namespace trazelle::api;

namespace {

// A successful call answers zero, so a client can test for nonzero. Refused is also the value
// handed to Guarded as its fallback.
constexpr std::int32_t Ok = 0;
constexpr std::int32_t Refused = 1;

// The class check on the handle happens here, so each entry has just a nil test left to make
// before it uses the dimension.
TDimension* DimensionOf(PcbApiHandle Handle) { return ObjectOf<TDimension>(Handle, eDimensionObject); }

// The dimension of that kind (and class); nil otherwise.
template <class T>
T* KindOf(PcbApiHandle Handle, TDimensionKind Kind) {
    // Both tests are needed: the kind field alone does not prove the class, and the cast alone
    // would also accept a class derived from T. A nil dimension stops at the first test.
    TDimension* D = DimensionOf(Handle);
    return D && D->DimensionKind == Kind ? dynamic_cast<T*>(D) : nullptr;
}

// After a write in mode 2: the dimension is laid out again from its new values.
void Rebuild(Byte Mode, TDimension& D) {
    // Mode 0 stores without a new layout. A client that writes several records of one dimension
    // can use mode 0 for the first ones and mode 2 for the last, and pays for one rebuild.
    if (Mode != 2) return;
    // The old layout has to be marked invalid before Validate is called, so that the new values
    // are taken up.
    D.InvalidateLayout();
    D.Validate();
}

// The field holds 255 characters, as many as the length byte of a short string can count, so a
// text of full length fits in both directions.
void MoveText(bool Read, PcbApiShortString* Var, TShortName<255>& Field) {
    if (Read)
        ToShortString(Var, Field.View());
    else
        Field.Set(FromShortString(Var));
}

// One real field of a kind: refused when written as no number.
template <class T>
std::int32_t AngleRecord(Byte Mode, PcbApiHandle Handle, TDimensionKind Kind, double* Angle, double T::*Field) {
    // Field is a pointer to member, so this one body serves kinds that keep their real under
    // different names, such as Angle and AngleStep. T is given explicitly by the entry and must
    // match Kind, or KindOf finds nothing and the call is refused.
    return Guarded(Refused, [&] {
        T* D = KindOf<T>(Handle, Kind);
        if (!D || !Angle) return Refused;
        const bool Read = IsReadMode(Mode);
        // The test comes before the store, so a refused NaN or infinity leaves the old value in
        // place. A finite value is not limited to one turn here: 725 passes the test just as 5
        // does.
        if (!Read && !std::isfinite(*Angle)) return Refused;
        MoveField(Read, Angle, D->*Field);
        if (!Read) Rebuild(Mode, *D);
        return Ok;
    });
}

// A kind without fields of its own: mode 2 rebuilds, nothing else happens.
std::int32_t PlainKindRecord(Byte Mode, PcbApiHandle Handle, TDimensionKind Kind) {
    // No field of a derived class is touched, so comparing the kind is enough and no cast is made.
    // In modes 0 and 1 the call is a plain test of the kind: Ok for a match, Refused for the rest.
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Handle);
        if (!D || D->DimensionKind != Kind) return Refused;
        Rebuild(Mode, *D);
        return Ok;
    });
}

// Shared by the three text location entries, which refuse a dimension of another kind.
TBaselineDimension* BaselineOf(PcbApiHandle Handle) { return KindOf<TBaselineDimension>(Handle, dkBaseline); }

}  // namespace

PCBAPI_EXPORT std::int32_t PcbApi_QueryDimension(std::uint8_t Mode, PcbApiHandle Dimension, Word* Attributes,
                                                 Word* StateWord, Byte* Moveable, std::int32_t* X1, std::int32_t* Y1,
                                                 std::int32_t* X2, std::int32_t* Y2, Byte* Layer, std::int32_t* Height,
                                                 std::int32_t* LineWidth, std::int32_t* TextHeight,
                                                 std::int32_t* TextWidth, std::int32_t* Font, Byte* Style) {
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Dimension);
        // The variables are all required in both directions: a single nil refuses the whole call,
        // even when the client cares about one field.
        if (!D || !AllGiven(Attributes, StateWord, Moveable, X1, Y1, X2, Y2, Layer, Height, LineWidth, TextHeight,
                            TextWidth, Font, Style))
            return Refused;
        const bool Read = IsReadMode(Mode);
        // The font is held in 16 bits.
        if (!Read && (!IsPrimitiveLayer(*Layer) || *Font < 0 || *Font > 0xFFFF)) return Refused;
        MoveField(Read, Attributes, D->Attributes);
        MoveField(Read, StateWord, D->Tag);
        // This flag is reached through accessors, so it cannot go through MoveField. Any nonzero
        // byte counts as true: a written 5 is read back as 1.
        if (Read)
            *Moveable = D->GetMoveable() ? 1 : 0;
        else
            D->SetMoveable(*Moveable != 0);
        MoveField(Read, X1, D->X1);
        MoveField(Read, Y1, D->Y1);
        MoveField(Read, X2, D->X2);
        MoveField(Read, Y2, D->Y2);
        MoveField(Read, Layer, D->Layer);
        MoveField(Read, Height, D->Height);
        MoveField(Read, LineWidth, D->LineWidth);
        MoveField(Read, TextHeight, D->TextHeight);
        MoveField(Read, TextWidth, D->TextWidth);
        MoveField(Read, Font, D->Font);
        MoveField(Read, Style, D->Style);
        // The rebuild waits until the last field is stored; an earlier one would lay the dimension
        // out from a mixture of old and new values.
        if (!Read) Rebuild(Mode, *D);
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_QueryExtDimension(
    std::uint8_t Mode, PcbApiHandle Dimension, Byte* DimensionKind, std::int32_t* TextX, std::int32_t* TextY,
    std::int32_t* TextLineWidth, Byte* TextPosition, std::int32_t* TextGap, PcbApiShortString* TextFormat,
    Byte* TextDimensionUnit, std::int32_t* TextPrecision, PcbApiShortString* TextPrefix, PcbApiShortString* TextSuffix,
    double* Value, std::int32_t* ArrowSize, std::int32_t* ArrowLineWidth, std::int32_t* ArrowLength,
    Byte* ArrowPosition, std::int32_t* ExtensionOffset, std::int32_t* ExtensionLineWidth,
    std::int32_t* ExtensionPickGap) {
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Dimension);
        if (!D || !AllGiven(DimensionKind, TextX, TextY, TextLineWidth, TextPosition, TextGap, TextFormat,
                            TextDimensionUnit, TextPrecision, TextPrefix, TextSuffix, Value, ArrowSize, ArrowLineWidth,
                            ArrowLength, ArrowPosition, ExtensionOffset, ExtensionLineWidth, ExtensionPickGap))
            return Refused;
        const bool Read = IsReadMode(Mode);
        // The kind has to be filled in even for a write, most simply by reading the record first.
        // A record read from a linear dimension and written to a radial one is refused here,
        // before a field changes.
        if (!Read && (*DimensionKind != D->DimensionKind || !std::isfinite(*Value))) return Refused;
        // The kind is copied outwards and has no store in the other direction, which keeps the
        // kind field in step with the class that KindOf casts to.
        if (Read) *DimensionKind = D->DimensionKind;
        MoveField(Read, TextX, D->TextX);
        MoveField(Read, TextY, D->TextY);
        MoveField(Read, TextLineWidth, D->TextLineWidth);
        MoveField(Read, TextPosition, D->TextPosition);
        MoveField(Read, TextGap, D->TextGap);
        // The three texts need a conversion between short string and field, so they go through
        // MoveText; the numbers around them are moved directly.
        MoveText(Read, TextFormat, D->TextFormat);
        MoveField(Read, TextDimensionUnit, D->TextDimensionUnit);
        MoveField(Read, TextPrecision, D->TextPrecision);
        MoveText(Read, TextPrefix, D->TextPrefix);
        MoveText(Read, TextSuffix, D->TextSuffix);
        // The client's Value is held as MeasuredValue. It was tested for being finite above, along
        // with the kind.
        MoveField(Read, Value, D->MeasuredValue);
        MoveField(Read, ArrowSize, D->ArrowSize);
        MoveField(Read, ArrowLineWidth, D->ArrowLineWidth);
        MoveField(Read, ArrowLength, D->ArrowLength);
        MoveField(Read, ArrowPosition, D->ArrowPosition);
        MoveField(Read, ExtensionOffset, D->ExtensionOffset);
        MoveField(Read, ExtensionLineWidth, D->ExtensionLineWidth);
        MoveField(Read, ExtensionPickGap, D->ExtensionPickGap);
        if (!Read) Rebuild(Mode, *D);
        return Ok;
    });
}

// ---- One entry per kind ---------------------------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_QueryLinearDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle) {
    return AngleRecord<TLinearDimension>(Mode, Dimension, dkLinear, Angle, &TLinearDimension::Angle);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryAngularDimension(std::uint8_t Mode, PcbApiHandle Dimension) {
    return PlainKindRecord(Mode, Dimension, dkAngular);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRadialDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle) {
    // For the radial kinds the Angle variable carries AngleStep, here and in the radial diameter
    // record.
    return AngleRecord<TRadialDimension>(Mode, Dimension, dkRadial, Angle, &TRadialDimension::AngleStep);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryLeaderDimension(std::uint8_t Mode, PcbApiHandle Dimension, Byte* Shape,
                                                       Byte* Dot, std::int32_t* DotSize) {
    return Guarded(Refused, [&] {
        auto* D = KindOf<TLeaderDimension>(Dimension, dkLeader);
        if (!D || !AllGiven(Shape, Dot, DotSize)) return Refused;
        const bool Read = IsReadMode(Mode);
        // Shape is an unsigned byte, so the upper bound is the one test needed; lsSquare is the
        // last value accepted.
        if (!Read && *Shape > lsSquare) return Refused;
        MoveField(Read, Shape, D->Shape);
        // Dot is a bool in the dimension and a byte for the client, so it is converted by hand:
        // nonzero becomes true, and true is read as 1.
        if (Read)
            *Dot = D->Dot ? 1 : 0;
        else
            D->Dot = *Dot != 0;
        MoveField(Read, DotSize, D->DotSize);
        if (!Read) Rebuild(Mode, *D);
        return Ok;
    });
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryDatumDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle) {
    return AngleRecord<TDatumDimension>(Mode, Dimension, dkDatum, Angle, &TDatumDimension::Angle);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryBaselineDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle) {
    // This record covers the angle alone. The text locations of a baseline dimension have their
    // own count, read, write and add entries below.
    return AngleRecord<TBaselineDimension>(Mode, Dimension, dkBaseline, Angle, &TBaselineDimension::Angle);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryCenterDimension(std::uint8_t Mode, PcbApiHandle Dimension, double* Angle) {
    return AngleRecord<TCenterDimension>(Mode, Dimension, dkCenter, Angle, &TCenterDimension::Angle);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryOriginalDimension(std::uint8_t Mode, PcbApiHandle Dimension) {
    // An original dimension has no record of its own fields; its shared values are reached through
    // the two general records.
    return PlainKindRecord(Mode, Dimension, dkOriginal);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryLinearDiameterDimension(std::uint8_t Mode, PcbApiHandle Dimension,
                                                               double* Angle) {
    return AngleRecord<TLinearDiameterDimension>(Mode, Dimension, dkLinearDiameter, Angle,
                                                 &TLinearDiameterDimension::Angle);
}
PCBAPI_EXPORT std::int32_t PcbApi_QueryRadialDiameterDimension(std::uint8_t Mode, PcbApiHandle Dimension,
                                                               double* Angle) {
    // As with the radial kind, the client's Angle stands for AngleStep.
    return AngleRecord<TRadialDiameterDimension>(Mode, Dimension, dkRadialDiameter, Angle,
                                                 &TRadialDiameterDimension::AngleStep);
}

// ---- References and baseline text locations --------------------------------------------------------

PCBAPI_EXPORT std::int32_t PcbApi_References_Count(PcbApiHandle Dimension, std::int32_t* Count) {
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Dimension);
        // On a refusal the client's Count is left untouched, so the answer must be tested before
        // the count is used as a bound for References_At.
        if (!D || !Count) return Refused;
        *Count = D->References_Count;
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_References_At(std::uint8_t Mode, PcbApiHandle Dimension, std::int32_t Index,
                                                PcbApiHandle* Primitive, std::int32_t* PointX, std::int32_t* PointY,
                                                std::int32_t* Anchor) {
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Dimension);
        // With three references the indexes 0 to 2 are accepted and 3 is refused. Writing at the
        // end does not append; References_Add does that.
        if (!D || !AllGiven(Primitive, PointX, PointY, Anchor) || Index < 0 || Index >= D->References_Count)
            return Refused;
        // R refers to the stored entry itself, so the assignments below change the dimension
        // directly.
        TDimensionReference& R = D->References[Index];
        // Modes are compared strictly here: 1 reads, 0 and 2 write alike and without a rebuild,
        // and another mode answers Ok with nothing moved. A reference whose primitive fails the
        // object test is read as handle 0.
        if (Mode == 1) {
            *Primitive = IsObjectReference(R.Prim) ? HandleOfPrimitive(R.Prim) : 0;
            *PointX = R.PointX;
            *PointY = R.PointY;
            *Anchor = R.Anchor;
        } else if (Mode == 0 || Mode == 2) {
            TPrimitive* Target = nullptr;
            // Handle 0 is a valid value and clears the primitive. A nonzero handle that leads to
            // no primitive is refused before R is touched, so the entry is not left half written.
            if (*Primitive && !(Target = PrimitiveOf(*Primitive))) return Refused;
            R.Prim = Target;
            R.PointX = *PointX;
            R.PointY = *PointY;
            R.Anchor = *Anchor;
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_References_Add(PcbApiHandle Dimension, PcbApiHandle Primitive, std::int32_t PointX,
                                                 std::int32_t PointY, std::int32_t Anchor) {
    return Guarded(Refused, [&] {
        TDimension* D = DimensionOf(Dimension);
        TPrimitive* Target = Primitive ? PrimitiveOf(Primitive) : nullptr;
        // A nil Target has two meanings: with handle 0 it is a reference to a bare point and is
        // added; with a nonzero handle it means the lookup failed and the call is refused.
        if (!D || (Primitive && !Target)) return Refused;
        // A full dimension keeps its 200 references.
        if (D->References_Count < MaxDimensionReferences) D->AddReference({Target, PointX, PointY, Anchor, 0});
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_Count(PcbApiHandle Dimension, std::int32_t* Count) {
    return Guarded(Refused, [&] {
        TBaselineDimension* D = BaselineOf(Dimension);
        // Count and D are both tested first; a dimension of another kind has no text locations and
        // is refused, not answered with 0.
        if (!D || !Count) return Refused;
        *Count = D->TextLocations_Count;
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_At(std::uint8_t Mode, PcbApiHandle Dimension, std::int32_t Index,
                                                   std::int32_t* X, std::int32_t* Y) {
    return Guarded(Refused, [&] {
        TBaselineDimension* D = BaselineOf(Dimension);
        // The bounds follow the stored count, not the capacity, so places that have not been
        // filled cannot be read or written.
        if (!D || !AllGiven(X, Y) || Index < 0 || Index >= D->TextLocations_Count) return Refused;
        TPoint& P = D->TextLocations[Index];
        // The modes follow References_At: 1 reads, 0 and 2 write without a rebuild, and others
        // move nothing and answer Ok.
        if (Mode == 1) {
            *X = P.X;
            *Y = P.Y;
        } else if (Mode == 0 || Mode == 2) {
            P.X = *X;
            P.Y = *Y;
        }
        return Ok;
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_TextLocations_Add(PcbApiHandle Dimension, std::int32_t X, std::int32_t Y) {
    return Guarded(Refused, [&] {
        TBaselineDimension* D = BaselineOf(Dimension);
        if (!D) return Refused;
        // Text locations share the limit of the references. At the limit the point is dropped and
        // the answer is still Ok.
        if (D->TextLocations_Count < MaxDimensionReferences) D->AddTextLocation(X, Y);
        return Ok;
    });
}
