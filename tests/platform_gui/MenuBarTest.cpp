/*
 * Checks how a form's main menu becomes a Qt menu bar and how that bar takes its height from the
 * client area. TMenuForm sets up the menu and two aligned panels, and its click handlers log into
 * Clicks, which the tests compare after each step. HandleNeeded creates the window; before that
 * there is no bar to find. Drop-downs are then driven by emitting aboutToShow and triggering their
 * actions, so no event loop or mouse input is needed.
 */
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Runs during static initialisation, ahead of any test that creates the Qt application. The final
// 0 keeps a platform already named in the environment.
const bool Offscreen = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

// A main window as a host builds one: a main menu, a bar on top and an area filling the rest.
class TMenuForm : public TForm {
public:
    explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {
        SetName("MenuForm");
        SetBounds(0, 0, 500, 300);
        Menu = new TMainMenu(this);
        File = Item(Menu->Items(), "&File");
        Item(File, "&New", [this](TObject*) { Clicks.push_back("New"); });
        // The caption "-" makes a separator, which still counts as one of the drop-down's actions.
        Item(File, "-");
        Tools = Item(Menu->Items(), "&Tools");
        Item(Tools, "Run 0");
        Tools->OnClick = [this](TObject*) {
            // The drop-down's own item is clicked first: it brings its entries up to date.
            Clicks.push_back("Tools");
            Tools->Clear();
            // The click is logged before the caption is built, so the number includes it: with
            // "New" already logged, Clicks holds two entries and the caption is "Run 2".
            Item(Tools, "Run " + std::to_string(Clicks.size()), [this](TObject*) {
                Clicks.push_back("Run");
            })->Enabled = false;
        };
        Top = new TPanel(this);
        Top->SetHeight(30);
        Top->SetAlign(TAlign::alTop);
        Top->SetParent(this);
        Area = new TPanel(this);
        Area->SetAlign(TAlign::alClient);
        Area->SetParent(this);
    }
    // The form owns the new item, while Parent only gives its place in the menu. Returning the
    // item lets a caller go on to change it, as the disabled "Run" entry does.
    TMenuItem* Item(TMenuItem* Parent, const std::string& Caption, TNotifyEvent OnClick = {}) {
        auto* I = new TMenuItem(this);
        I->Caption = Caption;
        I->OnClick = std::move(OnClick);
        Parent->Add(I);
        return I;
    }
    // Null both before the form has a widget and when that widget holds no menu bar.
    QMenuBar* Bar() const { return Widget() ? Widget()->W->findChild<QMenuBar*>() : nullptr; }
    // Titles are compared with their "&" included. The bar must exist, so test for Bar() being
    // non-null before calling this.
    QMenu* DropDown(const QString& Title) const {
        for (QAction* A : Bar()->actions())
            if (A->menu() && A->text() == Title) return A->menu();
        return nullptr;
    }

    TMenuItem* File;
    TMenuItem* Tools;
    TPanel* Top;
    TPanel* Area;
    std::vector<std::string> Clicks;
};

}  // namespace

TEST(MenuBar, WithoutAWindowTheWholeFormIsClientArea) {
    TComponentPtr<TMenuForm> Form(TComponent::Create<TMenuForm>(nullptr));
    EXPECT_EQ(Form->MenuBarHeight(), 0);
    EXPECT_EQ(Form->ClientHeight(), 300);
    EXPECT_EQ(Form->Top->Top(), 0);
    // The top panel takes 30 of the 300, and nothing is taken off for a bar.
    EXPECT_EQ(Form->Area->Height(), 270);
}

TEST(MenuBar, AWindowShowsTheMainMenuAboveTheControls) {
    TApplication::EnsureGui();
    TComponentPtr<TMenuForm> Form(TComponent::Create<TMenuForm>(nullptr));
    Form->HandleNeeded();
    ASSERT_NE(Form->Bar(), nullptr);
    const Integer BarHeight = Form->MenuBarHeight();
    EXPECT_GT(BarHeight, 10);
    EXPECT_EQ(Form->ClientHeight(), 300 - BarHeight);
    // The aligned controls fill what the bar leaves, and their widgets sit below it.
    EXPECT_EQ(Form->Top->Top(), 0);
    EXPECT_EQ(Form->Area->Top(), 30);
    EXPECT_EQ(Form->Area->Height(), 300 - BarHeight - 30);
    // Top() counts from the client area, but mapTo counts from the form's own widget, so the bar's
    // height is added here.
    EXPECT_EQ(Form->Area->Widget()->W->mapTo(Form->Widget()->W, QPoint(0, 0)).y(), BarHeight + 30);

    std::vector<QString> Titles;
    for (QAction* A : Form->Bar()->actions()) Titles.push_back(A->text());
    EXPECT_EQ(Titles, (std::vector<QString>{"&File", "&Tools"}));

    // A drop-down is made from the items as they are when it opens.
    QMenu* File = Form->DropDown("&File");
    ASSERT_NE(File, nullptr);
    emit File->aboutToShow();
    ASSERT_EQ(File->actions().size(), 2);
    EXPECT_TRUE(File->actions()[1]->isSeparator());
    File->actions()[0]->trigger();
    EXPECT_EQ(Form->Clicks, (std::vector<std::string>{"New"}));

    QMenu* Tools = Form->DropDown("&Tools");
    ASSERT_NE(Tools, nullptr);
    // Opening runs the OnClick of Tools first, so the placeholder "Run 0" is already replaced when
    // the actions are made.
    emit Tools->aboutToShow();
    ASSERT_EQ(Tools->actions().size(), 1);
    EXPECT_EQ(Tools->actions()[0]->text(), "Run 2");
    EXPECT_FALSE(Tools->actions()[0]->isEnabled());
    EXPECT_EQ(Form->Clicks, (std::vector<std::string>{"New", "Tools"}));

    // An action whose item has gone since its menu was made reaches nothing.
    QAction* Stale = Tools->actions()[0];
    Form->Tools->Clear();
    // The action was made disabled, and Qt ignores trigger() on a disabled action. Enabling it
    // makes sure that the missing item, not the disabled state, is what stops the click.
    Stale->setEnabled(true);
    Stale->trigger();
    EXPECT_EQ(Form->Clicks, (std::vector<std::string>{"New", "Tools"}));

    // New top-level items show once the form is told.
    Form->Item(Form->Menu->Items(), "&Help");
    Form->MenuChanged();
    EXPECT_EQ(Form->Bar()->actions().size(), 3);
}

TEST(MenuBar, AFormWithoutMenuItemsGetsNoBar) {
    TApplication::EnsureGui();
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    Form->Menu = new TMainMenu(Form.get());
    Form->HandleNeeded();
    // The menu object exists but is empty, and that alone must keep the bar from being made.
    EXPECT_EQ(Form->Widget()->W->findChild<QMenuBar*>(), nullptr);
    EXPECT_EQ(Form->MenuBarHeight(), 0);
    EXPECT_EQ(Form->ClientHeight(), Form->Height());
}
