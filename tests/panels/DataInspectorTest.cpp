/*
 * Tests the data inspector from its rows down to the stored values, with a fake storage and fake
 * attributes in place of a real document. An edit enters through an inspector row or the dataset,
 * passes validation, and reaches the attributes between the storage's modify and change calls. The
 * fakes write these calls to one shared log, so a test can compare their exact order as well as
 * the values. The last test fills a plain inspector straight from a storage and reads and writes
 * its match rows.
 */
#include "model/primitives/Trackobj.h"
#include "panels/RT_DataInspector.h"

#include <gtest/gtest.h>
#include <map>

namespace trazelle {
namespace {

using platform::TVariant;

// Values kept per object; every call is written to one log.
struct TFakeWorld {
    std::vector<std::string> Log;
    std::vector<std::unique_ptr<TTrack>> Objects;
    std::map<std::string, std::string> Names;  // of the objects, for the log
    // Objects are looked up by address, written as decimal text. An object that Make did not
    // create gives an empty name, and null gives "none".
    std::string NameOf(TPrimitive* P) {
        return P ? Names[std::to_string(reinterpret_cast<std::uintptr_t>(P))] : "none";
    }
    // Objects keeps ownership and callers get a plain pointer. The tracks are allocated one by
    // one, so the pointers stay good when the vector grows.
    TPrimitive* Make(const std::string& Name) {
        Objects.push_back(std::make_unique<TTrack>());
        Names[std::to_string(reinterpret_cast<std::uintptr_t>(Objects.back().get()))] = Name;
        return Objects.back().get();
    }
};

class TFakeAttribute : public TAttribute {
public:
    TFakeAttribute(TAttributeSet* Set, TFakeWorld& AWorld, TAttributeValueKind Kind, std::string Title,
                   std::string Category)
        : TAttribute(Set, Kind, std::move(Title), std::move(Category)), World(AWorld) {}
    TFakeWorld& World;
    std::map<TPrimitive*, TVariant> Values;
    bool ReadOnly = false;
    bool Link = false;
    TVariant DialogValue;  // null: the dialog changes nothing
    bool IsLink() override { return Link; }
    bool IsReadOnly() override { return ReadOnly; }
    // An object without a stored value gets a default variant, because the map lookup creates the
    // entry.
    void GetValue(TVariant& V) override { V = CurrentObject ? Values[CurrentObject] : TVariant{}; }
    void SetValue(const TVariant& V) override {
        World.Log.push_back("Set " + Title + " " + World.NameOf(CurrentObject) + " " + platform::VarToStr(V));
        Values[CurrentObject] = V;
    }
    // Accept is written only on refusal, so the caller has to pass it in as true. For a float the
    // whole text must be used up: "12.5" leaves End on the terminator, while "abc" leaves it on
    // the "a". Empty text needs its own test, since End then stands on the terminator too.
    void Validate(const std::string& Text, std::string& Error, bool& Accept) override {
        if (ValueKind != TAttributeValueKind::vkFloat) return;
        char* End = nullptr;
        std::strtod(Text.c_str(), &End);
        if (Text.empty() || *End) {
            Accept = false;
            Error = "Not a number";
        }
    }
    // Stores the value directly, without SetValue, so the log has no "Set" entry for the object
    // whose dialog was open. A null DialogValue plays the part of a cancelled dialog.
    bool EditWithDialog() override {
        World.Log.push_back("Dialog " + World.NameOf(CurrentObject));
        if (platform::VarIsNull(DialogValue)) return false;
        Values[CurrentObject] = DialogValue;
        return true;
    }
};

struct TAttributeSpec {
    TAttributeValueKind Kind;
    std::string Title;
    std::string Category;
};

class TFakeStorage : public TDataStorage {
public:
    TFakeStorage(TFakeWorld& AWorld, std::vector<TPrimitive*> AObjects, std::vector<TAttributeSpec> ASpecs)
        : World(AWorld), Source(std::move(AObjects)), Specs(std::move(ASpecs)) {
        // During construction this call reaches the Reload of this class, not that of a later
        // subclass. It is the last step because it needs Source, Specs and Store to be ready.
        Reload();
    }
    TFakeWorld& World;
    std::vector<TPrimitive*> Source;
    std::vector<TAttributeSpec> Specs;
    // Values survive attribute rebuilds.
    std::map<std::string, std::map<TPrimitive*, TVariant>> Store;

    void Reload() override {
        Clear();
        BeginUpdate();
        for (TPrimitive* P : Source) Add(P);
        EndUpdate();
    }
    void RebuildAttributes() override {
        // Values are saved by title before the base class rebuilds the attributes, and the new
        // attributes below take them back. Two specs with the same title would share one set of
        // values.
        for (Integer I = 0; I < Attributes().Count(); ++I)
            if (auto* A = dynamic_cast<TFakeAttribute*>(Attributes().Items(I))) Store[A->Title] = A->Values;
        TDataStorage::RebuildAttributes();
        // Without objects no attributes are made, which is why an empty storage shows no rows.
        if (Count() == 0) return;
        for (const TAttributeSpec& S : Specs) {
            auto* A = new TFakeAttribute(&Attributes(), World, S.Kind, S.Title, S.Category);
            A->Values = Store[S.Title];
            Attributes().Add(A);
        }
    }
    // Gives the first attribute with this title or null. The pointer should be fetched again after
    // a rebuild, which creates new attributes.
    TFakeAttribute* Attr(const std::string& Title) {
        for (Integer I = 0; I < Attributes().Count(); ++I)
            if (Attributes().Items(I)->Title == Title) return static_cast<TFakeAttribute*>(Attributes().Items(I));
        return nullptr;
    }
    void BeginModify(TPrimitive* P) override { World.Log.push_back("BeginModify " + World.NameOf(P)); }
    void EndModify(TPrimitive* P) override { World.Log.push_back("EndModify " + World.NameOf(P)); }
    void CancelModify(TPrimitive* P) override { World.Log.push_back("CancelModify " + World.NameOf(P)); }
    void BeginChanges() override { World.Log.push_back("BeginChanges"); }
    void EndChanges() override { World.Log.push_back("EndChanges"); }
};

class DataInspectorTest : public ::testing::Test {
protected:
    TFakeWorld World;
    TObjectDataSet* DataSet = new TObjectDataSet(nullptr);
    platform::TDataInspector* Inspector = new platform::TDataInspector(nullptr);
    platform::TDataGrid* Grid = new platform::TDataGrid(nullptr);
    std::unique_ptr<TDataInspectorController> Controller;
    TFakeStorage* Storage = nullptr;

    void Make(int ObjectCount, std::vector<TAttributeSpec> Specs, bool ApplyToAll = true) {
        std::vector<TPrimitive*> Objects;
        for (int I = 0; I < ObjectCount; ++I) Objects.push_back(World.Make("o" + std::to_string(I + 1)));
        auto S = std::make_unique<TFakeStorage>(World, Objects, std::move(Specs));
        // The plain pointer is taken before the move; it stays usable for as long as the dataset
        // keeps this storage.
        Storage = S.get();
        DataSet->SetStorage(std::move(S));
        Storage->SetApplyToAll(ApplyToAll);
        Controller = std::make_unique<TDataInspectorController>(DataSet, false, Inspector, Grid);
        Controller->Refresh();
        // Drops what the setup logged, so a test sees just the calls that its own steps cause.
        World.Log.clear();
    }
    void TearDown() override {
        // The controller goes first, as it was built on the three components freed below.
        Controller.reset();
        Inspector->Free();
        Grid->Free();
        DataSet->Free();
    }
    platform::TInspectorRow* Row(const std::string& Caption) { return Inspector->RowByCaption(Caption); }
};

TEST_F(DataInspectorTest, AnEmptyStorageHasNoRecordsAndNoRows) {
    Make(0, {{TAttributeValueKind::vkText, "Name", "Object Specific"}});
    EXPECT_EQ(DataSet->RecordCount(), 0);
    EXPECT_TRUE(DataSet->IsEmpty());
    EXPECT_EQ(Inspector->RowCount(), 0);
}

TEST_F(DataInspectorTest, TheFirstObjectIsCurrentBeforeTheCursorMoves) {
    Make(3, {{TAttributeValueKind::vkText, "Name", ""}});
    // Index -1 stands before the first record, yet the dataset must answer with object 0 and
    // record number 1.
    Storage->SetCurrentIndex(-1);
    EXPECT_EQ(DataSet->CurrentObject(), Storage->Objects(0));
    EXPECT_EQ(DataSet->RecNo(), 1);
}

TEST_F(DataInspectorTest, AnEditGoesToEveryObjectBetweenOneChangeBracket) {
    Make(3, {{TAttributeValueKind::vkText, "Name", ""}, {TAttributeValueKind::vkFloat, "Width", ""}});
    // The text is the row caption, an equals sign and the new value. With three objects the log
    // has 1 + 3 * 3 + 1 = 11 entries: one change bracket around a begin, set and end for each
    // object.
    Inspector->SetScriptValue("Width=12.5");
    EXPECT_EQ(World.Log,
              (std::vector<std::string>{"BeginChanges", "BeginModify o1", "Set Width o1 12.5", "EndModify o1",
                                        "BeginModify o2", "Set Width o2 12.5", "EndModify o2", "BeginModify o3",
                                        "Set Width o3 12.5", "EndModify o3", "EndChanges"}));
}

TEST_F(DataInspectorTest, WithoutApplyToAllAnEditGoesToTheCurrentObjectAlone) {
    Make(2, {{TAttributeValueKind::vkText, "Name", ""}}, false);
    Inspector->SetScriptValue("Name=abc");
    EXPECT_EQ(World.Log, (std::vector<std::string>{"BeginChanges", "BeginModify o1", "Set Name o1 abc", "EndModify o1",
                                                   "EndChanges"}));
}

TEST_F(DataInspectorTest, ValidationRefusesABadValueWithoutAChange) {
    Make(2, {{TAttributeValueKind::vkFloat, "Width", ""}});
    // The value is refused before BeginChanges, so the log stays empty.
    EXPECT_THROW(Inspector->SetScriptValue("Width=abc"), platform::Exception);
    EXPECT_TRUE(World.Log.empty());
}

TEST_F(DataInspectorTest, AFailedWriteStillClosesTheChangeBracket) {
    struct TThrowing : TFakeAttribute {
        using TFakeAttribute::TFakeAttribute;
        void SetValue(const TVariant&) override { throw platform::Exception("refused"); }
    };
    Make(1, {{TAttributeValueKind::vkText, "Name", ""}});
    DataSet->Edit();
    DataSet->EditedFieldName = "Name";
    // Swap the attribute for one whose write fails.
    auto* T = new TThrowing(&Storage->Attributes(), World, TAttributeValueKind::vkText, "Name", "");
    // The swap comes after Edit, so the write made by Post finds the throwing attribute under the
    // same title.
    Storage->Attributes().Clear();
    Storage->Attributes().Add(T);
    DataSet->FieldByName("Name")->SetAsString("x");
    EXPECT_THROW(DataSet->Post(), platform::Exception);
    // The exception leaves from inside the write to o1, and EndChanges must still be the last
    // entry.
    EXPECT_EQ(World.Log, (std::vector<std::string>{"BeginChanges", "BeginModify o1", "EndChanges"}));
}

TEST_F(DataInspectorTest, DialogEditsCancelOrSpreadTheNewValue) {
    Make(3, {{TAttributeValueKind::vkColor, "Color", ""}});
    platform::TInspectorRow* R = Row("Color");
    ASSERT_NE(R, nullptr);
    Inspector->ClickRowButton(R);
    // DialogValue is null, so the dialog reports no change: o1 is cancelled and the other two
    // objects are not touched.
    EXPECT_EQ(World.Log, (std::vector<std::string>{"BeginChanges", "BeginModify o1", "Dialog o1", "CancelModify o1",
                                                   "EndChanges"}));
    World.Log.clear();
    Storage->Attr("Color")->DialogValue = std::int32_t(255);
    Inspector->ClickRowButton(R);
    // The dialog has already stored 255 for o1, so o1 has no "Set" entry; o2 and o3 get the value
    // through SetValue.
    EXPECT_EQ(World.Log,
              (std::vector<std::string>{"BeginChanges", "BeginModify o1", "Dialog o1", "EndModify o1", "BeginModify o2",
                                        "Set Color o2 255", "EndModify o2", "BeginModify o3", "Set Color o3 255",
                                        "EndModify o3", "EndChanges"}));
    EXPECT_EQ(Inspector->RowText(R), "255");
}

TEST_F(DataInspectorTest, RowsAreFiledUnderCategoriesAndDialogRowsAreReadOnly) {
    Make(1, {{TAttributeValueKind::vkText, "Kind", ""},
             {TAttributeValueKind::vkDialog, "Nodes", "Object Specific"},
             {TAttributeValueKind::vkColor, "Color", "object specific"},
             {TAttributeValueKind::vkBoolean, "Locked", "Graphical"}});
    const auto Top = Inspector->TopRows();
    // Four attributes give three top rows: Kind has no category, and the two spellings of "Object
    // Specific" share one category row, which keeps the first spelling.
    ASSERT_EQ(Top.size(), 3u);
    EXPECT_EQ(Top[0]->Caption, "Kind");
    EXPECT_TRUE(Top[1]->IsCategory);
    EXPECT_EQ(Top[1]->Caption, "Object Specific");
    ASSERT_EQ(Top[1]->ChildCount(), 2);
    EXPECT_EQ(Top[2]->Caption, "Graphical");
    platform::TInspectorRow* Nodes = Row("Nodes");
    EXPECT_TRUE(Nodes->ReadOnly);
    EXPECT_TRUE(Nodes->OnButtonClick != nullptr);

    Storage->Attr("Color")->ReadOnly = true;
    // The rows must be built again for the changed flag to show, and the row is then looked up
    // anew. A read-only colour loses its button, whereas the dialog row above is read-only but
    // keeps one.
    Controller->InspectorManager().BuildRows();
    EXPECT_TRUE(Row("Color")->ReadOnly);
    EXPECT_TRUE(Row("Color")->OnButtonClick == nullptr);
}

TEST_F(DataInspectorTest, MixedValuesShowAsAMarkAndColoursPaintTheCell) {
    Make(2, {{TAttributeValueKind::vkText, "Name", ""}, {TAttributeValueKind::vkColor, "Color", ""}});
    Storage->Attr("Name")->Mixed = true;
    platform::TInspectorDrawInfo Info;
    Info.Text = "abc";
    // The handler is called directly with a prepared draw record, so the mark can be checked
    // without painting a window.
    Row("Name")->OnDrawValue(Row("Name"), Info);
    EXPECT_EQ(Info.Text, "<...>");
    EXPECT_TRUE(Info.Font.Style() & platform::fsBold);
    platform::TInspectorDrawInfo Color;
    Color.Text = "255";
    Row("Color")->OnDrawValue(Row("Color"), Color);
    EXPECT_EQ(Color.Color, platform::TColor(255));
}

TEST_F(DataInspectorTest, InsertionIsRefusedAndTheDatasetStaysAsItWas) {
    Make(2, {{TAttributeValueKind::vkText, "Name", ""}});
    // Moves off the first record, so that a refused append which reset the cursor would be
    // noticed.
    DataSet->Next();
    EXPECT_EQ(DataSet->RecNo(), 2);
    // A try block is used because the message is compared too; FAIL returns from the test and is
    // not caught below.
    try {
        DataSet->Append();
        FAIL() << "append was taken";
    } catch (const platform::EDatabaseError& E) {
        EXPECT_STREQ(E.what(), "Insertion is not supported");
    }
    EXPECT_EQ(DataSet->State(), platform::TDataSetState::dsBrowse);
    EXPECT_EQ(DataSet->RecNo(), 2);
}

TEST(MatchModeTest, TheMatchRowIsReadWithoutRegardToCase) {
    TFakeWorld World;
    TFakeStorage Storage(World, {World.Make("t")}, {{TAttributeValueKind::vkText, "Name", "Object Specific"}});
    platform::TInspector Inspector(nullptr);
    BuildTextInspector(Inspector, Storage, true);
    TAttribute& A = *Storage.Attributes().Items(0);
    ASSERT_NE(A.MatchRow, nullptr);
    EXPECT_EQ(A.MatchRow->Text(), "Any");
    A.MatchRow->SetText("same");
    ReadMatchMode(A);
    EXPECT_EQ(A.MatchMode, 1);
    // Text that names no mode leaves the old one in place, so the mode stays 1 from "same".
    A.MatchRow->SetText("whatever");
    ReadMatchMode(A);
    EXPECT_EQ(A.MatchMode, 1);
    A.MatchMode = 2;
    ShowMatchMode(A);
    EXPECT_EQ(A.MatchRow->Text(), "Different");
    // The row carries its attribute and lies in a complex row under its category.
    ASSERT_EQ(Inspector.TopRows().size(), 1u);
    EXPECT_TRUE(Inspector.TopRows()[0]->IsCategory);
    EXPECT_EQ(Inspector.TopRows()[0]->Children(0)->Kind(), platform::TInspectorRowKind::rkComplex);
}

}  // namespace
}  // namespace trazelle
