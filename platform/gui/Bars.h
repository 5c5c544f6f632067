// Bar items and the bars that show them: buttons (plain, latched or in a radio group), sub-items
// holding links to other items, a manager that owns the items and their images, and a tool bar
// control that lays the links out and clicks the item under the pointer.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/ImageList.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class TBarManager;
class TBarItem;

struct TBarItemLink {
    TBarItem* Item = nullptr;
    bool BeginGroup = false;
};

class TBarItemLinks {
public:
    TBarItemLink& Add(TBarItem* Item, bool BeginGroup = false);
    void Remove(TBarItem* Item);
    void Clear() { FLinks.clear(); }
    Integer Count() const { return static_cast<Integer>(FLinks.size()); }
    TBarItemLink& Items(Integer Index) { return FLinks.at(std::size_t(Index)); }
    const TBarItemLink& Items(Integer Index) const { return FLinks.at(std::size_t(Index)); }

private:
    std::vector<TBarItemLink> FLinks;
};

class TBarItem : public TComponent {
public:
    explicit TBarItem(TComponent* AOwner);
    ~TBarItem() override;
    std::string Caption;
    std::string Hint;
    std::string Category;
    Integer ImageIndex = -1;
    bool Enabled = true;
    bool Visible = true;
    // A key with modifiers that clicks the item (0: none).
    std::uint16_t ShortCutKey = 0;
    TShiftState ShortCutShift = 0;
    TBarManager* BarManager() const { return FManager; }
    void SetBarManager(TBarManager* Value);
    TNotifyEvent OnClick;
    // Fires OnClick when enabled (what a click on any of its links does).
    virtual void Click();

private:
    TBarManager* FManager = nullptr;
};

enum class TBarButtonStyle { bsDefault, bsChecked, bsDropDown };

class TBarButton : public TBarItem {
public:
    explicit TBarButton(TComponent* AOwner) : TBarItem(AOwner) {}
    TBarButtonStyle ButtonStyle = TBarButtonStyle::bsDefault;
    // Checked buttons of one group index above 0 are exclusive.
    Integer GroupIndex = 0;
    bool AllowAllUp = false;
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    void Click() override;

private:
    bool FDown = false;
};

class TBarSubItem : public TBarItem {
public:
    explicit TBarSubItem(TComponent* AOwner) : TBarItem(AOwner) {}
    TBarItemLinks ItemLinks;
};

class TBarManager : public TComponent {
public:
    explicit TBarManager(TComponent* AOwner);
    ~TBarManager() override;
    TImageList* Images = nullptr;
    Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
    TBarItem* Items(Integer Index) const { return FItems.at(std::size_t(Index)); }
    TBarItem* ItemByName(const std::string& Name) const;
    // Clicks the item whose shortcut this is; false when none (or it is disabled).
    bool ExecuteShortCut(std::uint16_t Key, TShiftState Shift);

private:
    friend class TBarItem;
    std::vector<TBarItem*> FItems;
};

// A tool bar showing item links left to right.
class TDockBar : public TCustomControl {
public:
    explicit TDockBar(TComponent* AOwner);
    TBarManager* BarManager = nullptr;
    TBarItemLinks ItemLinks;
    bool ShowCaptions = true;
    // The rectangle of each visible link, in link order (empty for hidden ones).
    TRect LinkRect(Integer Index) const;
    Integer LinkAt(Integer X, Integer Y) const;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Paint(HDC Dc) override;

private:
    Integer ButtonWidth(const TBarItem& Item) const;
    Integer FPressed = -1;
};

}  // namespace platform
