#include "model/base/Rt_FastParam.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace trazelle {
namespace {

std::string Value(std::string_view Text, std::string_view Name) {
    std::string V = "unchanged";
    return GetParameter(Text, Name, V) ? V : "<none>";
}

TEST(ParameterList, SplitsPairsWhateverTheBarsAround) {
    for (const char* Text : {"A=1|B=2", "A=1|B=2|", "A=1||B=2", "|A=1|B=2"}) {
        TParameterList L;
        L.Parse(Text);
        ASSERT_EQ(L.Count(), 2u) << Text;
        EXPECT_EQ(L[0].Name, "A");
        EXPECT_EQ(*L[0].Value, "1");
        EXPECT_EQ(L[1].Name, "B");
        EXPECT_EQ(*L[1].Value, "2");
    }
}

TEST(ParameterList, NamesValuesAndDroppedPieces) {
    TParameterList L;
    // A value may hold "="; pieces without "=" and blank names are dropped; names are
    // trimmed, values kept as they are; the text ends at a NUL.
    std::string Text = "junk|x=a=b|  =v| Name  = spaced |E=";
    Text += '\0';
    Text += "|Hidden=1";
    L.Parse(Text);
    ASSERT_EQ(L.Count(), 3u);
    EXPECT_EQ(L[0].Name, "x");
    EXPECT_EQ(*L[0].Value, "a=b");
    EXPECT_EQ(L[1].Name, "Name");
    EXPECT_EQ(*L[1].Value, " spaced ");
    EXPECT_EQ(L[2].Name, "E");
    EXPECT_EQ(*L[2].Value, "");
    ASSERT_NE(L.Find(" nAmE "), nullptr);
    EXPECT_EQ(L.Find("Hidden"), nullptr);

    // A name keeps its first 255 characters.
    L.Parse(std::string(300, 'N') + "=1");
    ASSERT_EQ(L.Count(), 1u);
    EXPECT_EQ(L[0].Name, std::string(255, 'N'));
}

TEST(ParameterList, BuildWritesBlankForAbsentValue) {
    TParameterList L;
    L.Add("  A ", std::string_view("1"));
    L.Add("B", std::nullopt);
    L.Add("   ", std::string_view("dropped"));
    std::string Out = "old";
    L.Build(Out);
    EXPECT_EQ(Out, "A=1|B= ");
    L.Remove("a");
    L.Build(Out);
    EXPECT_EQ(Out, "B= ");
}

TEST(ParameterLookup, CaseBlanksDuplicatesAndBuffer) {
    const std::string Text = "kind= NET |Kind=COMP| Value = a b ";
    EXPECT_EQ(Value(Text, "KIND"), "NET");  // the first of two, trimmed
    EXPECT_EQ(Value(Text, "kInD"), "NET");
    EXPECT_EQ(Value(Text, "value"), "a b");
    EXPECT_EQ(Value(Text, "Missing"), "<none>");
    EXPECT_EQ(Value("", "Kind"), "<none>");

    std::string V = "x";
    EXPECT_FALSE(GetParameter(Text, "Missing", V));
    EXPECT_EQ(V, "");  // emptied when not found

    std::string Buffer = "old";
    EXPECT_TRUE(GetParameterBuffer(Text, "Value", &Buffer));
    EXPECT_EQ(Buffer, " a b ");
    EXPECT_FALSE(GetParameterBuffer(Text, "Missing", &Buffer));
    EXPECT_EQ(Buffer, "");
    EXPECT_FALSE(GetParameterBuffer(Text, "Value", nullptr));

    // Values are cut to 255 characters by the short lookups, whole in the buffer.
    const std::string Long = "L=" + std::string(300, 'v');
    EXPECT_EQ(Value(Long, "L").size(), 255u);
    EXPECT_TRUE(GetParameterBuffer(Long, "L", &Buffer));
    EXPECT_EQ(Buffer.size(), 300u);
}

TEST(ParameterLookup, CacheFollowsTheText) {
    // The same buffer changed between lookups must not answer from the old parse.
    std::string Text = "A=1|B=2";
    EXPECT_EQ(Value(Text, "A"), "1");
    Text = "A=9|B=2";
    EXPECT_EQ(Value(Text, "A"), "9");
    EXPECT_EQ(Value(Text, "B"), "2");
    SetParameterInList(Text, "B", "3");
    EXPECT_EQ(Value(Text, "B"), "3");
    ClearParameterLookupCache();
    EXPECT_EQ(Value(Text, "A"), "9");
    std::string Found;
    EXPECT_TRUE(FindParameterInList(Text, "a", Found));
    EXPECT_EQ(Found, "9");
}

TEST(ParameterChange, SetReplaceAppendRemoveAndNormalise) {
    struct Case {
        const char* Text;
        const char* Name;
        const char* Value;
        const char* Expected;
    };
    const Case Cases[] = {
        {"a=1|b=2", "c", " 3 ", "a=1|b=2|c=3"},
        {"a=1|b=2", "A", "3", "a=3|b=2"},  // the first pair's name keeps its case
        {"a=1|a=2", "a", "3", "a=3|a=2"},  // only the first of two
        {" a =1|junk|b=2|", "c", "x", "a=1|b=2|c=x"},  // the rest normalised
        {"a=1", "  ", "x", "a=1"},  // a blank name adds nothing
        {"", "Result", "True", "Result=True"},
    };
    for (const Case& C : Cases) {
        std::string Text = C.Text;
        SetParameterInList(Text, C.Name, C.Value);
        EXPECT_EQ(Text, C.Expected) << C.Text << " / " << C.Name;
    }

    std::string Text = "a=1|b=2";
    SetParameterBufferInList(Text, "b", std::string_view(" kept "));
    EXPECT_EQ(Text, "a=1|b= kept ");
    SetParameterBufferInList(Text, "c", std::nullopt);
    EXPECT_EQ(Text, "a=1|b= kept |c= ");

    Text = " x =1|junk|y=2|";
    RemoveParameter(Text, "absent");
    EXPECT_EQ(Text, "x=1|y=2");
    RemoveParameter(Text, "X");
    EXPECT_EQ(Text, "y=2");
}

TEST(ParameterChange, NamesThatWouldSplitTheTextAreRefused) {
    for (const char* Name : {"a|b", "a=b", "|", "="}) {
        std::string Text = "a=1";
        EXPECT_THROW(SetParameterInList(Text, Name, "x"), EParameterName) << Name;
        EXPECT_THROW(SetParameterBufferInList(Text, Name, std::string_view("x")), EParameterName) << Name;
        EXPECT_EQ(Text, "a=1");  // untouched
    }
}

TEST(IntegerPair, ContextThenRoutine) {
    struct Case {
        const char* Text;
        Integer First, Second;
    };
    const Case Cases[] = {
        {"12;34", 34, 12}, {"12", 12, 0}, {";x", 0, 0}, {"-5;7", 7, -5}, {"a;b", 0, 0}, {"", 0, 0}, {"1;2;3", 0, 1},
    };
    for (const Case& C : Cases) {
        TIntegerPair P{99, 99};
        StrToIntegerPair(C.Text, P);
        EXPECT_EQ(P.First, C.First) << C.Text;
        EXPECT_EQ(P.Second, C.Second) << C.Text;
    }
}

TEST(FastParameterList, SortedLookupKeepsFirstAndTrims) {
    TFastParameterList L;
    L.SetState("|Zeta= 1 |alpha=2|ALPHA=3|junk|Mid=" + std::string(300, 'm') + "|=x");
    EXPECT_EQ(L.Count(), 3u);
    std::string V;
    EXPECT_TRUE(L.GetState_ParameterAsString("Alpha", V));
    EXPECT_EQ(V, "2");
    EXPECT_TRUE(L.GetState_ParameterAsString("zeta", V));
    EXPECT_EQ(V, "1");
    EXPECT_TRUE(L.GetState_ParameterAsString("MID", V));
    EXPECT_EQ(V.size(), 255u);
    EXPECT_FALSE(L.GetState_ParameterAsString("Beta", V));
    EXPECT_EQ(V, "");
    // A new state replaces the old one completely.
    L.SetState("Beta=4");
    EXPECT_FALSE(L.GetState_ParameterAsString("Alpha", V));
    EXPECT_TRUE(L.GetState_ParameterAsString("beta", V));
    EXPECT_EQ(V, "4");
}

// A key written in the reader as a literal (worked out as the program is built) and the same
// key made as the program runs find the same pair, and keys that share their first or last
// bytes never answer for each other, for every length the memo knows keys by and a longer one,
// asked in turns so that each answer may come from the other's memo entry.
TEST(FastParameterList, LiteralAndMadeKeysAnswerAlike) {
    TFastParameterList L;
    L.SetState(
        "|A=1|AB=2|ABC=3|ABCD=4|ABCDEFG=5|ABCDEFGH=6|ABCDEFGHI=7|ABCDEFGHIJKLMNOP=8|"
        "ABCDEFGHIJKLMNOPQ=9|ABCDEFGHIJKLMNOPQRSTUVWX=10|ABCDEFGHIJKLMNOPQRSTUVWXY=11|XBCDEFGHI=12|"
        "ABCDEFGHIJKLMNOPQRSTUVWZ=13|ABCDEFGHIJKLXNOPQRSTUVWX=14");
    struct TCase {
        TListKey Key;
        const char* Expected;
    };
    const TCase Literals[] = {
        {"a", "1"},
        {"AB", "2"},
        {"abc", "3"},
        {"ABCD", "4"},
        {"abcdefg", "5"},
        {"ABCDEFGH", "6"},
        {"ABCDEFGHI", "7"},
        {"abcdefghijklmnop", "8"},
        {"ABCDEFGHIJKLMNOPQ", "9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "10"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "11"},
        {"XBCDEFGHI", "12"},
        {"ABCDEFGHIJKLMNOPQRSTUVWZ", "13"},
        {"ABCDEFGHIJKLXNOPQRSTUVWX", "14"},
        {"ABCDEF", nullptr},
        {"ABCDEFGHIJ", nullptr},
        {"BCDEFGHI", nullptr},
    };
    for (int Round = 0; Round < 3; ++Round)
        for (const auto& [Key, Expected] : Literals) {
            const std::string Made(Key.Name);
            for (const TListKey& K : {Key, TListKey(Made), TListKey(std::string_view(Made))}) {
                std::string_view V;
                ASSERT_EQ(L.Find(K, V), Expected != nullptr) << Made << " " << Round;
                if (Expected) EXPECT_EQ(V, Expected) << Made << " " << Round;
            }
        }
}

// A long text grows the table; a later short one sees none of its names. Names fold as the
// platform's text compare folds them, the 1252 letters too.
TEST(FastParameterList, LongTextsAndFoldedNames) {
    TFastParameterList L;
    std::string Long;
    for (int I = 0; I < 500; ++I) Long += "|K" + std::to_string(I) + "=" + std::to_string(I * 7);
    L.SetState(Long + "|k250=dup|\xE9T\xC9=accent");
    EXPECT_EQ(L.Count(), 501u);
    std::string V;
    for (int I = 0; I < 500; I += 37) {
        EXPECT_TRUE(L.GetState_ParameterAsString("k" + std::to_string(I), V)) << I;
        EXPECT_EQ(V, std::to_string(I * 7)) << I;
    }
    EXPECT_TRUE(L.GetState_ParameterAsString("\xC9t\xE9", V));
    EXPECT_EQ(V, "accent");
    L.SetState("|A=1");
    EXPECT_EQ(L.Count(), 1u);
    EXPECT_FALSE(L.GetState_ParameterAsString("K3", V));
    EXPECT_TRUE(L.GetState_ParameterAsString("a", V));
}

// A text of a known shape is matched by its names written folded or not, 1252 letters too: the
// folded bytes are matched as they are, which holds as folding a folded byte changes nothing.
TEST(FastParameterList, KnownShapeMatchesFoldedAndUnfoldedNames) {
    for (int C = 0; C < 256; ++C) {
        const char Up = platform::AnsiUpperChar(static_cast<char>(C));
        EXPECT_EQ(platform::AnsiUpperChar(Up), Up) << C;
    }
    TFastParameterList L;
    std::string V;
    const char* Texts[][2] = {{"|\xE9t\xC9=1|Width=2", "1"},
                              {"|\xC9T\xC9=3|WIDTH=4", "3"},
                              {"|\xe9T\xe9=5|width=6", "5"},
                              {"|\xC9T\xC9=7|WIDTH=8|X=9", "7"}};
    for (const auto& T : Texts) {
        L.SetState(T[0]);
        EXPECT_TRUE(L.GetState_ParameterAsString("\xC9t\xe9", V)) << T[0];
        EXPECT_EQ(V, T[1]) << T[0];
        EXPECT_FALSE(L.GetState_ParameterAsString("\xC9", V)) << T[0];
    }
}

// The keyed list answers what the parsed list answers for its first pair of a name, on texts
// with the pieces a damaged or hand-made record may hold.
TEST(FastParameterList, AnswersAsTheParsedList) {
    const std::string Texts[] = {
        "|A=1|b=2|B=3",
        "A=lead|X=1|A=later",
        "| Name =  padded  |name=second|",
        "junk|=blank|  =blank2|K==eq=|K2=|K3",
        "|LONG" + std::string(300, 'N') + "=1|LONG" + std::string(255, 'N') + "=2",
        std::string("|Cut=1\0|After=2", 15),
        "|k1=a|K10=b|k100=c|K1000=d|KEY1DIELMATERIAL=e|KEY2DIELMATERIAL=f",
        "||||",
        "",
    };
    const std::string Names[] = {"a",      "B",
                                 "x",      "NAME",
                                 " name ", "k",
                                 "K2",     "K3",
                                 "k10",    "key2dielmaterial",
                                 "after",  "cut",
                                 "",       "LONG" + std::string(251, 'n')};
    for (const std::string& Text : Texts) {
        TFastParameterList Fast;
        Fast.SetState(Text);
        TParameterList Parsed;
        Parsed.Parse(Text);
        for (const std::string& Name : Names) {
            const TParameter* P = Parsed.Find(fast_param_detail::CutShort(Name));
            std::string V = "unset";
            EXPECT_EQ(Fast.GetState_ParameterAsString(Name, V), P != nullptr) << Text << " / " << Name;
            EXPECT_EQ(V, P ? fast_param_detail::ShortTrimmedValue(*P) : "") << Text << " / " << Name;
        }
    }
}

// One list filled again and again, as a file load fills it: texts of one shape with other
// values, names that differ only in case or only after their first eight bytes, repeated
// names, keys asked from one buffer whose bytes change, more shapes than the list keeps and a
// shape too long to keep. Every answer is the parsed list's, in both rounds.
TEST(FastParameterList, RefilledListAnswersEveryText) {
    std::vector<std::string> Texts;
    for (int I = 0; I < 3; ++I) {
        Texts.push_back("|RECORD=Track|X1=" + std::to_string(I) + "mil|x1=dup|WIDTH= " + std::to_string(I * 2) + " ");
        Texts.push_back("|record=Arc|x1=" + std::to_string(I + 7) + "|Width=w|LOCATION1X=a" + std::to_string(I));
        Texts.push_back("|RECORD=Arc|X1=9|WIDTH=w|LOCATION1Y=b" + std::to_string(I));
        Texts.push_back("|RECORD=Track|X1=1|WIDTH=2|junk|=blank|");
    }
    for (int I = 0; I < 40; ++I) Texts.push_back("|SHAPE" + std::to_string(I) + "=" + std::to_string(I) + "|X1=s");
    std::string Long;
    for (int I = 0; I < 900; ++I) Long += "|LONGNAME" + std::to_string(I) + "=" + std::to_string(I);
    Texts.push_back(Long + "|X1=long");
    Texts.push_back(Long + "|X1=again");
    const std::vector<std::string> Keys = {"Record", "X1",   "x1 ",         "WIDTH", "Location1X", "LOCATION1Y",
                                           "shape7", "Nope", "LongName899", "",      "SHAPE39",    "longname0"};
    TFastParameterList Fast;
    std::string Key;
    Key.reserve(64);  // one buffer for every key: the bytes at one address change
    for (int Round = 0; Round < 2; ++Round)
        for (const std::string& Text : Texts) {
            Fast.SetState(Text);
            TParameterList Parsed;
            Parsed.Parse(Text);
            std::size_t Distinct = 0;
            for (std::size_t I = 0; I < Parsed.Count(); ++I) Distinct += Parsed.Find(Parsed[I].Name) == &Parsed[I];
            EXPECT_EQ(Fast.Count(), Distinct) << Text;
            for (const std::string& Name : Keys) {
                Key.assign(Name);
                const TParameter* P = Parsed.Find(Key);
                std::string V = "unset";
                EXPECT_EQ(Fast.GetState_ParameterAsString(Key, V), P != nullptr) << Text << " / " << Key;
                EXPECT_EQ(V, P ? fast_param_detail::ShortTrimmedValue(*P) : "") << Text << " / " << Key;
            }
        }
    Fast.Clear();
    std::string V;
    EXPECT_FALSE(Fast.GetState_ParameterAsString("X1", V));
}

// A text handed over split into its pieces answers as the same text walked by the list: split
// shapes given again (the list skips the names), a shape number whose shape the list has
// dropped and learned again since, names in other cases or padded, repeated names and values
// longer than 255 characters.
TEST(FastParameterList, SplitTextsAnswerAsWalkedTexts) {
    std::vector<std::string> Texts;
    for (int I = 0; I < 3; ++I) {
        Texts.push_back("|RECORD=Track|X1=" + std::to_string(I) + "mil|X1=dup|WIDTH= " + std::to_string(I) + " ");
        Texts.push_back("|RECORD=Track|X1=" + std::string(300, static_cast<char>('a' + I)) + "|X1=dup|WIDTH=w");
        Texts.push_back("|record=Arc| x1 =" + std::to_string(I) + "|Width=|=blank");
    }
    // More shapes than the list keeps: the track shape is learned again afterwards.
    for (int I = 0; I < 40; ++I) Texts.push_back("|SHAPE" + std::to_string(I) + "=" + std::to_string(I));
    Texts.push_back("|RECORD=Track|X1=late|X1=dup|WIDTH=last");
    const std::vector<std::string> Keys = {"record", "X1", "width", "shape3", "SHAPE39", "", "x1 "};

    std::map<std::vector<std::string>, std::uint64_t> Shapes;
    TFastParameterList Split, Walked;
    for (int Round = 0; Round < 2; ++Round)
        for (const std::string& Text : Texts) {
            std::vector<TRecordPiece> Pieces;
            std::vector<std::string> Names;
            for (std::size_t At = 1; At <= Text.size();) {
                std::size_t End = Text.find('|', At);
                if (End == std::string::npos) End = Text.size();
                const std::string_view Piece = std::string_view(Text).substr(At, End - At);
                const std::size_t Eq = Piece.find('=');
                Pieces.push_back({Piece.substr(0, Eq),
                                  fast_param_detail::TrimView(fast_param_detail::CutShort(Piece.substr(Eq + 1)))});
                Names.emplace_back(Piece.substr(0, Eq));
                At = End + 1;
            }
            auto [It, New] = Shapes.emplace(Names, Shapes.size() + 1);
            Split.SetState(TRecordSplit{Text, Pieces.data(), Pieces.size(), It->second});
            Walked.SetState(Text);
            EXPECT_EQ(Split.Count(), Walked.Count()) << Text;
            for (const std::string& Key : Keys) {
                std::string A = "unset", B = "unset";
                EXPECT_EQ(Split.GetState_ParameterAsString(Key, A), Walked.GetState_ParameterAsString(Key, B))
                    << Text << " / " << Key;
                EXPECT_EQ(A, B) << Text << " / " << Key;
            }
        }

    // The shape number given last, after texts of other shapes took the place of its shape.
    const std::string Track = "|RECORD=Track|X1=1";
    const TRecordPiece Pieces[] = {{"RECORD", "Track"}, {"X1", "1"}};
    const TRecordSplit TrackSplit{Track, Pieces, 2, 999};
    Split.SetState(TrackSplit);
    for (int I = 0; I < 40; ++I) Split.SetState("|X1=other|OTHER" + std::to_string(I) + "=1");
    Split.SetState(TrackSplit);
    std::string V;
    EXPECT_TRUE(Split.GetState_ParameterAsString("X1", V));
    EXPECT_EQ(V, "1");
}

}  // namespace
}  // namespace trazelle
