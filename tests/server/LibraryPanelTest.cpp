// The footprint library panel: its rows, its layout, and the processes its controls send
// through the host.
#include "server/LibraryPanel.h"

#include "ServerFakes.h"
#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// Turns the call log inherited from the fake client into a list of launches that a test can
// compare as a whole. Log entries that don't start with "LaunchProcess(" are skipped, so other
// host calls don't disturb the comparison.
class TLaunchLog : public TFakeClient {
public:
    // The processes launched, as "Name|Parameters".
    std::vector<std::string> Launched() const {
        std::vector<std::string> L;
        for (const std::string& Entry : Log)
            if (Entry.rfind("LaunchProcess(", 0) == 0) {
                // The prefix "LaunchProcess(" is 14 characters long. Taking size minus 15
                // characters from there also drops the closing parenthesis.
                std::string Body = Entry.substr(14, Entry.size() - 15);
                Body = Body.substr(0, Body.rfind(','));  // the buffer size
                // The name ends at the first comma, while the size was cut off at the last one, so
                // commas inside the parameters survive.
                const auto Comma = Body.find(',');
                const std::string Params = Body.substr(Comma + 1);
                L.push_back(Body.substr(0, Comma) + (Params == "<none>" ? "" : "|" + Params));
            }
        return L;
    }
};

// Gives each test a panel over a library of four footprints, added in mixed case and out of order.
// The tests use row numbers from the sorted list: 0 is C0805, 1 is DIP14, 2 is R0805 and 3 is
// SOT23.
class LibraryPanel : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetMessageService();
        Client = platform::MakeInterfaced<TLaunchLog>();
        SetClientInterface(Client.Get());
        for (const char* Name : {"Dip14", "sot23", "R0805", "C0805"}) Library.NewFootprint()->SetName(Name);
        Library.AttachFootprintsToBoard();
        // The panel has no owner, so TearDown has to delete it. That happens while the library it
        // points to still exists, because the fixture's members go later.
        Panel = platform::TComponent::Create<TPCBLibPanel>(nullptr);
        Panel->SetLibrary(&Library);
    }
    void TearDown() override {
        delete Panel;
        SetClientInterface(nullptr);
        platform::ResetMessageService();
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> R;
        for (Integer I = 0; I < Panel->GetComponentCount(); ++I) R.push_back(Panel->GetItemText(I));
        return R;
    }
    // Marks rows directly in the list control. SetSelected doesn't move the current row, which the
    // copying test depends on.
    void Select(std::initializer_list<Integer> RowsToSelect) {
        Panel->ComponentList()->ClearSelection();
        for (Integer R : RowsToSelect) Panel->ComponentList()->SetSelected(R, true);
    }

    TBoard Board;
    // Takes the address of Board, so Board has to be declared first. It is then also destroyed
    // after the library.
    TPCBComponentLibrary Library{&Board, "Parts.PcbLib"};
    ComPtr<TLaunchLog> Client;
    TPCBLibPanel* Panel = nullptr;
};

using TLines = std::vector<std::string>;

}  // namespace

TEST_F(LibraryPanel, RowsAreTheMatchingFootprintsInUpperCaseSorted) {
    EXPECT_EQ(Rows(), (TLines{"C0805", "DIP14", "R0805", "SOT23"}));
    EXPECT_EQ(Panel->GetCurrentIndex(), 0);
    // Filling the panel also moves the library's own current footprint to the first row.
    EXPECT_EQ(Library.Current->GetName(), "C0805");

    // A mask keeps the current footprint where it still shows it.
    Panel->SelectComponentByName("r0805");
    // The question mark stands for one character, so C0805 and R0805 match while DIP14 and SOT23
    // drop out.
    Panel->MaskEdit()->SetText("?0805");
    std::uint16_t Enter = 13;
    Panel->MaskObjKeyDown(Enter);
    EXPECT_EQ(Rows(), (TLines{"C0805", "R0805"}));
    EXPECT_EQ(Panel->GetCurrentComponentName(), "R0805");

    // A mask that matches nothing: no rows, no current row, the library keeps its footprint.
    Panel->MaskEdit()->SetText("X*");
    // Applies the mask without a key press, as the Enter key did above.
    Panel->UpdateComponentList();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Panel->GetCurrentIndex(), -1);
    EXPECT_EQ(Panel->GetCurrentComponentName(), "");
    EXPECT_EQ(Library.Current->GetName(), "R0805");
    // Asking for a row that doesn't exist gives an empty text.
    EXPECT_EQ(Panel->GetItemText(0), "");
}

TEST_F(LibraryPanel, FocusKeepsOtherSelectionsWhileSelectReplacesThem) {
    Select({0, 1});
    Panel->FocusComponentByName("sot23");
    EXPECT_EQ(Panel->GetCurrentIndex(), 3);
    // Rows 0 and 1 stay selected and row 3 joins them, which makes three.
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 3);
    Panel->SelectComponentByName("DIP14");
    EXPECT_EQ(Panel->GetCurrentIndex(), 1);
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 1);
    // An empty name leaves the selection as it was, whereas an unknown name, tried next, clears
    // it.
    Panel->SelectComponentByName("");  // nothing
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 1);
    Panel->SelectComponentByName("NONE");
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 0);
}

TEST_F(LibraryPanel, ColumnsFollowTheWidth) {
    // With a width of 154 and a margin of 10 on both sides, 134 remain for the buttons. Four
    // columns get 134 / 4 = 33 each and the last one takes the remainder, 35, so it ends at 144.
    // Two columns get 67 each.
    Panel->SetBounds(0, 0, 154, 829);
    Panel->LayoutControls();
    struct TCase {
        const char* Name;
        Integer Left, Width;
    } const Cases[] = {{"PrevBtn", 10, 33},       {"FirstBtn", 43, 33},   {"LastBtn", 76, 33},   {"NextBtn", 109, 35},
                       {"Button2", 10, 67},       {"Button1", 77, 67},    {"RemoveBtn", 10, 67}, {"AddBtn", 77, 67},
                       {"UpdatePCBBtn", 10, 134}, {"EditPadBtn", 10, 67}, {"JumpPadBtn", 77, 67}};
    for (const TCase& C : Cases) {
        platform::TButton* B = Panel->Button(C.Name);
        // Stops the test on a missing button, since the next lines use the pointer.
        ASSERT_NE(B, nullptr) << C.Name;
        EXPECT_EQ(B->Left(), C.Left) << C.Name;
        EXPECT_EQ(B->Width(), C.Width) << C.Name;
    }
    EXPECT_EQ(Panel->Button("PrevBtn")->Caption(), "<");
    EXPECT_EQ(Panel->Button("NextBtn")->Caption(), ">");
    EXPECT_EQ(Panel->MaskEdit()->Width(), 106);
}

TEST_F(LibraryPanel, ControlsSendTheirProcessesThroughTheHost) {
    // Two rows are selected beforehand so that the first click has something to clear.
    Select({0, 2});
    Panel->Button("NextBtn")->Click();
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 0);  // the selection is cleared first
    Panel->Button("PrevBtn")->Click();
    Panel->Button("FirstBtn")->Click();
    Panel->Button("LastBtn")->Click();
    Panel->Button("Button1")->Click();
    Panel->Button("Button2")->Click();
    Panel->Button("UpdatePCBBtn")->Click();
    Panel->ListPopupMenu()->Items()->Find("&New")->Click();
    Panel->ListPopupMenu()->Items()->Find("&Paste")->Click();
    // Key 34 is Page Down, which sends the same process as the next button. It accounts for the
    // tenth launch in the list below.
    std::uint16_t Key = 34;
    Panel->ComponentListKeyDown(Key);
    Key = 65;
    Panel->ComponentListKeyDown(Key);  // other keys do nothing
    // No wizard server: "Add" falls back to creating a footprint.
    Panel->Button("AddBtn")->Click();
    // The comparison is exact, so it also fixes the order of the launches and the letter case of
    // each server prefix. The last two entries both come from the one click on "Add": first the
    // wizard, then the fallback.
    EXPECT_EQ(Client->Launched(),
              (TLines{"pcb:NextComponent", "PCB:PreviousComponent", "pcb:FirstComponent", "pcb:LastComponent",
                      "PCB:PlaceComponentFromLibraryEditor", "PCB:ChangeComponentName", "pcb:SetupSpecctraInterface",
                      "pcb:CreateComponent", "pcb:PasteComponent", "pcb:NextComponent", "Cormith:RunWizard|New=True",
                      "PCB:CreateComponent"}));
}

TEST_F(LibraryPanel, AClickGoesToTheFootprintAndARightPressSelectsOnlyAnUnselectedRow) {
    Panel->SelectComponentByIndex(1);
    // Selecting a row by index launches nothing. The single entry expected below comes from the
    // click.
    Panel->LibraryComponentsListObjClick();
    EXPECT_EQ(Client->Launched(), (TLines{"pcb:GotoLibraryComponent|FootPrint = DIP14"}));

    Client->Log.clear();
    Select({0, 1});
    // The list control supplies the row's rectangle, and an offset of 2 puts the press inside it.
    const platform::TRect Row3 = Panel->ComponentList()->ItemRect(3);
    // With Ctrl held, or on a selected row, the selection stays for the menu.
    Panel->LibraryComponentsListObjMouseDown(platform::TMouseButton::mbRight, platform::ssCtrl, Row3.Left + 2,
                                             Row3.Top + 2);
    const platform::TRect Row0 = Panel->ComponentList()->ItemRect(0);
    Panel->LibraryComponentsListObjMouseDown(platform::TMouseButton::mbRight, 0, Row0.Left + 2, Row0.Top + 2);
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 2);
    EXPECT_TRUE(Client->Launched().empty());
    // Row 3 is not selected and Ctrl is up, so this press replaces the two selected rows with row
    // 3, makes it current and goes to its footprint.
    Panel->LibraryComponentsListObjMouseDown(platform::TMouseButton::mbRight, 0, Row3.Left + 2, Row3.Top + 2);
    EXPECT_EQ(Panel->ComponentList()->SelCount(), 1);
    EXPECT_EQ(Panel->GetCurrentComponentName(), "SOT23");
    EXPECT_EQ(Client->Launched(), (TLines{"pcb:GotoLibraryComponent|FootPrint = SOT23"}));
}

TEST_F(LibraryPanel, DeletingAsksOnceForSeveralAndOnlyTheLastRefreshes) {
    Panel->SelectComponentByIndex(2);
    Panel->DeleteComponent1Click();
    // With one row selected, the process gets no parameters and therefore names no footprint.
    EXPECT_EQ(Client->Launched(), (TLines{"PCB:DeleteComponentFromLibrary"}));

    Client->Log.clear();
    Select({0, 1, 3});
    // The answer is scripted before the click because the message box takes it while the click is
    // being handled.
    platform::ScriptMessageAnswer(platform::IDNO);
    Panel->DeleteComponent1Click();
    EXPECT_TRUE(Client->Launched().empty());
    platform::ScriptMessageAnswer(platform::IDYES);
    Panel->DeleteComponent1Click();
    const auto Boxes = platform::MessageTranscript();
    // The two boxes belong to the refused and the confirmed deletion of three footprints. The
    // single deletion at the start showed none.
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text, "Delete 3 Footprints From Library?");
    // NoRefresh=TRUE goes with every footprint but the last, so the refresh waits until all three
    // are deleted.
    EXPECT_EQ(Client->Launched(), (TLines{"PCB:DeleteComponentFromLibrary|FootPrint=C0805|NoRefresh=TRUE",
                                          "PCB:DeleteComponentFromLibrary|FootPrint=DIP14|NoRefresh=TRUE",
                                          "PCB:DeleteComponentFromLibrary|FootPrint=SOT23"}));
}

TEST_F(LibraryPanel, CopyingStartsWithTheCurrentRowAndKeepsTheClipboardForTheOthers) {
    Panel->SelectComponentByIndex(1);
    // These two calls extend the selection to rows 0, 1 and 3, and row 1 stays current.
    Panel->ComponentList()->SetSelected(0, true);
    Panel->ComponentList()->SetSelected(3, true);
    Panel->CopyComponent1Click();
    // DIP14 goes first without an Action, and the remaining rows follow in list order with
    // DoNotClear, so that they add to what the first copy put there.
    EXPECT_EQ(Client->Launched(),
              (TLines{"pcb:CopyComponent|FootPrint=DIP14", "pcb:CopyComponent|Action=DoNotClear|FootPrint=C0805",
                      "pcb:CopyComponent|Action=DoNotClear|FootPrint=SOT23"}));
}

TEST_F(LibraryPanel, NamesThatWouldChangeTheParametersAreNotSent) {
    // Inside a parameter text this name would read as a footprint A followed by a second parameter
    // B with the value C.
    Library.NewFootprint()->SetName("A|B=C");
    Panel->UpdateComponentList();
    Panel->SelectComponentByName("A|B=C");
    // Without this check, an empty launch log could simply mean that no row was current.
    ASSERT_EQ(Panel->GetCurrentComponentName(), "A|B=C");
    Panel->LibraryComponentsListObjClick();
    Panel->CopyComponent1Click();
    EXPECT_TRUE(Client->Launched().empty());
}

TEST_F(LibraryPanel, PadRowsNameThePadsOfTheCurrentFootprint) {
    TLibComponent* Dip = Library.FindFootprint("Dip14");
    // The pads are added as "2" and then "1", so finding "1" in the first row shows that the list
    // is sorted.
    for (const char* Name : {"2", "1"}) {
        auto* P = new TPad();
        P->SetName(Name);
        P->Layer = eMultiLayer;
        Dip->AddPrimitive(P);
    }
    // The footprint is chosen in the library and not in the panel, so UpdatePadList has to follow
    // the library's current footprint.
    Library.SelectComponentByName("Dip14");
    Panel->UpdatePadList();
    ASSERT_EQ(Panel->PadList()->Count(), 2);
    EXPECT_EQ(Panel->PadList()->Items().Get(0), "1");
    // Without a current pad row the pad buttons do nothing.
    Panel->JumpPadBtnClick();
    Panel->LibraryComponentPadsListObjDblClick();
    EXPECT_TRUE(Client->Launched().empty());
}
