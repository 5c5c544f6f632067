/*
 * Splits and rebuilds file paths for the board tools and writes their output files. The path
 * functions work on text alone and share one rule for where the file name starts; writing turns
 * exceptions into a status text and a false result.
 */
#include "tools/ToolFiles.h"

#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"

#include <exception>

namespace trazelle {

namespace {
// A colon also ends the folder part, so "C:a.txt" splits into "C:" and "a.txt".
std::size_t NameStart(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/:");
    return Cut == std::string_view::npos ? 0 : Cut + 1;
}
}  // namespace

std::string FileFolder(std::string_view Path) { return std::string(Path.substr(0, NameStart(Path))); }

std::string FileNameOnly(std::string_view Path) { return std::string(Path.substr(NameStart(Path))); }

std::string ChangeFileExtension(std::string_view Path, std::string_view Extension) {
    const std::size_t Start = NameStart(Path);
    const std::size_t Dot = Path.rfind('.');
    // A dot before the name belongs to a folder: "a.b\c" has no extension to cut. Extension is
    // given without its dot; an empty one just removes the old.
    std::string Stem(Dot == std::string_view::npos || Dot < Start ? Path : Path.substr(0, Dot));
    if (!Extension.empty()) Stem += "." + std::string(Extension);
    return Stem;
}

std::string BoardFileNameOrDefault(const TBoard& Board) {
    std::string Name;
    Board.GetFileName(Name);
    return Name.empty() ? ModuleServices().GetSettingsFolder() + "\\PCB" : Name;
}

bool WriteToolFile(std::string_view Path, std::string_view Data, std::string* Error) {
    try {
        platform::WriteFileAtomic(Path, Data);
        return true;
    } catch (const std::exception& E) {
        const std::string Text = "File Error - Failed to write " + std::string(Path) + ": " + E.what();
        ShowStatusText2(Text);
        // Error is optional and stays untouched on success.
        if (Error) *Error = Text;
        return false;
    }
}

}  // namespace trazelle
