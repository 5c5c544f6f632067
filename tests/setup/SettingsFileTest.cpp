// The system preferences in the settings file: round trips, damaged files, unknown keys.
#include "setup/preferences/SettingsFile.h"

#include "PreferenceSamples.h"
#include "SetupFixture.h"
#include "platform/core/IniFile.h"
#include "platform/gui/Modal.h"

#include <algorithm>
#include <map>

using namespace trazelle;
using setup_test::SetupTest;

namespace {

// The record a file reads into, starting from the defaults.
TSystemOptions LoadRecord(const std::string& Ini, std::vector<std::string>* Ignored = nullptr) {
    // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in a
    // function returning a record. After a failed load the record is still read and returned.
    TSettingsFile File;
    EXPECT_TRUE(File.Load(Ini));
    TSystemOptions O;
    O.LoadFromIni(File);
    if (Ignored) *Ignored = File.Ignored();
    return O;
}

// A failed save ends only this helper. The calling test runs on and fails later, on what it reads
// back.
void SaveRecord(const TSystemOptions& O, const std::string& Ini) {
    TSettingsFile File;
    O.SaveToIni(File);
    ASSERT_TRUE(File.Save(Ini));
}

// Splits at the first '=', so a value may contain more of them. A line without one becomes both
// key and value, since npos + 1 wraps to 0. Of a repeated key the last value stays.
std::map<std::string, std::string> SectionValues(const std::string& Ini, const char* Section) {
    std::map<std::string, std::string> Values;
    for (const std::string& Line : platform::GetPrivateProfileSection(Section, Ini)) {
        const std::size_t Eq = Line.find('=');
        Values[Line.substr(0, Eq)] = Line.substr(Eq + 1);
    }
    return Values;
}

}  // namespace

TEST_F(SetupTest, DefaultsAndAChangedRecordReadBackEqual) {
    TSystemOptions Defaults;
    SaveRecord(Defaults, Ini);
    EXPECT_TRUE(LoadRecord(Ini).SameStoredValues(Defaults));
    // A map holds distinct keys, so two fields saved under one name would bring the total below
    // the expected 251.
    const auto DefaultValues = SectionValues(Ini, "SystemOptions");
    // 80 plain keys, the two draw-mode keys, 82 colours, 83 drawing-order entries, 4 ports.
    EXPECT_EQ(DefaultValues.size(), 80u + 2u + 82u + 83u + 4u);
    EXPECT_EQ(DefaultValues.at("DrawMode"), "00000000000000000");
    EXPECT_EQ(DefaultValues.at("RepeatDegrees"), "45.00");
    EXPECT_EQ(DefaultValues.at("Com1"), "0,3,0,7,1");
    EXPECT_EQ(DefaultValues.at("Top Layer"), "255");

    TSystemOptions Changed;
    // This has to alter each stored field: one it left out would be written with its default text
    // and fail the key-by-key comparison below.
    setup_test::ChangeEveryField(Changed);
    SaveRecord(Changed, Ini);
    const TSystemOptions Read = LoadRecord(Ini);
    EXPECT_TRUE(Read.SameStoredValues(Changed));
    // Guards the comparison itself: a SameStoredValues that returned true for any pair would pass
    // the checks above.
    EXPECT_FALSE(Read.SameStoredValues(Defaults));
    // Every key of the section now holds something else than the defaults wrote.
    const auto ChangedValues = SectionValues(Ini, "SystemOptions");
    // The sizes are compared first because at() throws on a key the changed file lacks.
    ASSERT_EQ(ChangedValues.size(), DefaultValues.size());
    for (const auto& [Key, Value] : DefaultValues) EXPECT_NE(ChangedValues.at(Key), Value) << Key;
    EXPECT_EQ(SectionValues(Ini, "ComponentTypeMap"),
              (std::map<std::string, std::string>{
                  {"Count", "2"}, {"Prefix0", "R"}, {"Prefix1", "U"}, {"Type0", "3"}, {"Type1", "7"}}));
}

TEST_F(SetupTest, RealsKeepTheSinglePrecisionTwoDecimalForm) {
    TSystemOptions O;
    O.RepeatDegrees = 1.0 / 3.0;
    O.RotationStep = 2.675;  // single precision holds 2.67499995...
    O.RepeatX = 16777217.0;  // beyond single precision's integers
    SaveRecord(O, Ini);
    const auto Values = SectionValues(Ini, "SystemOptions");
    EXPECT_EQ(Values.at("RepeatDegrees"), "0.33");
    EXPECT_EQ(Values.at("RotationStep"), "2.67");
    // 16777217 is 2^24 + 1, halfway between the neighbouring floats 16777216 and 16777218, and
    // rounds to the even one.
    EXPECT_EQ(Values.at("RepeatX"), "16777216.00");
    const TSystemOptions Read = LoadRecord(Ini);
    // The text is read back as a double. A float widened to double would be about 0.330000013, too
    // far off for this comparison.
    EXPECT_DOUBLE_EQ(Read.RepeatDegrees, 0.33);
    EXPECT_DOUBLE_EQ(Read.RotationStep, 2.67);
}

TEST_F(SetupTest, AnEmptyFileGivesTheDefaultsButZeroPorts) {
    WriteFile(Ini, "");
    TSystemOptions Expected;
    // A missing port key reads as five zeros, while other missing keys keep the constructor's
    // value, so the expected ports are cleared by hand.
    Expected.Com.fill({0, 0, 0, 0, 0});
    std::vector<std::string> Ignored;
    EXPECT_TRUE(LoadRecord(Ini, &Ignored).SameStoredValues(Expected));
    // A missing key is not reported; the list is for keys that are present but unreadable.
    EXPECT_TRUE(Ignored.empty());
}

TEST_F(SetupTest, DrawModeDigitsSetOnlyTheEntriesTheyReach) {
    struct TCase {
        const char* Value;
        std::array<Byte, 6> First;  // entries 1..6 after reading over all-draft entries
    };
    // "2" sets entry 1 alone, "0000x" sets entries 1 to 4 and stops at the letter, and "012" sets
    // entries 1 to 3. Entries beyond the digits keep their 1.
    const TCase Cases[] = {{"2", {2, 1, 1, 1, 1, 1}}, {"0000x", {0, 0, 0, 0, 1, 1}}, {"012", {0, 1, 2, 1, 1, 1}}};
    for (const TCase& C : Cases) {
        WriteFile(Ini, std::string("[SystemOptions]\r\nDrawMode=") + C.Value + "\r\n");
        TSettingsFile File;
        ASSERT_TRUE(File.Load(Ini));
        TSystemOptions O;
        // Filled with 1 because the default is 0: an entry that was never reached could not be
        // told from one that read a 0.
        O.DrawMode.fill(1);
        O.LoadFromIni(File);
        for (Integer I = 0; I < 6; ++I) EXPECT_EQ(O.DrawMode[I + 1], C.First[I]) << C.Value << " entry " << I + 1;
        EXPECT_EQ(O.DrawMode[17], 1) << C.Value;
    }
}

TEST_F(SetupTest, ADamagedFileLoadsTheDefaultsForWhatItCannotReadAndKeepsUnknownKeys) {
    // Each damaged key, with its value.
    const std::vector<std::pair<std::string, std::string>> Damaged = {
        {"ShowPadNets", "Maybe"},
        {"UndoRedoStackSize", "abc"},
        {"TextToRectSize", "12px"},
        {"AutoPanMode", "9"},
        {"BoardCursorType", "-1"},
        {"Top Layer", "99999999"},
        {"BoardAreaColor", "-5"},
        {"RepeatDegrees", "1.5x"},
        {"RotationStep", "nan"},
        {"LayerDrawingOrder5", "200"},
        {"Com1", "1,2,3"},
        {"Com2", "1,2,3,4,x"},
        {"DrawMode", "01x"},
        {"DrawModeBoardOutline", "7"},
        {"PolygonThreshold", "99999999999999"},
    };
    // FutureOption is an unknown key and ShowViaNets a known name without '='. Neither is in the
    // damaged list, so neither may be reported as ignored.
    std::string Text = "; kept comment\r\n[SystemOptions]\r\nFutureOption=42\r\nShowViaNets\r\n";
    for (const auto& [Key, Value] : Damaged) Text += Key + "=" + Value + "\r\n";
    Text += "[TearDropOptions]\r\nCount=3\r\n";
    WriteFile(Ini, Text);

    std::vector<std::string> Ignored;
    const TSystemOptions Read = LoadRecord(Ini, &Ignored);
    TSystemOptions Expected;
    // Com1 and Com2 keep their defaults because a damaged port is rejected whole: "1,2,3" has
    // three of the five numbers, and none of them is used.
    Expected.Com[2] = Expected.Com[3] = {0, 0, 0, 0, 0};  // Com3, Com4 are missing
    Expected.DrawMode[2] = 1;  // the digits before the letter count
    EXPECT_TRUE(Read.SameStoredValues(Expected));
    // DrawMode is reported although its digits 0 and 1 were taken. The equal size together with a
    // count of one per key rules out both duplicates and extra reports.
    ASSERT_EQ(Ignored.size(), Damaged.size());
    for (const auto& [Key, Value] : Damaged)
        EXPECT_EQ(std::count(Ignored.begin(), Ignored.end(), "[SystemOptions] " + Key + "=" + Value), 1) << Key;

    // Headless, each ignored key is named on stderr.
    platform::TModalScript::Instance().SetHeadless(true);
    testing::internal::CaptureStderr();
    // Reports the ignored keys itself, where LoadRecord hands them to the caller. The save further
    // down also depends on it, since a failed load blocks saving, as the next test shows.
    EXPECT_TRUE(LoadSystemPreferences(Ini));
    const std::string Err = testing::internal::GetCapturedStderr();
    platform::TModalScript::Instance().SetHeadless(false);
    for (const auto& [Key, Value] : Damaged) EXPECT_NE(Err.find(Key + "=" + Value), std::string::npos) << Err;

    // A save keeps what this version does not know and replaces what it could not read.
    ASSERT_TRUE(SaveSystemPreferences(Ini));
    const std::string Saved = ReadFile(Ini);
    for (const char* Kept : {"; kept comment\r\n", "FutureOption=42\r\n", "[TearDropOptions]\r\nCount=3\r\n"})
        EXPECT_NE(Saved.find(Kept), std::string::npos) << Kept;
    // "Maybe" could not be read, so memory holds the default True, and that replaces the damaged
    // text.
    EXPECT_NE(Saved.find("ShowPadNets=True\r\n"), std::string::npos);
    EXPECT_EQ(Saved.find("Maybe"), std::string::npos);
}

TEST_F(SetupTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // A folder where the file should be: it exists and cannot be read as a file.
    ASSERT_TRUE(platform::ForceDirectories(Ini));
    EXPECT_FALSE(LoadSystemPreferences(Ini));
    EXPECT_FALSE(SaveSystemPreferences(Ini));
    EXPECT_TRUE(platform::DirectoryExists(Ini));
    // Readable again by the time the module goes: the defaults in memory are still not written
    // over what the file holds.
    ASSERT_TRUE(std::filesystem::remove(platform::ToPosixPath(Ini)));
    WriteFile(Ini, "[SystemOptions]\r\nShowPadNets=False\r\n");
    // The refusal follows from the failed load and not from the state of the disk. Nothing has
    // loaded the file since, and writing the defaults would turn its ShowPadNets=False into True.
    EXPECT_FALSE(SaveSystemPreferences(Ini));
    EXPECT_EQ(ReadFile(Ini), "[SystemOptions]\r\nShowPadNets=False\r\n");
}

TEST_F(SetupTest, TheComponentTypeMapIsRewrittenWholeAndAnUnreadableCountKeepsItsEntries) {
    WriteFile(Ini,
              "[ComponentTypeMap]\r\nCount=3\r\nPrefix0=C\r\nType0=1\r\nPrefix1=L\r\nType1=2\r\nPrefix2=Q\r\n"
              "Type2=4\r\n");
    TSystemOptions O = LoadRecord(Ini);
    ASSERT_EQ(O.ComponentTypeMap.Count(), 3u);
    EXPECT_EQ(O.ComponentTypeMap.Item(2), (TComponentTypeMap::TEntry{"Q", 4}));
    O.ComponentTypeMap.Clear();
    O.ComponentTypeMap.Add("R", 3);
    // The same prefix may occur twice; both entries are kept, in the order they were added.
    O.ComponentTypeMap.Add("R", 5);
    SaveRecord(O, Ini);
    // Two entries replace three, so Prefix2 and Type2 must be gone from the file. Overwriting only
    // the keys in use would leave them behind.
    EXPECT_EQ(SectionValues(Ini, "ComponentTypeMap"),
              (std::map<std::string, std::string>{
                  {"Count", "2"}, {"Prefix0", "R"}, {"Prefix1", "R"}, {"Type0", "3"}, {"Type1", "5"}}));

    WriteFile(Ini, "[ComponentTypeMap]\r\nCount=two\r\nPrefix0=C\r\nType0=1\r\nPrefix1=L\r\nType1=2\r\n");
    std::vector<std::string> Ignored;
    // With "two" as the count, the entries are found from their keys. Both load, and only Count is
    // reported.
    EXPECT_EQ(LoadRecord(Ini, &Ignored).ComponentTypeMap.Count(), 2u);
    EXPECT_EQ(Ignored.size(), 1u);

    // A count at the 32-bit limit reads at once, no more entries than the section holds keys.
    WriteFile(Ini, "[ComponentTypeMap]\r\nCount=2147483647\r\nPrefix0=C\r\nType0=1\r\n");
    const TSystemOptions Huge = LoadRecord(Ini);
    // The section holds three keys, so three is the ceiling whatever Count claims. Trusting the
    // number would mean a loop of two thousand million steps.
    ASSERT_LE(Huge.ComponentTypeMap.Count(), 3u);
    EXPECT_EQ(Huge.ComponentTypeMap.Item(0), (TComponentTypeMap::TEntry{"C", 1}));
}
