// Object classes: a named class of board objects (nets, components, from-tos, pads or layers),
// or a design channel (a class of component classes). A class is a board object kept in the
// board's class list; it does not point at its members but holds their names (each object's
// GetIdentifier), so an object belongs to it by name only. A super class stands for every
// object of its kind without listing any.
#pragma once

#include "model/primitives/Padobj.h"  // TShortName
#include "model/primitives/Primitives.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TBoard;

inline constexpr Byte ckNetClass = 0;
inline constexpr Byte ckComponentClass = 1;
inline constexpr Byte ckFromToClass = 2;
inline constexpr Byte ckPadClass = 3;
inline constexpr Byte ckLayerClass = 4;
inline constexpr Byte ckDesignChannelClass = 5;
inline constexpr Byte ClassKindCount = 6;

// "Net Class", "Components Class", ...; the empty text for other kinds.
std::string_view DefaultClassName(Integer Kind);

// The persistent fields of a class (ordered by size; no padding).
struct TObjectClassFields {
    TShortName<255> Name;  // 256 bytes
    Byte Kind = ckNetClass;
    bool SuperClass = false;
    Byte ClassReserved[6] = {};
};
static_assert(std::has_unique_object_representations_v<TObjectClassFields>,
              "the class's state block must have no padding");

class TObjectClass : public TPrimitive, public TObjectClassFields {
public:
    explicit TObjectClass(Byte AKind);
    ~TObjectClass() override;

    // ---- overrides, in slot order ----------------------------------------------------------------
    // The member names are saved and restored with the fields.
    void PushState() override;
    void PopState() override;
    void DropState() override;
    Integer GetMemorySize() const override;
    TObjectKind GetObjectKind() const override { return eClassKind; }
    void CopyTo(TPrimitive& Dest, bool Flag) const override;
    void SetDefaults() override;
    void GetIdentifier(std::string& Text) const override { Text = Name.Get(); }
    bool CanEditIndependently(Integer Operation) const override;

    // ---- the class's own virtual operations, in slot order --------------------------------------
    virtual void AddMember(const TPrimitive* Object);
    virtual void RemoveMember(const TPrimitive* Object);
    virtual void ClearMembers();

    // ---- plain operations ------------------------------------------------------------------------
    std::string GetName() const { return Name.Get(); }
    std::string_view GetNameView() const { return Name.View(); }
    void SetName(std::string_view Text) { Name.Set(Text); }
    // Whether this class accepts the object as a member (by its object id and, for a design
    // channel, the kind of the class offered).
    bool IsKindMember(const TPrimitive* Object) const;
    void AddMemberName(std::string_view Text) { Members.emplace_back(Text); }
    // Layer classes only: appends the fixed name of the layer.
    void AddLayerMember(Integer ALayer);
    // True for a super class; else true when some member name equals Text exactly.
    bool IsMember(std::string_view Text) const;
    bool IsLayerMember(Integer ALayer) const;
    // False for nil; with SameCount false when the counts differ; else true exactly when every
    // object is accepted and named among the members.
    bool HasExactlyMembers(const std::vector<TPrimitive*>* Objects, bool SameCount) const;
    const std::vector<std::string>& GetMembers() const { return Members; }
    // A new member editor for this class in Parent (the rules editor's frame); nil when that
    // editor is missing. Owner frees it with itself; without an owner the caller frees it.
    platform::TFrame* CreateEditFrame(platform::TComponent* Owner, platform::TWinControl* Parent);
    Integer GetMemberCount() const { return static_cast<Integer>(Members.size()); }

protected:
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;
    std::unique_ptr<TPrimitive> CreateSameKind() const override { return std::make_unique<TObjectClass>(Kind); }

private:
    std::vector<std::string> Members;  // in the order they were added
    std::unique_ptr<std::vector<std::string>> SavedMembers;
};

// The first class of the board (iterator order) that may be used (AllowSuperClass, or not a
// super class) and holds exactly the objects; otherwise a new class of Kind named Name (made
// unique) with the objects as members, added to the board. Nil for a nil board and a nil or
// empty list.
TObjectClass* FindOrCreateObjectClass(TBoard* Board, const std::vector<TPrimitive*>* Objects, Byte Kind,
                                      std::string_view Name, bool AllowSuperClass, bool SameCount);

}  // namespace trazelle
