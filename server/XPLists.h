// The flat list box of the dialogs: drawn item by item, with its own scroll state, multiple
// selection and natural-order sorting.
#pragma once

#include "platform/core/StringList.h"
#include "platform/gui/Controls.h"
#include "server/XPUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

// Strings and list box refer to each other: the box owns its strings, and they point back to
// report changes.
class TXPListBox;

// The record in each entry's object slot: the caller's object (not owned), a pointer to any other
// item of the caller's (a board object the dialogs attach; not owned) and the selection.
struct TXPListItem : platform::TObject {
    // What GetObject and PutObject reach.
    platform::TObject* StdObject = nullptr;
    void* Data = nullptr;
    // Kept in the entry, not by index, so it stays with its text through sorting and exchanging.
    bool Selected = false;
};

// The entries of a list box behind the platform's string list interface. Insert puts an entry
// where it is told; Add and AddObject find the sorted place when sorting is on.
class TXPListBoxStrings : public platform::TStrings {
public:
    // A null list box is allowed: Changed and Compare both test for it.
    explicit TXPListBoxStrings(TXPListBox* AListBox) : FListBox(AListBox) {}
    Integer GetCount() const override { return static_cast<Integer>(FItems.size()); }
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    platform::TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, platform::TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void InsertObject(Integer Index, const std::string& S, platform::TObject* AObject) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer Add(const std::string& S) override;
    Integer AddObject(const std::string& S, platform::TObject* AObject) override;
    Integer IndexOf(const std::string& S) const override;
    void Exchange(Integer Index1, Integer Index2) override;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    void Sort();
    // The reference survives inserting and sorting, which move pointers only, but not the deletion
    // of its entry or Clear.
    TXPListItem& Item(Integer Index) const;
    void* Data(Integer Index) const { return Item(Index).Data; }
    // Sends no notification, as the value does not affect measuring or drawing here.
    void SetData(Integer Index, void* Value) { Item(Index).Data = Value; }
    // Adds an entry (sorted when the list is) carrying Value.
    Integer AddData(const std::string& S, void* Value);
    // Orders the entries and also decides which one TXPListBox::SetText finds.
    int Compare(const std::string& A, const std::string& B) const;
    bool UpdatingNow() const { return FUpdating; }

protected:
    void SetUpdateState(bool Updating) override;

private:
    struct TEntry {
        std::string Text;
        std::unique_ptr<TXPListItem> Record;
    };
    void CheckIndex(Integer Index) const;
    // Call after the edit is done, as the list box reads the entries back at once.
    void Changed(Integer From);
    TXPListBox* FListBox;
    // Entries by pointer, so that inserting into a long sorted list moves pointers only.
    std::vector<std::unique_ptr<TEntry>> FItems;
    // While set, AddObject trusts the entries to be in Compare order.
    bool FSorted = false;
    // Holds notifications back, except that of Clear.
    bool FUpdating = false;
};

// The fixed styles show their bars even when everything fits; pssAuto decides from the entry count
// and the widest text.
enum class TXPScrollStyle { pssNone, pssHorizontal, pssVertical, pssBoth, pssAuto };

class TXPListBoxColors {
public:
    explicit TXPListBoxColors(platform::TControl* AOwner) : FOwner(AOwner) {}
    // Writing the field directly reaches neither the owner nor the screen; SetColor does both.
    platform::TColor Color = platform::clWindow;
    platform::TColor FrameColor = platform::clWindowFrame;
    platform::TColor DisabledDarkColor = platform::RGB(172, 168, 153);
    platform::TColor DisabledLightColor = platform::RGB(236, 233, 216);
    void SetColor(platform::TColor Value);
    void Assign(const TXPListBoxColors& Source);

private:
    // Not owned; may be null, and then nothing is repainted.
    platform::TControl* FOwner;
};

// Keeps two separate things: the current entry, a single index that moves with mouse and keys, and
// the marks, which lie in the entries. In single selection SetItemIndex makes the marks follow the
// index.
class TXPListBox : public platform::TCustomControl {
public:
    explicit TXPListBox(platform::TComponent* AOwner);
    ~TXPListBox() override;

    TXPListBoxStrings& Items() { return *FItems; }
    const TXPListBoxStrings& Items() const { return *FItems; }
    TXPListBoxColors& Colors() { return FColors; }
    bool AlphaNumericSorting() const { return FAlphaNumericSorting; }
    void SetAlphaNumericSorting(bool Value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value);
    // When true, a plain press or key move leaves only the current entry marked, and ranges can be
    // extended. When false, a press in multiple selection flips its entry.
    bool ExtendedSelect = true;
    bool Flat = false;
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // A plain field: assigning it neither repaints nor corrects the scroll position.
    TXPScrollStyle ScrollBars = TXPScrollStyle::pssAuto;

    Integer ItemIndex() const { return FItemIndex; }
    virtual void SetItemIndex(Integer Index);
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer Index);
    bool Selected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    Integer ItemHeight() const { return FItemHeight; }
    Integer RowCount() const;
    // The entry last under the pointer, or -1; refreshed by mouse moves and reset when the list
    // empties.
    Integer HotIndex() const { return FHotIndex; }
    Integer ItemAtY(Integer Y) const;
    bool VerticalBarShown() const;
    bool HorizontalBarShown() const;
    Integer HorizontalOffset() const { return FHorzOffset; }
    void SetHorizontalOffset(Integer Value);
    Integer WidestText() const { return FWidest; }
    Integer ListWidth() const;
    Integer ListHeight() const;

    // The selected entry's text; setting selects the first entry of that text, or none.
    std::string Text() const override;
    void SetText(const std::string& Value) override;

    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    bool MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) override;
    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    void Paint(platform::HDC Dc) override;
    // Paint calls this for each visible row inside the clipped list area, with FPaintEnabled
    // already set.
    virtual void DrawItem(platform::HDC Dc, Integer Index);

    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

    // Told by the strings of a change from entry From on (-1: the whole list was cleared).
    void StringsChanged(Integer From);

protected:
    void FontChanged() override;
    void Resize() override;
    // Has to run after a change of texts or font, before row counts or scroll limits are used.
    void Measure();
    // While true, SetItemIndex moves the current entry without calling Click.
    bool FSuppressClick = false;
    bool FPaintEnabled = true;
    // True between press and release of the left button; MouseMove drags only then, and
    // SetItemIndex treats negative indices differently.
    bool FLeftHeld = false;

private:
    void SelectRange(Integer From, Integer To, bool Value);
    void ClearAllBut(Integer Keep);
    std::unique_ptr<TXPListBoxStrings> FItems;
    TXPListBoxColors FColors;
    bool FAlphaNumericSorting = true;
    bool FMultiSelect = false;
    // -1 means no current entry.
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    // Replaced by Measure and at least 1 from then on.
    Integer FItemHeight = 13;
    Integer FHotIndex = -1;
    Integer FHorzOffset = 0;
    Integer FWidest = 4;
    // The fixed end of a range selection, set by a press or key without Shift.
    Integer FAnchor = 0;
    // The moving end, remembered so that the next step can take back marks beyond the new one.
    Integer FLastExtended = 0;
    // The mark a drag gives its range, fixed at the press.
    bool FDragValue = true;
};

}  // namespace trazelle
