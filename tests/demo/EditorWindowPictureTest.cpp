// A picture of the demo board's editor window as the host lays it out: the board view in the
// document area and the navigator at its right, with the power nets chosen (the board masked
// and zoomed to them) and the bird's-eye view of the whole board. Saved under the build
// folder's pictures as editor-with-navigator.png.
#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "server/Document.h"
#include "server/Main.h"
#include "server/PanelViews.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

// The host's place for one view: a panel of the window.
class TPlace : public platform::TImplements<platform::TInterfacedObject, IExternalFormHolder> {
public:
    explicit TPlace(platform::TWinControl* AArea) : Area(AArea) {}
    platform::HWND GetWindow() override { return Area->Handle(); }
    platform::TWinControl* Area;
};

TEST(EditorWindowPicture, TheDemoBoardWithItsNavigator) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-editor-picture");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    {
        const ComPtr<TPCBDocument> Document = CreateServerObject<TPCBDocument>(nullptr, "", "PCB");
        demo::BuildDemoBoard(*Document->GetBoard());
        auto* Window = platform::TComponent::Create<platform::TForm>(nullptr);
        Window->SetCaption("Vexlor - Demo");
        Window->SetBounds(0, 0, 1200, 760);
        auto* Side = new platform::TPanel(Window);
        Side->SetWidth(280);
        Side->SetAlign(platform::TAlign::alRight);
        Side->SetParent(Window);
        auto* Area = new platform::TPanel(Window);
        Area->SetAlign(platform::TAlign::alClient);
        Area->SetParent(Window);
        const ComPtr<IExternalFormHolder> AreaPlace(new TPlace(Area)), SidePlace(new TPlace(Side));

        auto* Editor = dynamic_cast<TPCBGraphicalServerView*>(Document->GetViewByName("PCBEditor").Get());
        auto* Navigator = dynamic_cast<TPCBNavigatorView*>(Document->GetViewByName("PCBNavigator").Get());
        ASSERT_TRUE(Editor && Navigator);
        Editor->SetHolder(AreaPlace.Get());
        Editor->Attach();
        Editor->SetBounds(0, 0, Area->ClientWidth(), Area->ClientHeight());
        Navigator->SetHolder(SidePlace.Get());
        Navigator->Attach();
        Navigator->SetBounds(0, 0, Side->ClientWidth(), Side->ClientHeight());
        Editor->FitToDocument();

        // Choose the power class and its nets: the board is masked and zoomed to them.
        TPCBNavigator& Nav = *Navigator->Navigator();
        Nav.RefreshAll();
        platform::TTreeList* Classes = Nav.List(nlNetClasses);
        for (Integer I = 0; I < Classes->Count(); ++I)
            if (Classes->Items(I)->Values(0) == "Power") {
                Classes->Items(I)->SetSelected(true);
                Classes->SetFocusedNode(Classes->Items(I));
            }
        Nav.ListChanged(Classes);
        ASSERT_GT(Nav.List(nlNets)->Count(), 0);
        Nav.List(nlNets)->SelectAll();
        Nav.ListChanged(Nav.List(nlNets));
        EXPECT_GT(Nav.List(nlNodes)->Count(), 0);

        const std::filesystem::path Folder = TRAZELLE_PICTURE_DIR;
        std::filesystem::create_directories(Folder);
        const std::string File = (Folder / "editor-with-navigator.png").string();
        platform::SaveControlImage(*Window, File);
        EXPECT_GT(std::filesystem::file_size(File), 10000u);

        Editor->SetHolder(nullptr);
        Navigator->SetHolder(nullptr);
        Window->Free();
    }
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
}

}  // namespace
}  // namespace trazelle::test
