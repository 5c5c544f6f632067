#include "formats/BoardFileUnit.h"

#include <exception>

#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/Plugins.h"
#include "setup/dialogs/ConfirmFileFormat.h"
#include "services/formats/BoardFileServices.h"

namespace trazelle {

namespace {

class TBoardFileUnit final : public TBoardFileServices {
public:
    bool IsBoardFile(TBoardFileFormat Format, const std::string& FileName) override {
        switch (Format) {
            case TBoardFileFormat::BinaryV5: return IsBinaryV5BoardFile(FileName);
            case TBoardFileFormat::Ascii: return IsAsciiBoardFile(FileName);
            case TBoardFileFormat::BinaryV3: return IsBinaryV3BoardFile(FileName);
            case TBoardFileFormat::BinaryV4: return IsBinaryV4BoardFile(FileName);
        }
        return false;
    }

    bool LoadBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board) override {
        try {
            switch (Format) {
                case TBoardFileFormat::BinaryV5: return LoadBoardFromBinaryV5(FileName, Board);
                case TBoardFileFormat::Ascii: return LoadBoardFromAscii(FileName, Board);
                // The older readers tell the user themselves why a read failed.
                case TBoardFileFormat::BinaryV3: return LoadBoardFromBinaryV3(FileName, Board);
                case TBoardFileFormat::BinaryV4: return LoadBoardFromBinaryV4(FileName, Board);
            }
        } catch (const std::exception& E) {
            Message = "File Error - Failed to load " + FileName + "\r" + E.what();
            return false;
        }
        return false;
    }

    bool SaveBoard(TBoardFileFormat Format, const std::string& FileName, TBoard& Board) override {
        try {
            switch (Format) {
                case TBoardFileFormat::BinaryV5: SaveBoardAsBinaryV5(FileName, Board); return true;
                case TBoardFileFormat::Ascii: SaveBoardAsAscii(FileName, Board); return true;
                // A No to the layer question writes nothing and says nothing more.
                case TBoardFileFormat::BinaryV3: return SaveBoardAsBinaryV3(FileName, Board);
                case TBoardFileFormat::BinaryV4: SaveBoardAsBinaryV4(FileName, Board); return true;
            }
        } catch (const std::exception& E) {
            Message = "File Error - Failed to save " + FileName + "\r" + E.what();
            return false;
        }
        return false;
    }

    std::string ChooseImporterForFile(const std::string& FileName) override {
        return trazelle::ChooseImporterForFile(FileName);
    }
    bool ImportWithPlugin(TBoard& Board, const std::string& Importer, const std::string& FileName) override {
        Message.clear();
        return trazelle::ImportWithPlugin(Board, Importer, FileName, Message);
    }
    bool ExportWithPlugin(TBoard& Board, const std::string& Kind, const std::string& FileName) override {
        Message.clear();
        return trazelle::ExportWithPlugin(Board, Kind, FileName, Message);
    }
    bool ConfirmFileFormat(TBoard& Board, std::string& Kind) override {
        return RunConfirmFileFormatDialog(Board, Kind);
    }
};

TBoardFileUnit Unit;

}  // namespace

void InstallBoardFileUnit() { InstallBoardFileServices(&Unit); }
void ResetBoardFileUnit() {
    if (&BoardFileServices() == &Unit) ResetBoardFileServices();
    ResetPluginLists();
}

}  // namespace trazelle
