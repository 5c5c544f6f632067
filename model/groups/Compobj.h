// Components: a placed footprint. A component is a group of the pads, tracks, arcs, fills,
// texts and other primitives of its footprint, and it owns two free texts, the designator and
// the comment, which follow it when it moves, rotates, mirrors or flips and which can keep one
// of nine automatic positions around the footprint. The texts are not children: they are
// board members of their own, added to and removed from the board with the component.
//
// Ownership: the component owns its texts while they are off the board; a text that is a
// board member is freed by the board's text lists (the board frees its components first).
// Children are never owned (see TGroup); rebuilding or reloading the footprint takes the old
// children off the board before the new ones take their place.
#pragma once

#include "model/groups/Groupobj.h"
#include "model/primitives/Rectobj.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trazelle {

class TPad;

// TComponentKind.
inline constexpr Byte ckStandard = 0;
inline constexpr Byte ckMechanical = 1;
inline constexpr Byte ckGraphical = 2;
// "Standard", "Mechanical", "Graphical"; empty for other values.
std::string_view ComponentKindName(Integer Kind);

// TTextAutoPosition.
inline constexpr Byte tapManual = 0;
inline constexpr Byte tapLeftAbove = 1;
inline constexpr Byte tapLeftCenter = 2;
inline constexpr Byte tapLeftBelow = 3;
inline constexpr Byte tapCenterAbove = 4;
inline constexpr Byte tapCenter = 5;
inline constexpr Byte tapCenterBelow = 6;
inline constexpr Byte tapRightAbove = 7;
inline constexpr Byte tapRightCenter = 8;
inline constexpr Byte tapRightBelow = 9;
// "Manual", "Left-Above" ... "Right-Below"; empty for other values.
std::string_view TextAutoPositionName(Integer Position);

struct TCoordRect {
    Coord X1 = 0;
    Coord Y1 = 0;
    Coord X2 = 0;
    Coord Y2 = 0;
};

// The persistent fields of a component (no padding).
struct TCompFields {
    double Rotation = 0;  // degrees
    Integer ChannelOffset = -1;
    Integer GroupNum = 0;
    Integer UnionIndex = 0;
    Integer Count = 0;
    TCoordRect UnrotatedRect;  // children at rotation 0 about the reference point
    TCoordRect FootprintRect;  // children at the current rotation, texts excluded
    Coord Height = 0;
    Byte ComponentKind = ckStandard;
    bool NameOn = true;
    bool CommentOn = false;
    Byte NameAutoPosition = tapLeftAbove;
    Byte CommentAutoPosition = tapLeftBelow;
    Byte CompReserved[7] = {};
};
static_assert(sizeof(TCompFields) == sizeof(double) + 5 * sizeof(Integer) + 8 * sizeof(Coord) + 12,
              "the component's state block must have no padding");

class TComp : public TGroup, public TCompFields {
public:
    static constexpr Coord TextGap = 200000;  // 20 mil between footprint and text

    TComp();
    ~TComp() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    void PushState() override;
    void PopState() override;
    void DropState() override;
    Integer GetMemorySize() const override;
    void SetEnabled(bool Value) override;
    // Children are always replicated; the flag is not passed on.
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    bool HitTest(Coord AX, Coord AY) const override;
    void GetSelectionRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    void GetPaintRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const override;
    Integer EditProperties(IPCBGraphicalViewInterface* View) override;
    void EndModify() override;
    bool Validate() override;
    void AttachToOwners() override;
    void DetachFromOwners() override;
    void Rebuild() override;
    void MoveByXY(Coord DX, Coord DY) override;
    void Mirror(Coord Axis, Integer Kind) override;
    void FlipLayer() override;
    void RotateAroundXY(Coord AX, Coord AY, double Angle) override;
    void GetIdentifier(std::string& Text) const override;
    void GetDescription(std::string& Text) const override;
    void GetDetailText(std::string& Text) const override;
    void SetBoard(TBoard* ABoard) override;
    void SetVisible(bool Value) override;
    void AddPrimitive(TPrimitive* P) override;
    void RemovePrimitive(TPrimitive* P) override;
    Integer GetPrimitiveCount(ObjectSet Objects) const override;
    void IterateChildren(const TChildProc& Proc, ObjectSet Objects) const override;

    // ---- children --------------------------------------------------------------------------------
    // The first child pad whose name equals Name exactly; nil when none.
    TPad* FindPadByName(std::string_view Name) const;

    // ---- geometry ----------------------------------------------------------------------------------
    void GetFootprintRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const;

    // ---- text positions ----------------------------------------------------------------------------
    bool SetNameAutoPosition(Integer Position);
    bool SetCommentAutoPosition(Integer Position);
    // On a bottom-side component left and right positions change places.
    Integer MirrorAutoPosition(Integer Position) const;
    // False only for position 0 (the text stays).
    bool PositionText(TText& Text, Integer Position);
    void SeparateTexts(Integer Position);
    void SnapTextRotation(TText& Text);
    void ApplyTextAutoPositions();

    // ---- footprint ---------------------------------------------------------------------------------
    // True when the footprint was found; the component is unchanged otherwise.
    bool ReloadFootprint();
    // Footprint placement from a parameter text (Location.x/Location.y or the view's cursor).
    bool PlaceFromParameters(std::string_view Parameters, IPCBGraphicalViewInterface* View) override;

    // True when Text is this component's designator or comment object.
    bool IsOwnText(const TPrimitive* Text) const { return Text && (Text == Designator.get() || Text == Comment.get()); }

    // Links back to the design that placed the component (short strings).
    std::string SourceDesignator;
    std::string SourceUniqueId;
    std::string SourceHierarchicalPath;
    std::string SourceFootprintLibrary;
    std::string SourceComponentLibrary;
    std::string SourceLibReference;
    std::string SourceDescription;

    std::unique_ptr<TText> Designator;
    std::unique_ptr<TText> Comment;
    TVariableLengthString Pattern;
    // Names of the component classes that hold the component: sorted, case ignored, no
    // duplicates; a cache the rule subsystem rebuilds, neither copied nor stored.
    std::vector<std::string> ClassMembership;
    void AddClassMembership(std::string_view ClassName);
    bool IsClassMember(std::string_view ClassName) const;

    // Set while the component's own Validate runs (the group has its own guard).
    bool CompValidating = false;

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TComp>(); }

private:
    // Both text objects, designator first (nil entries left out).
    std::array<TText*, 2> Texts() const { return {Designator.get(), Comment.get()}; }
    // Adds or removes a text from the board with its component link cleared meanwhile.
    void AddTextToBoard(TText& Text);
    void RemoveTextFromBoard(TText& Text);
    // Replaces the children by replicas of Source's; the old children leave the board.
    void ReplaceChildren(const TGroup& Source);
    void DiscardChildren();
    void Repaint();
    // The shared body of SetNameAutoPosition and SetCommentAutoPosition: Self is the text whose
    // position is set, Other the component's other text, which follows when it shares the spot.
    bool SetTextAutoPosition(Byte& SelfPosition, Integer Position, TText* Self, bool SelfOn, Byte OtherPosition,
                             TText* Other, bool OtherOn);

    std::optional<std::array<std::string, 7>> SavedSources;
};

// Answers for the texts of components (installed with the group owner services).
class TCompTextServices : public TTextComponentServices {
public:
    TText* GetDesignatorText(TComp* Component) override;
    TText* GetCommentText(TComp* Component) override;
    bool IsDesignatorShown(TComp* Component) override;
    bool IsCommentShown(TComp* Component) override;
    Integer GetNameAutoPosition(TComp* Component) override;
    void SetNameAutoPosition(TComp* Component, Integer Value) override;
    Integer GetCommentAutoPosition(TComp* Component) override;
    void SetCommentAutoPosition(TComp* Component, Integer Value) override;
};

// The component unit is the default of the texts' component services and of what undo asks
// of groups, texts and components (children, strings, the pattern name and texts).

}  // namespace trazelle
