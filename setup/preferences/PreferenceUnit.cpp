/*
 * Answers the preference questions of the lower layers from one module-wide record and carries
 * that record between memory and the settings file. A single object without state of its own
 * stands behind four service interfaces and reads the record at the moment of each call, so a
 * changed preference is seen without installing anything again. Installing makes the records first
 * and then publishes the object; freeing goes the other way round. Loading and saving share the
 * name of a file that could not be read, which blocks a later save to that name.
 */
#include "setup/preferences/PreferenceUnit.h"

#include "model/board/Boardobj.h"
#include "platform/gui/Modal.h"
#include "services/setup/BoardOptionsServices.h"
#include "services/setup/NamingPreferenceServices.h"
#include "services/setup/PreferenceServices.h"
#include "services/setup/SheetColorServices.h"
#include "services/setup/TextDisplayOptions.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SettingsFile.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdio>
#include <string>

namespace trazelle {

// GetDisplayMode passes the result of ObjectDrawMode on as a display mode without converting it,
// so the two numberings must agree on the hidden value.
static_assert(DrawModeHidden == DisplayModeHidden);

namespace {

// The preferences the lower layers read, answered from the module-wide record.
class TSystemPreferenceServices final : public TPreferenceServices,
                                        public TNamingPreferenceServices,
                                        public TTextDisplayOptions,
                                        public TBoardOptionsServices {
public:
    Integer GetDisplayMode(Integer ObjectId) override { return ObjectDrawMode(ObjectId); }
    bool DoOnlineDRC() override { return O().DoOnlineDRC; }
    bool UseNetColorsForHighlight() override { return O().UseNetColorForHighlight; }
    bool ProtectLockedObjects() override { return O().ProtectLockedPrimitives; }
    Cardinal GetSystemLayerColor(Integer Layer) override { return trazelle::GetSystemLayerColor(Layer); }
    Integer UndoRedoStackSize() override { return O().UndoRedoStackSize; }
    Integer PolygonRepour() override { return O().PolygonRepour; }
    Integer PolygonThreshold() override { return O().PolygonThreshold; }

    std::string NameIncrementStep() override { return O().RepeatInc; }

    bool DisplaySpecialStrings() override { return O().DisplaySpecialStrings; }

    std::unique_ptr<TContainedObject> CreateBoardOptionsList(TOptionsList*& List) override {
        std::unique_ptr<TOptionsList> Made = trazelle::CreateBoardOptionsList();
        // List is a plain pointer into the object that the returned pointer owns; it is valid only
        // while that object lives.
        List = Made.get();
        return Made;
    }
    TAbstractOptions* FindBoardOptions(const TBoard& Board, Integer Kind) override {
        return Board.Options ? Board.Options->FindByKind(static_cast<Byte>(Kind)) : nullptr;
    }

private:
    // There is no null check here, so the services may be called only while the system record
    // exists.
    static TSystemOptions& O() { return *GlobalSystemOptions; }
};

TSystemPreferenceServices Services;

// The sheet colours of the system preferences (their defaults before the record exists).
class TPreferenceSheetColors final : public TSheetColorServices {
public:
    Cardinal GetSheetAreaColor() override { return trazelle::GetSheetAreaColor(); }
    Cardinal GetSheetLineColor() override { return trazelle::GetSheetLineColor(); }
    Cardinal GetWorkspaceColor2() override { return trazelle::GetWorkspaceColor2(); }
};

TPreferenceSheetColors SheetColors;

// The settings file that could not be read at start-up: the preferences in memory are only
// defaults, so they are never written over what that file may still hold.
std::string UnreadFile;

}  // namespace

void InstallPreferenceUnit() {
    // The records come first, because an installed service reads GlobalSystemOptions without
    // checking it.
    CreateGlobalOptions();
    InstallPreferenceServices(&Services);
    InstallNamingPreferenceServices(&Services);
    InstallTextDisplayOptions(&Services);
    InstallBoardOptionsServices(&Services);
}

TSheetColorServices& PreferenceSheetColors() { return SheetColors; }

void FreePreferenceUnit() {
    UnreadFile.clear();
    ResetBoardOptionsServices();
    InstallTextDisplayOptions(nullptr);
    InstallNamingPreferenceServices(nullptr);
    InstallPreferenceServices(nullptr);
    FreeGlobalOptions();
}

bool LoadSystemPreferences(std::string_view FileName) {
    if (!GlobalSystemOptions) return false;
    TSettingsFile File;
    if (!File.Load(FileName)) {
        // The record keeps its defaults from here on, and the remembered name makes
        // SaveSystemPreferences refuse this file.
        UnreadFile = std::string(FileName);
        if (platform::TModalScript::Instance().Headless())
            std::fprintf(stderr, "%s: the settings file cannot be read; the preferences keep their defaults\n",
                         std::string(FileName).c_str());
        return false;
    }
    // A later load that succeeds under the same name lifts the block on saving.
    if (UnreadFile == FileName) UnreadFile.clear();
    GlobalSystemOptions->LoadFromIni(File);
    ReportIgnoredSettings(File, FileName);
    return true;
}

bool SaveSystemPreferences(std::string_view FileName) {
    if (!GlobalSystemOptions || FileName.empty() || UnreadFile == FileName) return false;
    // Nothing needs loading into this object: it only gathers edits, and its Save merges them into
    // what the disk holds.
    TSettingsFile File;
    GlobalSystemOptions->SaveToIni(File);
    return File.Save(FileName);
}

}  // namespace trazelle
