// The demo board in every board format and the demo library, damaged in the ways hostile or
// broken files are: cut short, bytes flipped, numbers at the 32-bit limit and negative, very long
// lines and NUL bytes. Each damaged file opens through the document loader: it is refused with
// a message or it opens, and nothing crashes, hangs or trips the sanitizers. The inputs come
// from fixed seeds, so a failure repeats.
#include "demo/DemoBoard.h"
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/FootprintLibrary.h"
#include "formats/LibraryFile5.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "server/Document.h"
#include "tests/formats/ModuleFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

enum class TKind { BinaryV5, BinaryV4, BinaryV3, Ascii, Library };

class MutatedFiles : public TModuleFixture {
protected:
    // The demo document in the format, as its writer leaves it.
    std::string DemoBytes(TKind Kind) {
        const std::string File = Temp + "\\demo.src";
        if (Kind == TKind::Library) {
            TBoard LibraryBoard;
            TPCBComponentLibrary Library(&LibraryBoard, File);
            demo::BuildDemoLibrary(Library);
            SaveLibraryAsBinaryV5(Library);
        } else {
            TBoard Board;
            demo::BuildDemoBoard(Board);
            switch (Kind) {
                case TKind::BinaryV5: SaveBoardAsBinaryV5(File, Board); break;
                case TKind::BinaryV4: SaveBoardAsBinaryV4(File, Board); break;
                case TKind::BinaryV3: EXPECT_TRUE(SaveBoardAsBinaryV3(File, Board)); break;
                case TKind::Ascii: SaveBoardAsAscii(File, Board); break;
                case TKind::Library: break;
            }
        }
        std::string Bytes;
        EXPECT_TRUE(platform::ReadWholeFile(File, Bytes));
        return Bytes;
    }

    // Opens the bytes through the document loader; true when the document opened. A refusal
    // must say why.
    bool Open(TKind Kind, const std::string& Bytes, const std::string& What) {
        const std::string File = Temp + (Kind == TKind::Library ? "\\input.PcbLib" : "\\input.PcbDoc");
        platform::WriteFileAtomic(File, Bytes);
        platform::ClearMessageTranscript();
        AbortFlag = false;
        bool Opened = false;
        if (Kind == TKind::Library) {
            const ComPtr<TPCBLibDocument> D = CreateServerObject<TPCBLibDocument>(nullptr, File, "PCBLIB");
            Opened = D->LoadFromFile();
        } else {
            const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
            Opened = D->LoadFromFile();
        }
        if (!Opened) {
            std::string Said;
            for (const auto& E : platform::MessageTranscript()) Said += E.Text;
            EXPECT_FALSE(Said.empty()) << What << ": refused without a message";
        }
        AbortFlag = false;
        return Opened;
    }

    struct TFigures {
        int Inputs = 0, Refused = 0, Opened = 0;
    };

    // The damaged forms of the file, each opened in turn: the file's structure (cut short,
    // flipped bytes) or its values (numbers, long runs, NUL bytes). Two parts, so that they run
    // side by side.
    enum class TPart { Structure, Values };
    TFigures Run(TKind Kind, const char* Name, TPart Part, std::uint32_t Seed) {
        const std::string Good = DemoBytes(Kind);
        EXPECT_GT(Good.size(), 1000u);
        TFigures F;
        EXPECT_TRUE(Open(Kind, Good, "the undamaged file")) << Name;
        std::mt19937 Random(Seed);
        const auto At = [&](std::size_t Size) {
            return std::uniform_int_distribution<std::size_t>(0, Size - 1)(Random);
        };
        const auto Try = [&](const std::string& Bytes, const std::string& What) {
            ++F.Inputs;
            (Open(Kind, Bytes, std::string(Name) + ", " + What) ? F.Opened : F.Refused)++;
        };
        const bool Text = Kind == TKind::Ascii;
        if (Part == TPart::Structure) {
            Structure(Good, At, Random, Try);
        } else {
            Values(Good, Text, At, Try);
        }
        std::cout << Name << (Part == TPart::Structure ? " (structure)" : " (values)") << ": " << F.Inputs
                  << " inputs, " << F.Refused << " refused, " << F.Opened << " opened\n";
        RecordProperty("inputs", F.Inputs);
        RecordProperty("refused", F.Refused);
        RecordProperty("opened", F.Opened);
        EXPECT_EQ(F.Inputs, F.Refused + F.Opened);
        EXPECT_GT(F.Refused, 0) << Name;
        return F;
    }

    template <class TAt, class TTry>
    static void Structure(const std::string& Good, TAt& At, std::mt19937& Random, TTry& Try) {
        // Cut short: at the header, at fixed fractions and at random places.
        for (std::size_t Cut : {std::size_t{0}, std::size_t{7}, std::size_t{511}, std::size_t{512}})
            Try(Good.substr(0, Cut), "cut at " + std::to_string(Cut));
        for (int K = 1; K < 8; K += 2) Try(Good.substr(0, Good.size() * K / 8), "cut at " + std::to_string(K) + "/8");
        for (int K = 0; K < 4; ++K) {
            const std::size_t Cut = At(Good.size());
            Try(Good.substr(0, Cut), "cut at " + std::to_string(Cut));
        }
        // Flipped bytes.
        for (int K = 0; K < 10; ++K) {
            std::string Bad = Good;
            const int Flips = 1 + K % 6;
            for (int I = 0; I < Flips; ++I)
                Bad[At(Bad.size())] ^= static_cast<char>(1 + std::uniform_int_distribution<int>(0, 254)(Random));
            Try(Bad, std::to_string(Flips) + " flipped bytes, round " + std::to_string(K));
        }
    }

    template <class TAt, class TTry>
    static void Values(const std::string& Good, bool Text, TAt& At, TTry& Try) {
        // Numbers at the 32-bit limit, beyond it and negative.
        if (Text) {
            static const char* const Values[] = {"2147483647",           "2147483648mil", "-2147483648", "-1",
                                                 "99999999999999999999", "1e308",         "-0.0001mil",  "nan"};
            for (int K = 0; K < 12; ++K) {
                std::string Bad = Good;
                std::size_t Eq = Bad.find('=', At(Bad.size()));
                if (Eq == std::string::npos) Eq = Bad.find('=');
                const std::size_t End = Bad.find_first_of("|\r\n", Eq);
                const char* V = Values[K % std::size(Values)];
                Bad.replace(Eq + 1, (End == std::string::npos ? Bad.size() : End) - Eq - 1, V);
                Try(Bad, std::string("value ") + V + " at " + std::to_string(Eq));
            }
        } else {
            static const std::uint32_t Values[] = {0x7fffffffu, 0x80000000u, 0xffffffffu, 0x80000001u, 0x40000000u};
            for (int K = 0; K < 12; ++K) {
                std::string Bad = Good;
                const std::uint32_t V = Values[K % std::size(Values)];
                for (int N = 0; N < 1 + K % 3; ++N) {
                    const std::size_t P = At(Bad.size() - 4);
                    for (int I = 0; I < 4; ++I) Bad[P + I] = static_cast<char>(V >> (8 * I));
                }
                Try(Bad, "number " + std::to_string(V) + ", round " + std::to_string(K));
            }
        }
        // Long lines (a long value in a record text, a long run of bytes in a binary file).
        for (int K = 0; K < 4; ++K) {
            std::string Bad = Good;
            const std::size_t P = Text ? Bad.find('|', At(Bad.size())) : At(Bad.size());
            const std::size_t Where = P == std::string::npos ? Bad.size() / 2 : P;
            Bad.insert(Where, (K % 2 ? std::string("|X=") : std::string()) + std::string(70000 + 30000 * K, 'A'));
            Try(Bad, "long run at " + std::to_string(Where));
        }
        // NUL bytes: single ones and runs, put in place of bytes and between them.
        for (int K = 0; K < 6; ++K) {
            std::string Bad = Good;
            const std::size_t P = At(Bad.size());
            if (K % 2)
                Bad.insert(P, std::string(static_cast<std::size_t>(1 + 100 * K), '\0'));
            else
                Bad.replace(P, std::min<std::size_t>(Bad.size() - P, 1 + 50 * K), 1 + 50 * K, '\0');
            Try(Bad, "NUL bytes at " + std::to_string(P));
        }
    }
};

TEST_F(MutatedFiles, Version5BoardStructure) { Run(TKind::BinaryV5, "version-5 board", TPart::Structure, 5001); }
TEST_F(MutatedFiles, Version5BoardValues) { Run(TKind::BinaryV5, "version-5 board", TPart::Values, 5002); }
TEST_F(MutatedFiles, Version4BoardStructure) { Run(TKind::BinaryV4, "version-4 board", TPart::Structure, 4001); }
TEST_F(MutatedFiles, Version4BoardValues) { Run(TKind::BinaryV4, "version-4 board", TPart::Values, 4002); }
TEST_F(MutatedFiles, Version3BoardStructure) { Run(TKind::BinaryV3, "version-3 board", TPart::Structure, 3001); }
TEST_F(MutatedFiles, Version3BoardValues) { Run(TKind::BinaryV3, "version-3 board", TPart::Values, 3002); }
TEST_F(MutatedFiles, AsciiBoardStructure) { Run(TKind::Ascii, "ASCII board", TPart::Structure, 1001); }
TEST_F(MutatedFiles, AsciiBoardValues) { Run(TKind::Ascii, "ASCII board", TPart::Values, 1002); }
TEST_F(MutatedFiles, Version5LibraryStructure) { Run(TKind::Library, "version-5 library", TPart::Structure, 6001); }
TEST_F(MutatedFiles, Version5LibraryValues) { Run(TKind::Library, "version-5 library", TPart::Values, 6002); }

}  // namespace
}  // namespace trazelle
