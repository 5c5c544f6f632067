// The footprint link dialog (" PCB Model"): the schematic editor asks the board module, through
// the server module's IFootprintLinkDialog, to link one schematic component's model
// implementation to a PCB footprint. The dialog reads both through the schematic server's query
// entries, lets the user name the footprint and say where it comes from (any library, a library
// file name, a full library path, or the component's integrated library), previews the
// footprint the integrated-library server finds, and on OK writes the implementation back in one
// write.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/StdCtrls.h"
#include "server/Rt_forms.h"
#include "server/ServerBase.h"
#include "server/SiblingModules.h"
#include "services/ServiceSlot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace trazelle {

// The footprint operation of the preview view: shows the named footprint of the library file.
struct IFootprintPreview : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{8C362769-D56C-426B-B07A-C77981161D54}");
    virtual void ShowFootprint(std::string_view ModelName, std::string_view LibraryPath) = 0;
};

// Makes the preview's view (a component painter view that answers IFootprintPreview); until
// one is installed the dialog shows no picture, only the found-in text and the messages.
using TFootprintPreviewMaker = std::function<ComPtr<IExternalForm>()>;
TRAZELLE_HOOK_SLOT_DECLARE(TFootprintPreviewMaker, FootprintPreviewMaker)
// A new preview view from the installed maker; nil without one.
ComPtr<IExternalForm> MakeFootprintPreview();

class TSchPCBLIBDialog : public TServerDialog {
public:
    TSchPCBLIBDialog(platform::TComponent* AOwner, TSiblingModules* Siblings, TSchHandle Implementation,
                     TSchHandle Component, Byte Mode);

    // Fills the controls from the implementation and the component.
    void FillDialog();
    // Writes the controls back into the implementation and the implementation to the
    // schematic server.
    void StoreImplementation();

    // The enabled states and colours of the controls for the selected source.
    void UpdateControls();
    void UpdatePreview();
    // The library text the plain search takes: the location for "Library path", the file name
    // for "Library name", else empty.
    std::string LibraryText() const;
    std::string NotFoundText() const;
    // Runs a button's or edit's work; a failure of the library server is shown and the dialog
    // stays open.
    void Guarded(const std::function<void()>& Work);

    TComponentImplementation& Implementation() { return *FImplementation; }
    TSchComponent& Component() { return *FComponent; }
    platform::TEdit* NameTE = nullptr;
    platform::TEdit* DescriptionTE = nullptr;
    platform::TEdit* FileNameTE = nullptr;
    platform::TEdit* LocationTE = nullptr;
    platform::TRadioButton* AnyRB = nullptr;
    platform::TRadioButton* NameRB = nullptr;
    platform::TRadioButton* PathRB = nullptr;
    platform::TRadioButton* IntegratedRB = nullptr;
    platform::TButton* PinMapBtn = nullptr;
    platform::TButton* SelectBtn = nullptr;
    platform::TButton* BtnChoose = nullptr;
    platform::TButton* OKBtn = nullptr;
    platform::TButton* CancelBtn = nullptr;
    platform::TLabel* FoundInPlaceholderLabel = nullptr;
    platform::TLabel* FoundInLabel = nullptr;
    platform::TPanel* PnlFootprint = nullptr;
    platform::TOpenDialog* OpenDialog1 = nullptr;
    // The preview panel, made on first need.
    TExternalFormComponent* Preview = nullptr;

private:
    // The library path of the footprint found for the name, or empty.
    std::string FindFootprint(const std::string& Name);
    void HidePreview(const std::string& Caption);
    void SelectClick();
    void ChooseClick();
    void OkClick();

    TSiblingModules* FSiblings;
    std::unique_ptr<TSchComponent> FComponent;
    std::unique_ptr<TComponentImplementation> FImplementation;
    Byte FMode;
    bool FFilling = false;
};

// Runs the dialog for the implementation and the component; true when the user confirmed with
// OK. The schematic server's entries are bound again first (it may have been loaded later).
bool RunFootprintLinkDialog(std::uint64_t Implementation, std::uint64_t Component, Byte Mode);

}  // namespace trazelle
