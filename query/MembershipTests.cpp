/*
 * Looks up whether an object belongs to a class, footprint or from-to, by walking the board's
 * class list or by asking the board for a name. The pad, component, channel and layer class tests
 * accept wildcards and try the classes of their kind until one fits in both name and membership.
 * The from-to class tests instead find one class by name and go through its members. Pad and
 * component membership goes by identifier text, while a from-to's route is searched for the object
 * itself.
 */
#include "query/MembershipTests.h"

#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "platform/core/Text.h"
#include "query/QueryValue.h"

namespace trazelle {

namespace {

// Calls Proc for each class of the kind on the object's board, in board order, until it answers true.
template <class F>
bool AnyClass(const TBoard* Board, Byte Kind, F&& Proc) {
    if (!Board) return false;
    for (TPrimitive* P = Board->Classes; P; P = P->Next) {
        // The list is typed as primitives, so the id is checked before the cast.
        if (P->ObjectId != eClassObject) continue;
        const auto& C = static_cast<const TObjectClass&>(*P);
        if (C.Kind == Kind && Proc(C)) return true;
    }
    return false;
}

std::string IdentifierOf(const TPrimitive& P) {
    std::string Id;
    P.GetIdentifier(Id);
    return Id;
}

}  // namespace

bool NameMatches(std::string_view Name, std::string_view Pattern) { return LikeMatch(Name, Pattern); }

bool BelongsToNet(const TPrimitive* Object) {
    // A net pointer alone is not enough: an object flagged as in the board but not as in a net
    // does not count.
    return Object && Object->Net && (Object->GetInNet() || !Object->GetInBoard());
}

bool FootprintMatches(const TComp* Component, std::string_view Pattern) {
    return Component && NameMatches(Component->Pattern.GetText(), Pattern);
}

bool IsInPadClass(const TPrimitive* Object, std::string_view Pattern) {
    if (!Object) return false;
    const std::string Id = IdentifierOf(*Object);
    return AnyClass(Object->Board, ckPadClass,
                    [&](const TObjectClass& C) { return NameMatches(C.GetNameView(), Pattern) && C.IsMember(Id); });
}

bool IsInComponentClassByName(const TPrimitive* Object, std::string_view Pattern) {
    if (!Object) return false;
    const std::string Id = IdentifierOf(*Object);
    return AnyClass(Object->Board, ckComponentClass,
                    [&](const TObjectClass& C) { return NameMatches(C.GetNameView(), Pattern) && C.IsMember(Id); });
}

bool IsInChannelClass(const TPrimitive* Object, std::string_view Pattern) {
    if (!Object) return false;
    return AnyClass(Object->Board, ckDesignChannelClass, [&](const TObjectClass& C) {
        // False here only moves AnyClass on to the next channel class, since several may match one
        // pattern.
        if (!NameMatches(C.GetNameView(), Pattern)) return false;
        // The members of a channel class name component classes, and each is itself used as a
        // pattern.
        for (const std::string& Member : C.GetMembers())
            if (IsInComponentClassByName(Object, Member)) return true;
        return false;
    });
}

bool IsInLayerClass(int Layer, std::string_view Pattern, const TBoard* Board) {
    return AnyClass(Board, ckLayerClass, [&](const TObjectClass& C) {
        return NameMatches(C.GetNameView(), Pattern) && C.IsLayerMember(Layer);
    });
}

bool IsInFromTo(const TPrimitive* Object, std::string_view Pattern) {
    if (!Object || !Object->Board) return false;
    if (Object->ObjectId == eFromToObject) return NameMatches(IdentifierOf(*Object), Pattern);
    if (!BelongsToNet(Object) || !IsObjectReference(Object->Net)) return false;
    const auto* F = static_cast<const TFromTo*>(Object->Board->FindFromToByName(Pattern));
    // The net names are compared before the route is searched, so a from-to of another net is
    // refused whatever its route holds.
    if (!F || F->GetNetName() != Object->Net->GetNameView()) return false;
    // A from-to without a route list connects nothing.
    return F->RoutePrimitives && F->RoutePrimitives->IndexOf(Object) >= 0;
}

bool IsInFromToClassAsFromTo(const TPrimitive* FromTo, std::string_view ClassName) {
    if (!FromTo || !FromTo->Board) return false;
    const auto* C = static_cast<const TObjectClass*>(FromTo->Board->FindClassByName(ClassName));
    if (!C) return false;
    const std::string Id = IdentifierOf(*FromTo);
    // Members are compared exactly, without wildcards or case folding.
    for (const std::string& M : C->GetMembers())
        if (M == Id) return true;
    return false;
}

bool IsInFromToClass(const TPrimitive* Object, std::string_view ClassName) {
    if (!Object || !Object->Board || !BelongsToNet(Object)) return false;
    const auto* C = static_cast<const TObjectClass*>(Object->Board->FindClassByName(ClassName));
    if (!C) return false;
    for (const std::string& M : C->GetMembers())
        if (IsInFromTo(Object, M)) return true;
    return false;
}

}  // namespace trazelle
