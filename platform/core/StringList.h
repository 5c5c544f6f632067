// String lists with the classic semantics: an abstract `TStrings` (lines with attached objects,
// name=value pairs, comma text, text with CRLF line breaks) and the stored `TStringList`
// (sorted or not, with or without regard to case, a duplicates rule, change events).
// Texts are 8-bit (Windows-1252) byte strings.
#pragma once

#include "platform/core/Exception.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using Integer = std::int32_t;

// Root of the objects that can be attached to list entries and owned by components. Holders
// of a `TObject*` find the real type with dynamic_cast.
class TObject {
public:
    virtual ~TObject() = default;
};

// Raised by a string list for a bad index, a duplicate that the rule refuses or an operation
// that a sorted list does not allow.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Compares two texts: byte order after folding the letters of Windows-1252 to upper case when
// CaseSensitive is false. Answers <0, 0 or >0.
int CompareAnsiText(const std::string& A, const std::string& B, bool CaseSensitive);

class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    ~TStrings() override = default;

    // Storage operations of a concrete list.
    virtual Integer GetCount() const = 0;
    virtual std::string Get(Integer Index) const = 0;
    virtual void Put(Integer Index, const std::string& S);
    virtual TObject* GetObject(Integer Index) const;
    virtual void PutObject(Integer Index, TObject* AObject);
    virtual void Insert(Integer Index, const std::string& S) = 0;
    virtual void InsertObject(Integer Index, const std::string& S, TObject* AObject);
    virtual void Delete(Integer Index) = 0;
    virtual void Clear() = 0;
    virtual Integer Add(const std::string& S);
    virtual Integer AddObject(const std::string& S, TObject* AObject);
    virtual Integer IndexOf(const std::string& S) const;
    virtual void Exchange(Integer Index1, Integer Index2);

    Integer Count() const { return GetCount(); }
    std::string operator[](Integer Index) const { return Get(Index); }
    std::string Strings(Integer Index) const { return Get(Index); }
    TObject* Objects(Integer Index) const { return GetObject(Index); }

    void Move(Integer CurIndex, Integer NewIndex);
    void Append(const std::string& S) { Add(S); }
    void AddStrings(const TStrings& Source);
    virtual void Assign(const TStrings& Source);
    bool Equals(const TStrings& Other) const;
    Integer IndexOfName(const std::string& Name) const;
    Integer IndexOfObject(const TObject* AObject) const;

    // "Name=Value" lines.
    std::string Names(Integer Index) const;
    std::string ValueFromIndex(Integer Index) const;
    std::string Values(const std::string& Name) const;
    // Sets the value of the first line with that name; an empty value deletes the line, an
    // unknown name appends one.
    void SetValue(const std::string& Name, const std::string& Value);

    // Lines separated by CR LF, each line (the last too) followed by one.
    std::string Text() const;
    // Splits at CR LF, CR or LF; a final line break adds no empty line.
    void SetText(const std::string& Value);

    std::string DelimitedText() const;
    void SetDelimitedText(const std::string& Value);
    std::string CommaText() const;
    void SetCommaText(const std::string& Value);

    void BeginUpdate();
    void EndUpdate();
    Integer UpdateCount() const { return FUpdateCount; }

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';

protected:
    // Called when the first BeginUpdate starts or the last EndUpdate ends.
    virtual void SetUpdateState(bool /*Updating*/) {}
    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
    [[noreturn]] static void IndexError(Integer Index);

private:
    Integer FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
    using TStringListSortCompare = std::function<int(TStringList& List, Integer Index1, Integer Index2)>;

    TStringList() = default;
    ~TStringList() override;

    Integer GetCount() const override { return static_cast<Integer>(FList.size()); }
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void InsertObject(Integer Index, const std::string& S, TObject* AObject) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer Add(const std::string& S) override;
    Integer AddObject(const std::string& S, TObject* AObject) override;
    Integer IndexOf(const std::string& S) const override;
    void Exchange(Integer Index1, Integer Index2) override;
    void Assign(const TStrings& Source) override;

    // Binary search of a sorted list: true when found; Index is the place of the text (the first
    // equal entry under dupAccept) or where it would be inserted.
    bool Find(const std::string& S, Integer& Index) const;
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    TDuplicates Duplicates = TDuplicates::dupIgnore;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const std::string& S1, const std::string& S2) const override;
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        std::string Text;
        TObject* Object = nullptr;
    };
    void InsertItem(Integer Index, const std::string& S, TObject* AObject);
    void CheckIndex(Integer Index) const;

    std::vector<Item> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
};

}  // namespace platform
