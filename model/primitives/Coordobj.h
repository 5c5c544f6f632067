// Three small primitive classes: coordinate markers, violations and embedded records.
//
// A coordinate marker (TCoordinate) is a cross of two tracks and a text that shows the
// marker's location in board units. It is a group that owns its three children, always in
// the order text, horizontal track, vertical track; Validate lays them out again whenever the
// location or layer differs from the last layout. The marked location is the group's X, Y.
//
// A violation (TViolation) records one broken design rule between one or two objects. Once on
// a board it hangs itself into the violation lists of its rule and its objects. The lists it
// creates (TViolationList) clear the violation's link to their primitive when that primitive
// goes first, and a violation takes itself out of every list it is in when it goes first, so
// that neither side is ever left naming a freed object, whichever the board frees first.
//
// An embedded record (TEmbedded) carries one parameter record as text for an object that a
// file format keeps as an opaque record.
#pragma once

#include "model/groups/Groupobj.h"
#include "model/primitives/Padobj.h"  // TShortName

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace trazelle {

class TText;
class TTrack;

// ---------------------------------------------------------------------------------------------
// Coordinate markers.

// Style: 0 numbers only, 1 numbers with units, 2 numbers with the unit in brackets.
inline constexpr Byte csNumbersOnly = 0;
inline constexpr Byte csNumbersWithUnits = 1;
inline constexpr Byte csUnitInBrackets = 2;

struct TCoordinateFields {
    double Rotation = 0;  // degrees, of the text
    Coord Size = 100000;  // half-length of each arm of the cross
    Coord LineWidth = 100000;
    Coord TextHeight = 600000;
    Coord TextWidth = 60000;
    Coord LastBuiltX = -1;
    Coord LastBuiltY = -1;
    Word Font = 1;
    Byte Style = csUnitInBrackets;
    TLayer LastBuiltLayer = 0;
    Byte CoordReserved[4] = {};
};
static_assert(sizeof(TCoordinateFields) == sizeof(double) + 6 * sizeof(Coord) + 8,
              "the coordinate's state block must have no padding");

class TCoordinate : public TGroup, public TCoordinateFields {
public:
    TCoordinate();
    // Frees the children that are not board members (the board's lists free those).
    ~TCoordinate() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void SetX(Coord Value) override { X = Value; }
    void SetY(Coord Value) override { Y = Value; }
    bool HitTest(Coord AX, Coord AY) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    void EndModify() override;
    bool Validate() override;
    void MoveByXY(Coord DX, Coord DY) override;
    // A coordinate marker is never mirrored or turned.
    void Mirror(Coord /*Axis*/, Integer /*Kind*/) override {}
    void RotateAroundXY(Coord /*AX*/, Coord /*AY*/, double /*Angle*/) override {}
    void AddPrimitive(TPrimitive* Child) override;
    void RemovePrimitive(TPrimitive* Child) override;
    void FreeAllPrimitives() override;

    // Child 0, 1 and 2 as the kinds they should be; nil when missing or of another kind.
    TText* GetText() const;
    TTrack* GetTrack1() const;
    TTrack* GetTrack2() const;
    // Empties the group and adds the children back, texts first.
    void UpdateTextsAndLines();

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TCoordinate>(); }
};

// ---------------------------------------------------------------------------------------------
// Violations.

class TViolation;

// The violations of one primitive (array storage); see the header comment.
class TViolationList : public TContainer {
public:
    explicit TViolationList(TPrimitive* AOwner);
    ~TViolationList() override;
    TPrimitive* const Owner;
};

struct TViolationFields {
    TShortName<255> Name;
    TShortName<255> Description;
};
static_assert(std::has_unique_object_representations_v<TViolationFields>,
              "the violation's state block must have no padding");

// The module-wide violation number: 0 when the module starts, never reset.
extern std::int64_t ViolationCounter;

class TViolation : public TPrimitive, public TViolationFields {
public:
    // Rule and the two objects are not owned; Primitive2 is nil for a rule about one object.
    TViolation(TPrimitive* ARule, TPrimitive* APrimitive1, TPrimitive* APrimitive2);
    ~TViolation() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    // A new violation of the same rule and objects (it draws a new number), then CopyTo,
    // which gives it this one's name.
    std::unique_ptr<TPrimitive> Replicate(bool Flag) const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void GetExtentRectangle(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override;
    // The violation details dialog; answers 0.
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    void AttachToOwners() override;
    void DetachFromOwners() override;
    // True only for context 7.
    bool CanEditIndependently(Integer Context) const override;

    bool IsUnary() const { return Primitive1 && !Primitive2; }
    void MakeName();
    void RedrawPrimitives() const;

    std::string GetName() const { return Name.Get(); }
    void SetName(std::string_view Text) { Name.Set(Text); }
    std::string GetDescriptionText() const { return Description.Get(); }
    void SetDescriptionText(std::string_view Text) { Description.Set(Text); }
    const std::string* GetDetailTextPtr() const { return DetailText.get(); }
    void SetDetailText(std::string_view Text) { DetailText = std::make_unique<std::string>(Text); }
    void ClearDetailText() { DetailText.reset(); }

    // The links are outside the state block: restoring a snapshot never brings back a link
    // that a freed primitive cleared.
    TPrimitive* Rule = nullptr;
    TPrimitive* Primitive1 = nullptr;
    TPrimitive* Primitive2 = nullptr;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

private:
    friend class TViolationList;
    enum : Byte { InRuleList = 1, InPrimitive1List = 2, InPrimitive2List = 4 };
    void Hook(TPrimitive* Owner, Byte Bit);
    void Unhook(TPrimitive* Owner, Byte Bit);
    void UnhookAll();
    // A list whose owner goes clears this violation's links to it.
    void ForgetOwner(const TPrimitive* Owner);

    std::unique_ptr<std::string> DetailText;
    Byte Hooked = 0;
};

// ---------------------------------------------------------------------------------------------
// Embedded records.

inline constexpr std::size_t EmbeddedRecordSize = 4096;

class EEmbeddedRecordTooLong : public platform::Exception {
public:
    using platform::Exception::Exception;
};

struct TEmbeddedFields {
    TShortName<255> Name;
};
static_assert(std::has_unique_object_representations_v<TEmbeddedFields>,
              "the record's state block must have no padding");

class TEmbedded : public TPrimitive, public TEmbeddedFields {
public:
    TEmbedded();

    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;

    // The record up to its terminating zero.
    std::string_view GetRecordText() const;
    // Replaces the record; a text of 4096 characters or more does not fit its zero-terminated
    // buffer and raises EEmbeddedRecordTooLong with the record left as it was.
    void SetRecordText(std::string_view Text);

    std::string GetName() const { return Name.Get(); }
    void SetName(std::string_view Text) { Name.Set(Text); }

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TEmbedded>(); }

private:
    std::unique_ptr<char[]> RecordText;  // EmbeddedRecordSize bytes, zero-terminated
};

}  // namespace trazelle
