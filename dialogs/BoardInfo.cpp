/*
 * Shows a summary of the current board on three pages and reports whether it was closed for a
 * report. The exported function turns its fifteen short strings into an array, the constructor
 * copies that into T and lays out labels without values, and SetState_AllControls fills them from
 * T and from counts taken off the current board. T is read by index here and in ApplyReportRule,
 * so the caller's order of texts must not change. LastPage lives outside the form and carries the
 * page from one opening to the next.
 */
#include "dialogs/BoardInfo.h"

#include "dialogs/BoardInfoLists.h"
#include "dialogs/PlaneInfo.h"
#include "dialogs/Proxies.h"

namespace dorvatz {

namespace {
Integer LastPage = 0;
// These values are compared with ActivePageIndex, so they must match the order in which the
// constructor creates the tab sheets.
enum : Integer { PageGeneral = 0, PageComponents = 1, PageNets = 2 };
}  // namespace

Integer LastBoardInfoPage() { return LastPage; }

// Image rows grow downwards, so the board's lowest corner is the bottom left of the white box, at
// (10, 58). The red mark from (8, 56) to (12, 60) is centred on it.
TPaletteImage BoardInfoPicture() {
    TPaletteImage I = MakePaletteImage(110, 80, StockPalette());
    // A white board with a shadow, its lowest corner and its two sizes marked.
    FillBox(I, 14, 8, 100, 62, InkShadow);
    FillBox(I, 10, 4, 96, 58, InkWhite);
    FrameBox(I, 10, 4, 96, 58, InkBlack);
    FillBox(I, 8, 56, 12, 60, InkRed);
    // The two measuring lines span exactly the edges of the white box, 10 to 96 across and 4 to 58
    // down. If the box moves, these lines and their arrow heads must move with it.
    DrawLine(I, 10, 70, 96, 70, InkBlue);
    DrawArrowHead(I, 10, 70, -1, 0, InkBlue);
    DrawArrowHead(I, 96, 70, 1, 0, InkBlue);
    DrawLine(I, 104, 4, 104, 58, InkBlue);
    DrawArrowHead(I, 104, 4, 0, -1, InkBlue);
    DrawArrowHead(I, 104, 58, 0, 1, InkBlue);
    // Three component outlines start at 20, 44 and 68; the last ends at 82, inside the board's
    // right edge at 96.
    for (int K = 0; K < 3; ++K) FrameBox(I, 20 + 24 * K, 20, 34 + 24 * K, 30, InkBlack);
    return I;
}

TPCBInformation::TPCBInformation(const std::array<std::string, 15>& Texts)
    : TLibraryDialog("PCBInformation", "PCB Information"), T(Texts) {
    SetClientWidth(420);
    SetClientHeight(330);
    PageControl = new platform::TPageControl(this);
    PageControl->SetName("PageControl");
    PageControl->SetParent(this);
    PageControl->SetBounds(8, 8, 404, 278);
    const auto Page = [this](const char* Name, const char* Caption) {
        auto* P = new platform::TTabSheet(this);
        P->SetName(Name);
        P->SetCaption(Caption);
        P->SetPageControl(PageControl);
        return P;
    };
    platform::TTabSheet* General = Page("GeneralSheet", "General");
    platform::TTabSheet* Components = Page("ComponentsSheet", "Components");
    platform::TTabSheet* Nets = Page("NetsSheet", "Nets");
    // Makes a fixed caption and, 84 to the right of its left edge, the label for the value. Only
    // the value label is named and returned; no pointer to the caption is kept.
    const auto Value = [this](platform::TWinControl& Parent, const char* Name, const char* Caption, Integer Left,
                              Integer Top) {
        auto* L = new platform::TLabel(this);
        L->SetParent(&Parent);
        L->SetCaption(Caption);
        L->SetBounds(Left, Top, 80, 16);
        auto* V = new platform::TLabel(this);
        V->SetName(Name);
        V->SetParent(&Parent);
        V->SetBounds(Left + 84, Top, 90, 16);
        return V;
    };
    // General: the primitives and the board's size.
    platform::TGroupBox& Primitives = AddGroup(*General, "PrimitivesGroup", " Primitives ", 6, 6, 180, 236);
    // Row advances Top by 20 on each call, so the order of the calls is the order on screen. The
    // eleventh row starts at 18 + 10 * 20 = 218 and ends at 234, just inside the group's height of
    // 236; a twelfth needs a taller group.
    Integer Top = 18;
    const auto Row = [&](const char* Name, const char* Caption) {
        platform::TLabel* L = Value(Primitives, Name, Caption, 8, Top);
        Top += 20;
        return L;
    };
    Arcs = Row("Arcs", "Arcs");
    Fills = Row("Fills", "Fills");
    Pads = Row("Pads", "Pads");
    Strings = Row("Strings", "Strings");
    Tracks = Row("Tracks", "Tracks");
    Vias = Row("Vias", "Vias");
    Polygons = Row("Polygons", "Polygons");
    Coordinates = Row("Coordinates", "Coordinates");
    Dimensions = Row("Dimensions", "Dimensions");
    Holes = Row("Holes", "Pad/Via Holes");
    DRCViolations = Row("DRCViolations", "DRC Violations");
    platform::TGroupBox& Size = AddGroup(*General, "BoardGroup", " Board Dimensions ", 192, 6, 200, 236);
    WhitePage = new platform::TImage(this);
    WhitePage->SetName("WhitePage");
    WhitePage->SetParent(&Size);
    WhitePage->SetBounds(40, 20, 110, 80);
    XSize = Value(Size, "XSize", "Width", 8, 110);
    YSize = Value(Size, "YSize", "Height", 8, 130);
    MinimumXY = new platform::TLabel(this);
    MinimumXY->SetName("MinimumXY");
    MinimumXY->SetParent(&Size);
    MinimumXY->SetBounds(8, 154, 184, 16);
    // Components: the list and the counts by side.
    TotalComps = Value(*Components, "TotalComps", "Total", 8, 8);
    TopComps = Value(*Components, "TopComps", "Top", 8, 28);
    BotComps = Value(*Components, "BotComps", "Bottom", 8, 48);
    CompsListBox = new TTeThemeListBox(this);
    CompsListBox->SetName("CompsListBox");
    CompsListBox->SetParent(Components);
    CompsListBox->SetBounds(190, 8, 200, 230);
    CompsListBox->Columns = 3;
    // FillComponentList adds one side after the other; sorting merges both sides into a single run
    // of designators.
    CompsListBox->SetSorted(true);
    // Nets: the list, the count and the planes.
    NetsLoaded = Value(*Nets, "NetsLoaded", "Loaded", 8, 8);
    NetsListBox = new TTeThemeListBox(this);
    NetsListBox->SetName("NetsListBox");
    NetsListBox->SetParent(Nets);
    NetsListBox->SetBounds(190, 8, 200, 230);
    NetsListBox->Columns = 3;
    NetsListBox->SetSorted(true);
    auto* PwrGnd = new TTeThemeButton(this);
    PwrGnd->SetName("PwrGnd");
    PwrGnd->SetCaption("&Pwr/Gnd...");
    PwrGnd->SetParent(Nets);
    PwrGnd->SetBounds(8, 40, 100, 25);
    // This button sets no ModalResult, unlike the two below, so the summary stays open behind the
    // plane information.
    PwrGnd->OnClick = [](platform::TObject*) { RunInternalPlaneInfo(""); };

    Report = new TTeThemeButton(this);
    Report->SetName("Report");
    Report->SetCaption("Report...");
    Report->SetParent(this);
    // The mrOk result is what makes the exported function return 1; closing by the other button
    // gives 0.
    Report->ModalResult = platform::mrOk;
    Report->SetBounds(420 - 2 * 83, 296, 75, 25);
    Close = new TTeThemeButton(this);
    Close->SetName("Close");
    Close->SetCaption("Close");
    Close->SetParent(this);
    Close->ModalResult = platform::mrCancel;
    // Enter and Escape both act as Close, so a report is made only when its button is chosen.
    Close->Default = true;
    Close->Cancel = true;
    Close->SetBounds(420 - 83, 296, 75, 25);
    // Closing remembers the page (OK remembers it through the read-back).
    Close->OnClick = [this](platform::TObject*) { LastPage = PageControl->ActivePageIndex(); };
    PageControl->OnChange = [this](platform::TObject*) { ApplyReportRule(); };
    // The picture is drawn afresh at each showing, so the recolouring starts from the stock
    // palette and not from an already recoloured image.
    OnShow = [this](platform::TObject*) {
        ApplyReportRule();
        TPaletteImage P = BoardInfoPicture();
        RecolorButtonGlyph(P);
        WhitePage->SetBitmap(PaletteImageBitmap(P));
    };
    FinishForm();
}

// Disables the report button on a page that has nothing to list: Components when the total is "0",
// Nets when the loaded count is "0". The General page never disables it. The test is on the exact
// text, so an empty text leaves the button enabled.
void TPCBInformation::ApplyReportRule() {
    const Integer Page = PageControl->ActivePageIndex();
    Report->SetEnabled(!(Page == PageComponents && T[8] == "0") && !(Page == PageNets && T[12] == "0"));
}

// The indices follow the caller's order, not the order of the rows on screen: Strings is the
// fourth row but takes T[10]. T[13] is not displayed.
void TPCBInformation::SetState_AllControls() {
    MinimumXY->SetCaption("(Min: " + T[0] + " , " + T[1] + ")");
    XSize->SetCaption(T[2]);
    YSize->SetCaption(T[3]);
    Arcs->SetCaption(T[4]);
    Fills->SetCaption(T[5]);
    Pads->SetCaption(T[6]);
    Tracks->SetCaption(T[7]);
    TotalComps->SetCaption(T[8]);
    Holes->SetCaption(T[9]);
    Strings->SetCaption(T[10]);
    Vias->SetCaption(T[11]);
    NetsLoaded->SetCaption(T[12]);
    DRCViolations->SetCaption(T[14]);
    FillNetList(*NetsListBox);
    // The side counts, and the polygon, dimension and coordinate counts below, are not among the
    // caller's texts, so they are taken from the current board. FillComponentList must run before
    // the two side labels are set, because it produces both numbers.
    Integer Top = 0, Bottom = 0;
    FillComponentList(*CompsListBox, Top, Bottom);
    SetLabelInt(*TopComps, Top);
    SetLabelInt(*BotComps, Bottom);
    SetLabelInt(*Polygons, CountObjects(IdPolygon));
    SetLabelInt(*Dimensions, CountObjects(IdDimension));
    SetLabelInt(*Coordinates, CountObjects(IdCoordinate));
    PageControl->SetActivePageIndex(LastPage);
    // Applied once more after the page is restored, so the button is right even if setting the
    // page from code raises no OnChange.
    ApplyReportRule();
}

void TPCBInformation::GetState_AllControls() { LastPage = PageControl->ActivePageIndex(); }

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunPCBInformationDialog(const PcbApiShortString* T1, const PcbApiShortString* T2,
                                                            const PcbApiShortString* T3, const PcbApiShortString* T4,
                                                            const PcbApiShortString* T5, const PcbApiShortString* T6,
                                                            const PcbApiShortString* T7, const PcbApiShortString* T8,
                                                            const PcbApiShortString* T9, const PcbApiShortString* T10,
                                                            const PcbApiShortString* T11, const PcbApiShortString* T12,
                                                            const PcbApiShortString* T13, const PcbApiShortString* T14,
                                                            const PcbApiShortString* T15) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        const PcbApiShortString* In[15] = {T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11, T12, T13, T14, T15};
        std::array<std::string, 15> Texts;
        // The parameters count from 1 and the array from 0, so T9 becomes Texts[8], the component
        // total. A null pointer gives an empty text, which leaves that label blank.
        for (std::size_t I = 0; I < Texts.size(); ++I) Texts[I] = In[I] ? ShortText(*In[I]) : std::string();
        auto Form = MakeDialog<TPCBInformation>(Texts);
        return Form->RunDialog() ? 1 : 0;
    });
}
