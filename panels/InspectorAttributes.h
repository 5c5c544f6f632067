// The board side of the data inspector: one attribute class per way of showing and editing a
// board attribute (the TPcbAttribute family), the class and the category of each attribute id,
// and two storages: the selected objects of the document in focus (the object inspector) and
// one given object (the find-similar form).
//
// Every value goes through the list adapter of the object's kind; an attribute never touches an
// object's fields itself. Every change of an object goes through the storage's modify
// operations, which tell the board's robots (begin and end modify, so undo records it), redraw
// the object, and bracket a whole posted edit as one process of the board's document.
#pragma once

#include "panels/ExploreEdit.h"
#include "panels/ExplorePrimitive.h"
#include "panels/RT_DataInspector.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;

// The category row an attribute id is filed under: "Kind", "Object Specific" or "Graphical";
// empty outside 0 to 194.
const std::string& InspectorAttributeCategories(Integer Id);

// The ids without a caption or a category, as the start-up check reports them: "Attributes:",
// a line break, then each missing caption in single quotes and a line break, then "... are
// missing. Please correct." (at most 255 characters); empty when the catalogue is complete.
std::string CheckAttributeCatalogue();

class TPcbAttribute : public TAttribute {
public:
    TPcbAttribute(TAttributeSet* AOwnerSet, ExploreAttributeId AAttributeId, TAttributeValueKind AValueKind);
    ExploreAttributeId AttributeId;

    bool IsLink() override;
    bool IsReadOnly() override;
    void FollowLink() override;

protected:
    // The adapter of the current object's kind; nil without a current object or adapter.
    TExplorePrimitive* Adapter() const;
};

class TPcbAttribute_Text : public TPcbAttribute {
public:
    TPcbAttribute_Text(TAttributeSet* Set, ExploreAttributeId Id)
        : TPcbAttribute(Set, Id, TAttributeValueKind::vkText) {}
    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant& Value) override;
};

class TPcbAttribute_Boolean : public TPcbAttribute {
public:
    TPcbAttribute_Boolean(TAttributeSet* Set, ExploreAttributeId Id)
        : TPcbAttribute(Set, Id, TAttributeValueKind::vkBoolean) {}
    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant& Value) override;
};

class TPcbAttribute_Color : public TPcbAttribute {
public:
    TPcbAttribute_Color(TAttributeSet* Set, ExploreAttributeId Id)
        : TPcbAttribute(Set, Id, TAttributeValueKind::vkColor) {}
    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant& Value) override;
    bool EditWithDialog() override;
};

class TPcbAttribute_Float : public TPcbAttribute {
public:
    TPcbAttribute_Float(TAttributeSet* Set, ExploreAttributeId Id)
        : TPcbAttribute(Set, Id, TAttributeValueKind::vkFloat) {}
    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant& Value) override;
    // A text that is no number (with an optional "mm" or "mil" for a distance) is refused.
    void Validate(const std::string& Text, std::string& ErrorText, bool& Accept) override;
};

class TPcbAttribute_Dialog : public TPcbAttribute {
public:
    TPcbAttribute_Dialog(TAttributeSet* Set, ExploreAttributeId Id)
        : TPcbAttribute(Set, Id, TAttributeValueKind::vkDialog) {}
    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant&) override {}
    bool EditWithDialog() override;
};

// The enumerations: the choices come from the pick list that the adapter of the storage's first
// object fills when the attribute is made; a value no choice stands for shows as "ERROR", and a
// text that is no choice is not written.
class TPcbAttribute_Enum : public TPcbAttribute {
public:
    TPcbAttribute_Enum(TAttributeSet* Set, ExploreAttributeId Id);
    std::vector<TExplorePickItem> Choices;

    void GetValue(platform::TVariant& Value) override;
    void SetValue(const platform::TVariant& Value) override;
    void FillPickList(platform::TStrings& List) override;

protected:
    // The choice that shows the current object's value; -1 when none does.
    virtual Integer ShownChoice();
    // Writes the choice at that position.
    virtual void WriteChoice(Integer Index);
};

class TPcbAttribute_EnumOne : public TPcbAttribute_Enum {
public:
    using TPcbAttribute_Enum::TPcbAttribute_Enum;

protected:
    Integer ShownChoice() override;
    void WriteChoice(Integer Index) override;
};

class TPcbAttribute_EnumLayer : public TPcbAttribute_Enum {
public:
    using TPcbAttribute_Enum::TPcbAttribute_Enum;

protected:
    Integer ShownChoice() override;
    void WriteChoice(Integer Index) override;
};

class TPCBAttribute_EnumAsObject : public TPcbAttribute_Enum {
public:
    using TPcbAttribute_Enum::TPcbAttribute_Enum;

protected:
    Integer ShownChoice() override;
    void WriteChoice(Integer Index) override;
};

class TPCBAttribute_Pointer : public TPcbAttribute_Enum {
public:
    using TPcbAttribute_Enum::TPcbAttribute_Enum;

protected:
    Integer ShownChoice() override;
    void WriteChoice(Integer Index) override;
};

class TPCBAttribute_DimensionFormat : public TPcbAttribute_Enum {
public:
    using TPcbAttribute_Enum::TPcbAttribute_Enum;

protected:
    Integer ShownChoice() override;
    void WriteChoice(Integer Index) override;
};

// The attribute of an id's class, owned by Set (nil for an id outside 0 to 194).
std::unique_ptr<TPcbAttribute> CreatePcbAttribute(TAttributeSet& Set, ExploreAttributeId Id);

// The selected objects of the host's current document of one kind (0 board, 1 footprint
// library), in board order.
class TPCBSelectionStorage : public TDataStorage {
public:
    explicit TPCBSelectionStorage(Integer ADocumentKind);
    ~TPCBSelectionStorage() override;
    const Integer DocumentKind;
    ExploreAttributeSet SharedAttributes;

    bool Accepts(TPrimitive* Object) override;
    bool Add(TPrimitive* Object) override;
    void Reload() override;
    void RebuildAttributes() override;
    void BeginModify(TPrimitive* Object) override;
    void EndModify(TPrimitive* Object) override;
    void CancelModify(TPrimitive* Object) override;
    void BeginChanges() override;
    void EndChanges() override;

protected:
    struct TDeferReload {};
    TPCBSelectionStorage(Integer ADocumentKind, TDeferReload) : DocumentKind(ADocumentKind) {}
    void ResetSharedAttributes();
    // A library object off the library board is moved out of the way while it changes.
    virtual bool MovesWhileModified(const TPrimitive& Object) const;

private:
    std::unique_ptr<TExploreEditProcess> FProcess;
    Integer FBracketDepth = 0;
};

// One given object (not owned); edits do not reach it (the find-similar form only reads).
class TPCBSimpleObjectStorage : public TPCBSelectionStorage {
public:
    TPCBSimpleObjectStorage(Integer ADocumentKind, TPrimitive* AHeldObject);
    TPrimitive* const HeldObject;

    bool Accepts(TPrimitive*) override { return true; }
    void Reload() override;
    void BeginModify(TPrimitive*) override {}
    void EndModify(TPrimitive*) override {}

protected:
    bool MovesWhileModified(const TPrimitive&) const override { return false; }
};

}  // namespace trazelle
