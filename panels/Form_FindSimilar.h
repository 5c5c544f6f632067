// Find similar objects: the user picks a template object, marks for each of its attributes
// whether the other objects must hold the same value, a different one or any, and the choices
// become a query that selects, masks and zooms to every object that matches.
//
//     TFindSimilarObjectsForm Form(Template, Board);   // its settings read back
//     Form.FillInspector();                             // every match "Any", the kind "Same"
//     Form.ApplyQuery(Form.BuildQuery());               // e.g. (ObjectKind = 'Track') And (Width = '10')
//
// Values go into the query text as quoted literals of the query language (a quote doubled), so
// whatever a name holds it stays one value of the query.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RowGrid.h"
#include "platform/gui/StdCtrls.h"

#include <memory>
#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class TPCBSimpleObjectStorage;
class IPCBGraphicalViewInterface;

inline constexpr const char* FindSimilarInspectorLayoutKey = "\\Software\\Quorva\\Vexlor\\FindSimilar\\Inspector";
inline constexpr const char* FindSimilarSettingsKey = "Software\\Quorva\\Vexlor";
inline constexpr const char* FindSimilarSettingsSection = "PCB Find Similar Objects";

// The attribute ids whose value texts carry a unit and are compared as numbers.
bool IsFindSimilarNumericAttribute(Integer Id);

class TFindSimilarObjectsForm : public platform::TForm {
public:
    TFindSimilarObjectsForm(TPrimitive* ATemplateObject, TBoard* ABoard);
    ~TFindSimilarObjectsForm() override;

    TBoard* Board() const { return FBoard; }
    TPrimitive* TemplateObject() const { return FTemplateObject; }
    TPCBSimpleObjectStorage& Storage() const { return *FStorage; }
    platform::TInspector* Inspector() const { return FInspector; }

    void FillInspector();
    std::string BuildQuery();
    void ApplyQuery(const std::string& Text);
    void LoadSettings();
    void SaveSettings();

    void Button_ApplyClick();
    void Button_OKClick();
    void InspectorEdited();

    platform::TCheckBox* CheckBox_Zoom = nullptr;
    platform::TCheckBox* CheckBox_Filter = nullptr;
    platform::TCheckBox* CheckBox_Select = nullptr;
    platform::TCheckBox* CheckBox_CreateExpression = nullptr;
    platform::TCheckBox* CheckBox_ClearExisting = nullptr;
    platform::TCheckBox* CheckBox_WholeLibrary = nullptr;

private:
    TBoard* FBoard;  // not owned
    TPrimitive* FTemplateObject;  // not owned
    std::unique_ptr<TPCBSimpleObjectStorage> FStorage;
    platform::TInspector* FInspector = nullptr;
};

// True when the dialog was closed with OK.
bool RunFindSimilarDialog(TPrimitive* TemplateObject, TBoard* Board);
// The template is the object under the view's pick location (UnderCursor), or one the user
// points at; false when there is none or the choice was cancelled.
bool RunFindSimilar(TBoard& Board, IPCBGraphicalViewInterface& View, bool UnderCursor);

// The RunQuery process's find-similar: mode 0, the user picks the template object; 1, the
// object under the cursor is the template. False when the dialog is not available (no location
// chooser to pick with).
bool FindSimilarObjects(TBoard& Board, IPCBGraphicalViewInterface& View, Integer Mode);

}  // namespace trazelle
