// The list box of the net dialog and the component chooser: a standard list box whose sorted
// mode orders entries by the module's own character order with numbers compared by length
// and digits, so designators, pins and net names sort as people expect.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/StringList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TMarvekCustomListBox;

// -1, 0 or 1: letters without regard to case; ":" to "@", "[" to "`" and "{" to "~" fold
// below the blank; a longer run of digits is the greater number.
int ListBoxNaturalCompare(std::string_view A, std::string_view B);

// The base list box's items: kept only in the list box's entries.
class TListBoxStrings : public platform::TStrings {
public:
    explicit TListBoxStrings(TMarvekCustomListBox* AListBox) : FListBox(AListBox) {}
    Integer GetCount() const override;
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    platform::TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, platform::TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer Add(const std::string& S) override;

protected:
    TMarvekCustomListBox* FListBox;
};

class TMarvekCustomListBox : public platform::TCustomControl {
public:
    explicit TMarvekCustomListBox(platform::TComponent* AOwner);
    ~TMarvekCustomListBox() override;

    platform::TStrings& Items() { return *FItems; }
    const platform::TStrings& Items() const { return *FItems; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect = true;
    bool IntegralHeight = false;
    Integer Columns = 0;
    Integer TabWidth = 0;
    Integer ItemHeight = 16;
    platform::TListBoxStyle Style = platform::TListBoxStyle::lbStandard;
    platform::TDrawItemEvent OnDrawItem;
    platform::TMeasureItemEvent OnMeasureItem;
    platform::HDC CanvasHandle() const { return FCanvas; }

    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer Value);
    bool Selected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    Integer ItemAtPos(platform::TPoint Pos, bool Existing) const;
    // How many times the entries were re-created (a style change re-creates them).
    Integer RecreateCount() const { return FRecreateCount; }

    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void Paint(platform::HDC Dc) override;
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

    // The entries as the system list box keeps them (text and item data).
    struct TEntry {
        std::string Text;
        platform::TObject* Data = nullptr;
        bool Selected = false;
    };
    std::vector<TEntry>& Entries() { return FEntries; }
    const std::vector<TEntry>& Entries() const { return FEntries; }
    void CheckIndex(Integer Index) const;

protected:
    virtual void DrawItem(Integer Index, platform::TRect Rect, platform::TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    // Saves the entries, clears them and adds them back through Items (which sorts them when
    // the list is sorted), keeping top index and item index.
    void RecreateEntries();
    void ReplaceItems(std::unique_ptr<platform::TStrings> NewItems) { FItems = std::move(NewItems); }

private:
    std::unique_ptr<platform::TStrings> FItems;
    std::vector<TEntry> FEntries;
    bool FSorted = false;
    bool FMultiSelect = false;
    Integer FItemIndex = -1;
    Integer FTopIndex = 0;
    Integer FRecreateCount = 0;
    platform::HDC FCanvas{};
};

class TMarvekListBox;

// Texts come from a shadow list in the same order as the entries; objects live in the
// entries' item data; a sorted list box inserts at the natural-order place.
class TMarvekListBoxStrings : public TListBoxStrings {
public:
    explicit TMarvekListBoxStrings(TMarvekCustomListBox* AListBox) : TListBoxStrings(AListBox) {}
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    void Insert(Integer Index, const std::string& S) override;
    Integer Add(const std::string& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer SortedInsertIndex(const std::string& Text) const;

private:
    std::vector<std::string> FShadow;
};

class TMarvekListBox : public TMarvekCustomListBox {
public:
    explicit TMarvekListBox(platform::TComponent* AOwner);
};

}  // namespace trazelle
