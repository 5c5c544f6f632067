// The common controls: spin edit, up-down, track bar, page control with tab sheets, tab
// control, tab set, status bar with panels, and the timer.
//
// Set from code: `TSpinEdit.Value` (its text) fires OnChange; `TTrackBar.Position` fires
// OnChange; `TTabSet.TabIndex` asks OnChange (which may refuse) and fires OnClick; the page
// control's active page, the tab control's tab index and the up-down's position fire nothing.
#pragma once

#include "platform/gui/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// An integer edit with arrows; Value reads the text (MinValue when it is no number).
class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);
    Integer MinValue = 0;
    Integer MaxValue = 0;
    Integer Increment = 1;
    bool EditorEnabled = true;
    Integer Value() const;
    // Writes the value limited to MinValue .. MaxValue (no limit when both are equal).
    void SetValue(Integer AValue);
    void StepUp() { SetValue(Value() + Increment); }
    void StepDown() { SetValue(Value() - Increment); }
    bool WantsKey(std::uint16_t Key) const override { return Key == VK_UP || Key == VK_DOWN; }
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void SetScriptValue(const std::string& Value) override;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
};

enum class TUDBtnType { btNext, btPrev };
enum class TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;
    Integer Min = 0;
    Integer Max = 100;
    Integer Increment = 1;
    bool Wrap = false;
    TUDOrientation Orientation = TUDOrientation::udVertical;
    Integer Position() const { return FPosition; }
    // Limits the value to Min .. Max and shows it in the associated control. Fires nothing.
    void SetPosition(Integer Value);
    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* Value);
    TUDClickEvent OnClickButton;
    TUDChangingEvent OnChanging;
    // A press on an arrow: OnChanging (may refuse), the step, then OnClickButton.
    void UserClick(TUDBtnType Button);

    std::string GetScriptValue() const override { return std::to_string(FPosition); }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    Integer FPosition = 0;
    TWinControl* FAssociate = nullptr;
};

enum class TTrackBarOrientation { trHorizontal, trVertical };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    Integer Min() const { return FMin; }
    Integer Max() const { return FMax; }
    void SetMin(Integer Value);
    void SetMax(Integer Value);
    Integer Position() const { return FPosition; }
    // Limits to Min .. Max; a change fires OnChange.
    void SetPosition(Integer Value);
    Integer Frequency = 1;
    Integer LineSize = 1;
    Integer PageSize = 2;
    TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
    TTickMark TickMarks = TTickMark::tmBottomRight;
    TTickStyle TickStyle = TTickStyle::tsAuto;
    TNotifyEvent OnChange;

    std::string GetScriptValue() const override { return std::to_string(FPosition); }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    Integer FMin = 0, FMax = 10, FPosition = 0;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    // Puts the sheet into a page control (its parent becomes that control).
    void SetPageControl(TPageControl* Value);
    Integer PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    Integer ImageIndex = -1;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void TextChanged() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
    TTabSheet* Pages(Integer Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // Shows that page (only it is visible); fires nothing.
    void SetActivePage(TTabSheet* Page);
    Integer ActivePageIndex() const;
    void SetActivePageIndex(Integer Index);
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;
    void SelectNextPage(bool GoForward);
    bool MultiLine = false;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TRect ClientRect() const override;

    // The user clicks a tab: OnChanging (may refuse), the page, then OnChange.
    void UserSelectPage(Integer Index);
    // The active page's caption; setting takes a caption, a page name or "#index".
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

// A row of tabs over one client area; the program shows what belongs to the tab.
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;
    TStrings& Tabs() { return *FTabs; }
    const TStrings& Tabs() const { return *FTabs; }
    Integer TabIndex() const { return FTabIndex; }
    // Fires nothing.
    void SetTabIndex(Integer Value);
    bool MultiLine = false;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TRect ClientRect() const override;
    void UserSelectTab(Integer Index);
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    void TabsChanged();
    std::unique_ptr<TStringList> FTabs;
    Integer FTabIndex = -1;
};

using TTabChangeEvent = std::function<void(TObject* Sender, Integer NewTab, bool& AllowChange)>;

// A tab set: the tabs under a view, each as wide as its caption in the control's font. Tabs
// that do not fit are scrolled to by the two arrow buttons at the right end, which show only
// then; choosing a tab scrolls it into view. Setting TabIndex (from code too) asks OnChange,
// which may refuse, then fires OnClick.
class TTabSet : public TCustomControl {
public:
    explicit TTabSet(TComponent* AOwner);
    ~TTabSet() override;
    TStrings& Tabs() { return *FTabs; }
    const TStrings& Tabs() const { return *FTabs; }
    Integer TabIndex() const { return FTabIndex; }
    // Raises EInvalidOperation for an index outside -1 .. count - 1.
    void SetTabIndex(Integer Value);
    // The first tab shown at the left end (0 .. count - 1).
    Integer FirstIndex() const;
    void SetFirstIndex(Integer Value);
    // Whether the tabs do not all fit, so the arrow buttons show.
    bool Scrolling() const;
    // The client rectangle of a tab; empty when the tab is scrolled out of view.
    TRect TabRect(Integer Index) const;
    // The rectangles of the arrow buttons that scroll left and right (empty while not scrolling).
    TRect ScrollLeftRect() const;
    TRect ScrollRightRect() const;
    TTabChangeEvent OnChange;
    void Paint(HDC Dc) override;
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // The tab under a client point, -1 for none.
    Integer TabAtPos(TPoint P) const;

protected:
    void FontChanged() override;
    void Resize() override;

private:
    void TabsChanged();
    // The tabs' widths, measured in the control's font when first needed (a tab set that is
    // never painted or clicked measures nothing).
    const std::vector<Integer>& TabWidths() const;
    // The right end of the room the tabs have (before the arrow buttons).
    Integer TabsRight() const;
    TRect PlainTabRect(Integer Index) const;
    // Scrolls the chosen tab into view when a choice or a resize asked for it.
    void SettleScroll() const;
    std::unique_ptr<TStringList> FTabs;
    mutable std::vector<Integer> FTabWidths;
    mutable bool FMeasured = false;
    Integer FTabIndex = -1;
    mutable Integer FFirstIndex = 0;
    mutable bool FScrollPending = false;
};

enum class TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel {
public:
    std::string Text;
    Integer Width = 50;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TStatusPanelBevel Bevel = TStatusPanelBevel::pbLowered;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    Integer PanelCount() const { return static_cast<Integer>(FPanels.size()); }
    // Raises EInvalidOperation for an index outside the panels.
    TStatusPanel& Panels(Integer Index);
    const TStatusPanel& Panels(Integer Index) const;
    TStatusPanel& AddPanel();
    void ClearPanels();
    // Shows panel changes made through Panels().
    void PanelsChanged() { WidgetChanged(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& Value);
    bool SizeGrip = true;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    std::vector<TStatusPanel> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
};

struct TTimerImpl;

// Fires OnTimer every Interval milliseconds while enabled, from the event loop (so only while
// messages are processed).
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    std::uint32_t Interval() const { return FInterval; }
    void SetInterval(std::uint32_t Value);
    void SetOnTimer(TNotifyEvent Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // Fires OnTimer once (what the event loop does when the interval has passed).
    void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    std::uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    std::unique_ptr<TTimerImpl> FImpl;
};

}  // namespace platform
