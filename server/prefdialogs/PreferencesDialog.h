// The Preferences dialog: a tab control whose pages are editor frames contributed by page
// units. Each unit registers a factory at start-up; each opening of the dialog asks every
// factory for a fresh page, orders the pages by their sort keys and loads them. OK stores
// every page into the system preferences; Cancel drops their changes. It sits with the
// server's forms because its pages run the dialog library's layer drawing order dialog and
// the default primitives' property dialogs.
#pragma once

#include "server/Rt_forms.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TPageControl;
class TRadioGroup;
class TTabSheet;
}  // namespace platform

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// A page of the dialog.
class TOptionsPage : public TDialogFrame {
public:
    explicit TOptionsPage(platform::TComponent* AOwner) : TDialogFrame(AOwner) {}
    virtual void SetDefaults() {}
    // The page's name; the caption unless a page says otherwise.
    virtual void GetPageName(std::string& Name) { GetCaption(Name); }
    // The order of the tabs: the page name, else the component name, else a number of the frame.
    virtual void GetSortKey(std::string& Key);
};

using TOptionsPageFactory =
    std::function<TOptionsPage*(platform::TComponent* Owner, TBoard* Board, IPCBGraphicalViewInterface* View)>;

// Appends a factory (nil is ignored).
void RegisterOptionsPage(TOptionsPageFactory Factory);
void ClearOptionsPages();

class TOptionsDialog_Form : public TServerDialog {
public:
    TOptionsDialog_Form(platform::TComponent* AOwner, TBoard* ABoard, IPCBGraphicalViewInterface* AView);
    // Loads every page and selects the one named (without regard to case); an empty name
    // selects the first page.
    void SelectPage(const std::string& TabName);
    void SaveAllPages();

    struct TRegisteredPage {
        std::string Name;
        std::string SortKey;
        platform::TTabSheet* TabSheet = nullptr;
        TOptionsPage* Page = nullptr;
    };
    // In sort order.
    const std::vector<TRegisteredPage>& Pages() const { return FPages; }
    TOptionsPage* FindPage(const std::string& Name) const;

    TBoard* Board;
    IPCBGraphicalViewInterface* View;
    platform::TPageControl* PageControl_Main;
    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;

private:
    std::vector<TRegisteredPage> FPages;
};

// True when the user pressed OK.
bool RunPreferencesDialog(TBoard* Board, IPCBGraphicalViewInterface* View, const std::string& TabName);

class TFromToDisplaySettingsForm : public TServerDialog {
public:
    explicit TFromToDisplaySettingsForm(platform::TComponent* AOwner);
    platform::TRadioGroup* RadioGroup_FromTos;
    platform::TRadioGroup* RadioGroup_PadTypes;
};

// On OK the two chosen modes (0 automatic, 1 never, 2 always).
bool RunFromToDisplaySettings(Byte& FromTos, Byte& PadTypes);

// The four pages of the system preferences register their factories.
void RegisterPreferencePages();

}  // namespace trazelle
