// The history of query expressions run as filters, newest first, each with an optional
// description. Entry 0 is always "(All)" with an empty expression; at most 100 entries.
//
// The history lives in "<settings folder>\<kind>RecentFilters.Txt" (section "Recent <kind>
// Filter Expressions"), falls back to the example file "<module folder>\System\Example<kind>
// Filters.Txt" when the user file does not exist, and is written back to the file and to the
// registry copy when the list goes. Expressions are stored on one line: "|" doubled, then each
// line break written as a single "|".
//
//     TRecentExpressionList L("PCB");      // loads the history
//     L.AddExpression("IsPad", "");       // entry 1; listeners are told
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

struct TRecentExpression {
    std::string Expression;
    std::string Description;
    bool IsAll = false;
};

class TRecentExpressionList {
public:
    static constexpr int FirstInsertIndex = 1;
    static constexpr int MaxEntries = 100;
    using TListenerProc = void (*)(void* Data, TRecentExpressionList& List);

    // Loads the user file, else the example file (nothing is read when Load is false).
    explicit TRecentExpressionList(std::string_view ADocumentKind, bool Load = true);
    // Saves to the registry copy and the user file.
    ~TRecentExpressionList();
    TRecentExpressionList(const TRecentExpressionList&) = delete;
    TRecentExpressionList& operator=(const TRecentExpressionList&) = delete;

    void AddExpression(std::string_view Expression, std::string_view Description);
    void InsertExpression(std::string_view Expression, std::string_view Description);
    void AppendExpression(std::string_view Expression, std::string_view Description);
    void Delete(int Index);
    void Move(int From, int To);

    int Count() const { return static_cast<int>(Entries.size()); }
    const TRecentExpression* GetEntry(int Index) const;
    static std::string GetDisplayText(const TRecentExpression& Entry);
    const TRecentExpression* FindByText(std::string_view Text) const;
    const TRecentExpression* FindByExpression(std::string_view Text) const;

    void AddListener(TListenerProc Proc, void* Data);
    void RemoveListener(TListenerProc Proc, void* Data);

    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);
    void SaveToRegistry();

    const std::string& GetDocumentKind() const { return DocumentKind; }
    std::string SectionName() const { return "Recent " + DocumentKind + " Filter Expressions"; }
    std::string UserFileName() const;
    std::string ExampleFileName() const;

    // The one-line form of an expression in the file, and back.
    static std::string EncodeExpression(std::string_view Expression);
    static std::string DecodeExpression(std::string_view Text);

private:
    void Tell();
    void DropOverflow();
    void LoadOlderFormat(const std::string& FileName);
    // Writes the section through Put(Key, Value) after Erase().
    void WriteSection(const std::function<void()>& Erase,
                      const std::function<void(const std::string&, const std::string&)>& Put) const;

    std::string DocumentKind;
    std::vector<TRecentExpression> Entries;
    std::vector<std::pair<TListenerProc, void*>> Listeners;
};

// The module's one list (nil outside the server module's lifetime).
TRecentExpressionList* RecentExpressions();
void CreateRecentExpressions(std::string_view DocumentKind);
void FreeRecentExpressions();

}  // namespace trazelle
