/*
 * Tests the in-memory dataset base class through a small store of rows held in vectors. The base
 * class calls the store's hooks to open it, define fields, move the cursor and fetch values, and
 * calls the write hooks when a record is posted. The hooks share one row index, Current: the
 * cursor hooks set it, and the field and blob hooks read or write the row it names. Tests that
 * need records add them before Open.
 */
#include "panels/RT_BaseMemDataset.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace trazelle {
namespace {

using platform::TFieldType;
using platform::TGetMode;
using platform::TGetResult;
using platform::TVariant;

// A store of rows, each a map of field name to value; blobs are texts per row.
class TRowDataset : public TBaseMemDataset {
public:
    struct TDef {
        std::string Name;
        TFieldType Type;
        Integer Size;
    };
    explicit TRowDataset(std::vector<TDef> ADefs) : TBaseMemDataset(nullptr), Defs(std::move(ADefs)) {}
    // Closing has to happen here: once this destructor has finished, a virtual call from the base
    // class no longer reaches the overrides of this class.
    ~TRowDataset() override { Close(); }

    std::vector<TDef> Defs;
    std::vector<std::map<std::string, TVariant>> Rows;
    std::vector<std::map<std::string, std::string>> Blobs;
    // Runs from -1, before the first row, to Rows.size(), after the last. The field hooks can be
    // used only while it lies between those two.
    int Current = -1;
    bool StoreOpens = true;
    // One "field=value" entry per field write, in call order, so a test can check both which
    // fields were written and their sequence.
    std::vector<std::string> Log;
    bool GetCanModify() const override { return true; }

protected:
    bool OpenStore() override { return StoreOpens; }
    void CloseStore() override {}
    void DefineFields() override {
        for (const TDef& D : Defs) FieldDefs().Add(D.Name, D.Type, D.Size);
    }
    Integer CurrentRecordId() override { return Current; }
    void GotoRecordId(Integer Id) override { Current = Id; }
    void MoveBeforeFirst() override { Current = -1; }
    void MoveAfterLast() override { Current = Integer(Rows.size()); }
    // A step past either end reports grEOF or grBOF and leaves Current where it was. With 4 rows,
    // gmNext at index 3 returns grEOF and stays at 3. Any other mode does not move but tells
    // whether Current is on a row, so -1 and 4 both give grError.
    TGetResult MoveCursor(TGetMode Mode) override {
        const int N = int(Rows.size());
        if (Mode == TGetMode::gmNext) {
            if (Current >= N - 1) return TGetResult::grEOF;
            ++Current;
        } else if (Mode == TGetMode::gmPrior) {
            if (Current <= 0) return TGetResult::grBOF;
            --Current;
        }
        return Current >= 0 && Current < N ? TGetResult::grOK : TGetResult::grError;
    }
    // A Current off the rows throws through at(), while a field the row does not have is added to
    // the map with a default value and read as that.
    void ReadFieldValue(platform::TField* F, TVariant& V) override { V = Rows.at(Current)[F->FieldName]; }
    void WriteFieldValue(platform::TField* F, const TVariant& V) override {
        Log.push_back(F->FieldName + "=" + platform::VarToStr(V));
        Rows.at(Current)[F->FieldName] = V;
    }
    // Blobs is a separate list from Rows, so a test with a blob field needs an entry here for each
    // row it reads.
    void ReadBlob(platform::TField* F, TMemoryStream& S) override {
        const std::string& T = Blobs.at(Current)[F->FieldName];
        S.Write(T.data(), T.size());
    }
    void WriteBlob(platform::TField* F, TMemoryStream& S) override { Blobs.at(Current)[F->FieldName] = S.AsText(); }
};

TEST(MemDatasetTest, RecordLayoutFollowsTheFieldTypes) {
    // No fields: the record info alone.
    TRowDataset Empty({});
    Empty.Rows.push_back({});
    Empty.Open();
    EXPECT_EQ(Empty.GetRecordSize(), 12);
    EXPECT_EQ(Empty.DataSize(), 0);

    TRowDataset D({{"Name", TFieldType::ftString, 10},
                   {"Count", TFieldType::ftInteger, 0},
                   {"On", TFieldType::ftBoolean, 0},
                   {"Size", TFieldType::ftFloat, 0}});
    D.Rows.push_back({{"Name", std::string("a")}, {"Count", 1}, {"On", true}, {"Size", 2.5}});
    D.Open();
    // A text of size 10 takes 11 bytes, an integer 4, a Boolean 2 and a float 8, which is 25 bytes
    // of data. The 12 bytes of record info bring the record to 37.
    EXPECT_EQ(D.DataSize(), 11 + 4 + 2 + 8);
    EXPECT_EQ(D.GetRecordSize(), D.DataSize() + 12);
    // Offsets add up the fields before: 11 after Name, 11 + 4 = 15 after Count, 15 + 2 = 17 after
    // On. The lower-case "count" also shows that field lookup ignores case.
    EXPECT_EQ(D.FieldOffset(D.FieldByName("count")), 11);
    EXPECT_EQ(D.FieldOffset(D.FieldByName("On")), 15);
    EXPECT_EQ(D.FieldOffset(D.FieldByName("Size")), 17);
    EXPECT_EQ(D.FieldNames(), (std::vector<std::string>{"Name", "Count", "On", "Size"}));
}

TEST(MemDatasetTest, ReadsRecordsThroughTheHooks) {
    TRowDataset D(
        {{"Name", TFieldType::ftString, 255}, {"On", TFieldType::ftBoolean, 0}, {"N", TFieldType::ftInteger, 0}});
    // The stored types differ from the field types on purpose: a text of 300 characters for a
    // field of 255, the number 1 for a Boolean and, in the second row, the text "12" for an
    // integer.
    D.Rows.push_back({{"Name", std::string(300, 'x')}, {"On", 1}, {"N", 7}});
    D.Rows.push_back({{"Name", std::string("second")}, {"On", false}, {"N", std::string("12")}});
    D.Open();
    ASSERT_TRUE(D.CursorOpen());
    // A text longer than its field keeps its first characters; a Boolean stored as 1 is true.
    EXPECT_EQ(D.FieldByName("Name")->AsString(), std::string(255, 'x'));
    EXPECT_TRUE(D.FieldByName("On")->AsBoolean());
    EXPECT_EQ(D.FieldByName("N")->AsInteger(), 7);
    D.Next();
    EXPECT_EQ(D.FieldByName("Name")->AsString(), "second");
    EXPECT_FALSE(D.FieldByName("On")->AsBoolean());
    EXPECT_EQ(D.FieldByName("N")->AsInteger(), 12);
    D.Next();
    EXPECT_TRUE(D.Eof());
}

TEST(MemDatasetTest, AStoreThatDoesNotOpenLeavesTheDatasetClosed) {
    TRowDataset D({{"N", TFieldType::ftInteger, 0}});
    D.StoreOpens = false;
    // A refused store is no exception: Open returns normally, and the caller has to look at Active
    // to learn that it failed.
    D.Open();
    EXPECT_FALSE(D.Active());
    EXPECT_FALSE(D.CursorOpen());
}

TEST(MemDatasetTest, PostWritesEveryFieldOfTheRecordAndNullLeavesAValue) {
    TRowDataset D(
        {{"Name", TFieldType::ftString, 20}, {"N", TFieldType::ftInteger, 0}, {"On", TFieldType::ftBoolean, 0}});
    D.Rows.push_back({{"Name", std::string("a")}, {"N", 1}, {"On", false}});
    D.Open();
    D.Edit();
    D.FieldByName("N")->SetAsInteger(42);
    D.FieldByName("Name")->Clear();  // a field cannot be set to null: the value stays
    D.FieldByName("On")->SetAsBoolean(true);
    D.Post();
    // Post calls the write hook for all three fields in the order of their definition, not just
    // for those edited. That is why Name appears with its old value after the Clear.
    EXPECT_EQ(D.Log, (std::vector<std::string>{"Name=a", "N=42", "On=True"}));
    EXPECT_EQ(platform::VarToStr(D.Rows[0]["N"]), "42");
    EXPECT_EQ(D.FieldByName("Name")->AsString(), "a");
}

TEST(MemDatasetTest, DateTimeKeepsItsMillisecondThroughFieldData) {
    TRowDataset D({{"When", TFieldType::ftDateTime, 0}});
    D.Rows.push_back({{"When", 0.0}});
    D.Open();
    D.Edit();
    const double Value = 45000.0 + 12345678.0 / 86400000.0;  // a day and 12345.678 seconds
    D.FieldByName("When")->SetAsDateTime(Value);
    D.Post();
    // The tolerance is half a millisecond expressed in days, so rounding the time to whole
    // milliseconds passes but losing a millisecond does not.
    EXPECT_NEAR(std::get<double>(D.Rows[0]["When"]), Value, 0.5 / 86400000.0);
    EXPECT_NEAR(D.FieldByName("When")->AsDateTime(), Value, 0.5 / 86400000.0);
}

TEST(MemDatasetTest, BookmarkDataIsNotCopiedWithoutBookmarks) {
    // The using declarations make GetBookmarkData callable from the test and pass on the
    // constructor of TRowDataset.
    struct TProbe : TRowDataset {
        using TRowDataset::GetBookmarkData;
        using TRowDataset::TRowDataset;
    } D({{"N", TFieldType::ftInteger, 0}});
    D.Rows.push_back({{"N", 1}});
    D.Open();
    unsigned char Data[8];
    // The buffer is filled with a known pattern beforehand, so a single byte changed by the call
    // would show.
    std::memset(Data, 0xAB, sizeof Data);
    D.GetBookmarkData(D.ActiveBuffer(), Data);
    for (unsigned char B : Data) EXPECT_EQ(B, 0xAB);
}

TEST(MemDatasetTest, BlobStreamsReadAndWriteTheActiveRecord) {
    TRowDataset D({{"Notes", TFieldType::ftMemo, 0}, {"N", TFieldType::ftInteger, 0}});
    D.Rows.push_back({{"N", 1}});
    D.Blobs.push_back({{"Notes", "first text"}});
    D.Open();
    platform::TField* Notes = D.FieldByName("Notes");
    {
        // Read without writing: the record's stream stays as it was.
        auto S = D.CreateBlobStream(Notes, TBlobStreamMode::bmRead);
        EXPECT_EQ(S->AsText(), "first text");
        char Buf[5];
        EXPECT_EQ(S->Read(Buf, 5), 5u);
        EXPECT_FALSE(S->Modified());
    }
    EXPECT_EQ(D.BlobStreamOf(D.ActiveBuffer(), Notes)->AsText(), "first text");
    D.Edit();
    {
        // Opening for writing starts from an empty stream. If the old content stayed, writing
        // three characters over "first text" would leave "newst text".
        auto S = D.CreateBlobStream(Notes, TBlobStreamMode::bmWrite);
        EXPECT_EQ(S->Size(), 0u);
        S->Write("new", 3);
    }
    // The inner block has ended the write stream by now, and its text is in the record's own
    // stream. The store receives it at the Post that follows.
    EXPECT_EQ(D.BlobStreamOf(D.ActiveBuffer(), Notes)->AsText(), "new");
    D.Post();
    EXPECT_EQ(D.Blobs[0]["Notes"], "new");
}

TEST(MemDatasetTest, ARejectedCurrentRecordEndsTheReadInsteadOfLooping) {
    TRowDataset D({{"N", TFieldType::ftInteger, 0}});
    for (int I = 0; I < 4; ++I) D.Rows.push_back({{"N", I}});
    D.OnFilterRecord = [](platform::TDataSet* DS, bool& Accept) {
        Accept = DS->FieldByName("N")->AsInteger() % 2 == 1;
    };
    D.Open();
    // The dataset opens unfiltered on the row with 0. Turning the filter on moves it to 1, the
    // first odd value, and the next step passes over 2 to reach 3.
    D.SetFiltered(true);
    EXPECT_EQ(D.FieldByName("N")->AsInteger(), 1);
    D.Next();
    EXPECT_EQ(D.FieldByName("N")->AsInteger(), 3);
    D.Next();
    EXPECT_TRUE(D.Eof());
    // A re-read of a record that the filter now refuses answers no record.
    D.OnFilterRecord = [](platform::TDataSet*, bool& Accept) { Accept = false; };
    // The store still has four rows, but the filter now refuses them all. Reading the current
    // record again does not move the cursor, so retrying after a refusal would never end; the
    // dataset must come out empty instead.
    D.Resync();
    EXPECT_TRUE(D.IsEmpty());
}

}  // namespace
}  // namespace trazelle
