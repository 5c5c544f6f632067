// Dimensions: drawing annotations that measure something on the board (a distance, an angle,
// a radius or diameter, a leader note, datum or baseline distances, a centre mark). TDimension
// is the group that all ten kinds share; its children are ordinary tracks, arcs and texts that
// the dimension computes from its references and its style, through a positioner of its kind
// (model/DimensionLayout.h). The children are not edited or written on their own.
//
// A dimension refers to other primitives through up to 200 reference records: the primitive
// (or none), the measured point and the 1-based snap point it follows. When a referenced
// primitive moves, UpdateDimensionsReferencing lays every dimension that names it out again;
// when one is deleted, the dimension robot deletes the dimension or freezes the reference at
// its last point (FreezeReference).
//
// While a file is read a reference holds the saved identity of its primitive (object id and
// save index); ResolveDimensionReferences turns it into the primitive of exactly that identity
// through a TSaveIndexMap, never by position in a numbering that may have gaps.
#pragma once

#include "model/groups/Groupobj.h"
#include "model/primitives/Padobj.h"  // TShortName

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TText;
class TPositioner;

// ---------------------------------------------------------------------------------------------
// Enumerations.

using TDimensionKind = Byte;
inline constexpr TDimensionKind dkLinear = 1;
inline constexpr TDimensionKind dkAngular = 2;
inline constexpr TDimensionKind dkRadial = 3;
inline constexpr TDimensionKind dkLeader = 4;
inline constexpr TDimensionKind dkDatum = 5;
inline constexpr TDimensionKind dkBaseline = 6;
inline constexpr TDimensionKind dkCenter = 7;
inline constexpr TDimensionKind dkOriginal = 8;
inline constexpr TDimensionKind dkLinearDiameter = 9;
inline constexpr TDimensionKind dkRadialDiameter = 10;

using TDimensionUnitStyle = Byte;  // 0 None, 1 Normal, 2 Brackets
inline constexpr TDimensionUnitStyle dsNone = 0;
inline constexpr TDimensionUnitStyle dsNormal = 1;
inline constexpr TDimensionUnitStyle dsBrackets = 2;

using TDimensionTextPosition = Byte;
inline constexpr TDimensionTextPosition tpAuto = 0;
inline constexpr TDimensionTextPosition tpCenter = 1;
inline constexpr TDimensionTextPosition tpTop = 2;
inline constexpr TDimensionTextPosition tpBottom = 3;
inline constexpr TDimensionTextPosition tpRight = 4;
inline constexpr TDimensionTextPosition tpLeft = 5;
inline constexpr TDimensionTextPosition tpInsideRight = 6;
inline constexpr TDimensionTextPosition tpInsideLeft = 7;
inline constexpr TDimensionTextPosition tpUniDirectional = 8;
inline constexpr TDimensionTextPosition tpManual = 9;

using TDimensionUnit = Byte;
inline constexpr TDimensionUnit duMils = 0;
inline constexpr TDimensionUnit duInches = 1;
inline constexpr TDimensionUnit duMillimeters = 2;
inline constexpr TDimensionUnit duCentimeters = 3;
inline constexpr TDimensionUnit duDegrees = 4;
inline constexpr TDimensionUnit duRadians = 5;
inline constexpr TDimensionUnit duAutomaticUnit = 6;

using TDimensionArrowPosition = Byte;
inline constexpr TDimensionArrowPosition apInside = 0;
inline constexpr TDimensionArrowPosition apOutside = 1;

inline constexpr Integer MaxDimensionReferences = 200;

// The reference sets: the general one (arcs, pads, vias, tracks, texts, fills, connections,
// polygons, rules) and arcs only.
inline constexpr ObjectSet DimensionGeneralReferenceSet = 0x44FE;
inline constexpr ObjectSet DimensionArcReferenceSet = 0x2;

// ---------------------------------------------------------------------------------------------

// One reference. The empty record is all zero.
struct TDimensionReference {
    TPrimitive* Prim = nullptr;  // not owned
    Coord PointX = 0;
    Coord PointY = 0;
    // 1-based snap point of Prim; 0 or out of range: its reference point; -1: primitive lost.
    Integer Anchor = 0;
    Integer Reserved = 0;
};
static_assert(std::has_unique_object_representations_v<TDimensionReference>, "no padding in a reference");

// The persistent fields of a dimension (ordered by size; no padding).
struct TDimensionFields {
    TDimensionReference References[MaxDimensionReferences] = {};
    double MeasuredValue = -1.0;
    Coord SecondX = 0;
    Coord SecondY = 0;
    Coord TextX = 0;
    Coord TextY = 0;
    Coord LastX = 0;
    Coord LastY = 0;
    Coord LastSecondX = 0;
    Coord LastSecondY = 0;
    Coord LastTextX = 0;
    Coord LastTextY = 0;
    Coord Height = 100000;
    Coord LineWidth = 100000;
    Coord TextHeight = 600000;
    Coord TextWidth = 60000;
    Integer References_Count = 0;
    Coord TextLineWidth = 60000;
    Coord TextGap = 100000;
    Integer TextPrecision = 2;
    Coord ArrowSize = 600000;
    Coord ArrowLineWidth = 100000;
    Coord ArrowLength = 1000000;
    Coord ExtensionOffset = 100000;
    Coord ExtensionLineWidth = 100000;
    Coord ExtensionPickGap = 100000;
    Word Font = 1;
    TDimensionKind DimensionKind = dkOriginal;
    TLayer LastLayer = eTopLayer;
    TDimensionUnitStyle Style = dsNone;
    TDimensionTextPosition TextPosition = tpAuto;
    TDimensionUnit TextDimensionUnit = duMils;
    TDimensionArrowPosition ArrowPosition = apInside;
    TShortName<255> TextFormat;
    TShortName<255> TextPrefix;
    TShortName<255> TextSuffix;
};
static_assert(sizeof(TDimensionFields) == sizeof(TDimensionReference) * MaxDimensionReferences + sizeof(double) +
                                              24 * sizeof(Coord) + sizeof(Word) + 6 + 3 * 256,
              "the dimension's state block must have no padding");

class TDimension : public TGroup, public TDimensionFields {
public:
    TDimension();
    // Frees the children that are not board members (the board frees those) and the positioner.
    ~TDimension() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    TObjectKind GetObjectKind() const override;
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    // Location only; the children keep their place until the next layout.
    void SetX(Coord Value) override { X = Value; }
    void SetY(Coord Value) override { Y = Value; }
    bool HitTest(Coord AX, Coord AY) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    bool Validate() override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetDescription(std::string& Text) const override;
    bool CanEditIndependently(Integer Operation) const override;
    void AddPrimitive(TPrimitive* Child) override;
    void RemovePrimitive(TPrimitive* Child) override;
    void FreeAllPrimitives() override;

    // ---- operations of the dimension, in slot order ---------------------------------------------
    virtual void RestoreChildOrder();
    virtual void MoveTextLocation(Coord DX, Coord DY);
    virtual void SetTextLocation(Coord AX, Coord AY);
    virtual void MoveAlone(Coord DX, Coord DY);
    virtual void MoveWithReferences(Coord DX, Coord DY);
    virtual void RotateAlone(Coord AX, Coord AY, double Angle);
    virtual void RotateWithReferences(Coord AX, Coord AY, double Angle);
    virtual void MirrorAlone(Coord Axis, Integer Kind);
    virtual void MirrorWithReferences(Coord Axis, Integer Kind);
    virtual bool NeedsLayout() const;
    virtual void RememberLayout();
    virtual void InvalidateLayout();
    virtual bool AllReferencesSelected() const;
    virtual void AddReference(const TDimensionReference& Reference);
    virtual void FreezeReference(Integer Index);
    virtual void RemoveLastReference();
    virtual Integer IndexOfReference(const TPrimitive* Prim, Integer From) const;
    virtual ObjectSet GetReferenceObjectSet() const;
    virtual bool ValidateReferences();
    virtual void UpdateReferencePoints();
    virtual bool CanReference(const TPrimitive* Prim) const;
    virtual void GetReferencePoint(Integer Index, Coord& PX, Coord& PY);
    virtual void GetReferenceRecordPoint(const TDimensionReference& Reference, Coord& PX, Coord& PY) const;
    // The text child the kind names, as a text; nil when there is none or it is not a text.
    virtual TText* GetText() const;

    // ---- non-virtual ---------------------------------------------------------------------------
    void ClearReferences();
    // Set by Backspace in a reference or text-location pick of a placement, so that the
    // placement steps back one reference. Not part of the saved state: the cancel that the
    // Backspace causes restores the dimension and must leave the flag standing.
    bool StepBack = false;
    TPositioner* GetPositioner() const { return Positioner.get(); }

    std::string GetTextFormat() const { return TextFormat.Get(); }
    void SetTextFormat(std::string_view S) { TextFormat.Set(S); }
    std::string GetTextPrefix() const { return TextPrefix.Get(); }
    void SetTextPrefix(std::string_view S) { TextPrefix.Set(S); }
    std::string GetTextSuffix() const { return TextSuffix.Get(); }
    void SetTextSuffix(std::string_view S) { TextSuffix.Set(S); }

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TDimension>(); }

    // For the kinds' constructors: sets the kind and the object id, makes Texts texts then
    // Tracks tracks (texts first) and References empty records, and takes the positioner.
    void BuildKind(TDimensionKind Kind, Integer Texts, Integer Arcs, Integer Tracks, Integer Refs,
                   std::unique_ptr<TPositioner> APositioner);
    // The child at a position (from 0), nil beyond the end.
    TPrimitive* ChildAtOrNil(Integer Index) const;
    // Takes the child at a position out of the group (not freed).
    void RemoveChildAt(Integer Index);
    // The child in the text's position, whatever it is (RestoreChildOrder tests it); nil in
    // the base.
    virtual TPrimitive* GetTextSlot() const { return nullptr; }
    // The description text of the kind ("Linear Dimension On Layer : " ...), or the base text.
    virtual const char* DescriptionPrefix() const { return nullptr; }

    std::unique_ptr<TPositioner> Positioner;
};

// ---------------------------------------------------------------------------------------------
// The kind factory.

using TDimensionFactory = std::unique_ptr<TDimension> (*)();
// The classes of other units register here (kinds 1 to 10; the linear, datum, baseline and
// linear diameter kinds are built in). A nil factory unregisters.
void RegisterDimensionKind(TDimensionKind Kind, TDimensionFactory Factory);
// A new dimension of the kind (bit 7 of the byte ignored); nil for an unknown kind.
std::unique_ptr<TDimension> CreateDimensionOfKind(Byte Kind);

// The highlight of the reference the user is about to pick for a dimension: the primitive
// under the cursor and its nearest snap point, kept in the board's AnchorHighlight and
// AnchorHighlightIndex and repainted as they change.
class TAnchorHighlighter {
public:
    // Keeps the dimension, its board and the kinds it may reference.
    explicit TAnchorHighlighter(TDimension& ADimension);

    // The primitive the board editor picks at the point (edit action 7, every object layer);
    // its nearest snap point is the anchor, -1 for the kinds that take an arc's centre.
    // Nothing there: Clear.
    void UpdateAt(Coord X, Coord Y, IPCBGraphicalViewInterface* View);
    // Repaints the highlighted primitive and forgets it.
    void Clear();

private:
    TDimension* Dimension;
    TBoard* Board;
    ObjectSet References;
};

// Hides, lays out again, validates and shows the dimension; repaints it before and after when
// it is on a board.
void RefreshDimension(TDimension& Dimension);

// Lays out again every dimension of Prim's board that references Prim (or, for a plain group,
// one of its members; for a component child, one of the component's members).
void UpdateDimensionsReferencing(TPrimitive& Prim);

// ---------------------------------------------------------------------------------------------
// Reading references from a file.

// The saved identity of a referenced primitive: its object id and its save index; object id -1
// (or a negative save index) for a reference without a primitive.
struct TSavedReference {
    Integer ObjectId = -1;
    Integer SaveIndex = -1;
};

// The primitives of a board by their saved identity (object id and save index).
class TSaveIndexMap {
public:
    void Add(TObjectId Id, Integer SaveIndex, TPrimitive* Prim);
    // Room for that many primitives, so that filling the map does not grow it step by step.
    void Reserve(std::size_t Count) { Map.reserve(Count); }
    // Every primitive of the board (and of its groups' children) by its SaveIndex.
    void AddBoard(TBoard& Board);
    // Nil when no primitive has that identity.
    TPrimitive* Find(Integer ObjectId, Integer SaveIndex) const;

private:
    static std::uint64_t Key(Integer Id, Integer SaveIndex) {
        return (std::uint64_t(std::uint32_t(Id)) << 32) | std::uint32_t(SaveIndex);
    }
    std::unordered_map<std::uint64_t, TPrimitive*> Map;
};

// Sets the Prim of reference i to the primitive saved as Saved[i]: the one with that object id
// and save index, or nil (the stored point is then used alone). A found primitive of a kind
// the dimension cannot reference is not taken. Answers false when some saved primitive was
// not found.
bool ResolveDimensionReferences(TDimension& Dimension, const std::vector<TSavedReference>& Saved,
                                const TSaveIndexMap& Map);

}  // namespace trazelle
