// The query engine of one board: the expression engine with the board vocabulary registered.
//
// Every function reads one object, the object under test, set before each evaluation:
//   - constants: the 83 layer names, "c" + the 50 rule kinds' short names, five pad shapes
//     (each constant's value is its own name as a text);
//   - layer checks (OnTop, OnSignal, OnTopPaste ...), attribute checks (IsSelected, NetLength,
//     IsThruPin ...), object type checks (IsPad, IsRule_Clearance ...);
//   - the 202 fields (QueryFields.cpp): the list panel's attribute texts of the object;
//   - the 15 membership checks with arguments (MembershipChecks.cpp): InNet('GND*'),
//     InNetClass('Power'), HasFootprintPad('DIP14', '1'), InRegion(0, 0, 1000, 1000) ...
// An identifier nothing else knows is looked up among the board's named objects and then
// stands for itself as a text, so InNet(GND) works like InNet('GND') when a net GND exists.
//
//     TPCBExpressionEngine E(&Board);
//     E.AddFunction("Test", "IsPad And InNet('GND*')");
//     bool Match = E.TestPrimitive(SomePad);
#pragma once

#include "model/base/BaseType.h"
#include "query/ExpressionEngine.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;
class TNet;
class TComp;

class TPCBExpressionEngine : public TExpressionEngine {
public:
    // The category texts: five function categories, then the three constant categories.
    static constexpr const char* Categories[8] = {
        "Fields", "Object Type Checks", "Attribute Checks", "Membership Checks", "Layer Checks",
        "Layers", "Rule Types",         "Pad Shapes"};

    explicit TPCBExpressionEngine(TBoard* ABoard);
    static std::unique_ptr<TPCBExpressionEngine> CreateForBoard(TBoard* ABoard) {
        return std::make_unique<TPCBExpressionEngine>(ABoard);
    }

    TBoard* GetBoard() const { return Board; }
    void SetObjectUnderTest(TPrimitive* Primitive) { ObjectUnderTest = Primitive; }
    TPrimitive* GetObjectUnderTest() const { return ObjectUnderTest; }
    // Sets the object, runs "Test" and takes the answer as a Boolean (EQueryError on failure).
    bool TestPrimitive(TPrimitive* Primitive);

    bool ResolveUnknownIdentifier(std::string_view Name, TQueryValue& Value) override;

    // The owning net: the object itself when it is a net; its effective net for arcs, pads,
    // vias, tracks, texts, fills, connections and rules; nil otherwise. The same for components.
    static TNet* OwningNet(const TPrimitive* P);
    // The same with P's effective net given (as GetEffectiveNet answers it, or a memo of it).
    static TNet* OwningNet(const TPrimitive* P, TNet* Effective);
    // The part of an object that InNet and InNetClass read: its owning net. A query that
    // reads nothing else (ReadsOwningNetOnly) answers the same for two objects of one owning
    // net (nil included) while the net's name and the board's classes stay as they are.
    static constexpr std::uint8_t OwningNetPart = 1;
    bool ReadsOwningNetOnly(const TCompiledQuery& Query) const { return ReadsObjectPartOnly(Query, OwningNetPart); }
    static TComp* OwningComponent(const TPrimitive* P);
    // Not a connection, net, class, rule, from-to, violation, embedded object or board.
    static bool IsLayeredObject(const TPrimitive* P);

    // Class membership through the board's classes, by the object's name (the lists are
    // rebuilt after any class edit).
    bool ObjectInNamedClass(const TPrimitive* Object, std::string_view ClassName);

private:
    void RegisterConstants();
    void RegisterLayerChecks();
    void RegisterAttributeChecks();
    void RegisterObjectTypeChecks();
    void RegisterFields();  // QueryFields.cpp
    void RegisterMembershipChecks();  // MembershipChecks.cpp
    void RebuildClassLists();

    TBoard* Board = nullptr;
    TPrimitive* ObjectUnderTest = nullptr;

    // For each member name of a net or component class: the upper-case names of the classes
    // that list it, sorted; and the epoch of class edits the lists were built at.
    std::unordered_map<std::string, std::vector<std::string>> ClassesOfMember;
    std::uint64_t ClassListsEpoch = ~std::uint64_t{0};
};

// The 202 field names with their attribute ids, in registration order.
std::vector<std::pair<std::string, int>> QueryFieldNames();
// A field's value from the attribute text (Text is changed: units stripped).
void QueryFieldValue(int AttributeId, std::string& Text, TQueryValue& Result);

// Counts edits of object classes (the result cache bumps it when a class changes); class
// memberships remembered under an older count are not used.
std::uint64_t QueryClassEpoch();
void BumpQueryClassEpoch();
// Clears the one-entry memory of InNetClass (every query run starts with it).
void ClearInNetClassMemory();

}  // namespace trazelle
