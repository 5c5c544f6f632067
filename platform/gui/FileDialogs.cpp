/*
 * Lets the user pick a file to open and turns filter strings of description and pattern pairs into
 * Qt's form. Execute asks through a plain text prompt when the application is headless or a modal
 * script is active, and through Qt's file dialog otherwise. Both routes change FileName only once
 * a name is accepted, so cancelling keeps the previous one.
 */
#include "platform/gui/FileDialogs.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Modal.h"

#include <QFileDialog>
#include <algorithm>

namespace platform {

std::string FileDialogFilter(const std::string& Filter) {
    std::string Out;
    std::size_t Start = 0;
    while (Start < Filter.size()) {
        const std::size_t Bar = Filter.find('|', Start);
        const std::string Name = Filter.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start);
        std::string Patterns;
        if (Bar != std::string::npos) {
            const std::size_t End = Filter.find('|', Bar + 1);
            Patterns = Filter.substr(Bar + 1, End == std::string::npos ? std::string::npos : End - Bar - 1);
            Start = End == std::string::npos ? Filter.size() : End + 1;
        } else {
            // A last description without a bar has no patterns; it ends the loop and gets "*"
            // below.
            Start = Filter.size();
        }
        std::replace(Patterns.begin(), Patterns.end(), ';', ' ');
        std::string Label = Name;
        // The patterns go in brackets, where Qt reads them; a description that already shows
        // them keeps its own text in front.
        if (const std::size_t Open = Label.find('('); Open != std::string::npos) Label = Trim(Label.substr(0, Open));
        if (!Out.empty()) Out += ";;";
        Out += Label + " (" + (Patterns.empty() ? std::string("*") : Patterns) + ")";
    }
    return Out;
}

bool TOpenDialog::Execute() {
    if (Application().Headless() || TModalScript::Instance().Active()) {
        // The prompt edits a copy, so a refused or blank answer leaves FileName alone.
        std::string Name = FileName;
        if (!InputQuery(Title, "File name:", Name) || Trim(Name).empty()) return false;
        FileName = Trim(Name);
        return true;
    }
    TCustomForm* Owner = Screen().ActiveForm() ? Screen().ActiveForm() : Application().MainForm();
    QWidget* Parent = Owner && Owner->Widget() ? Owner->Widget()->W.data() : nullptr;
    QString Start;
    try {
        // The previous choice takes precedence over InitialDir as the starting place.
        const std::string& From = FileName.empty() ? InitialDir : FileName;
        if (!From.empty()) Start = QString::fromStdString(ToPosixPath(From));
    } catch (const std::exception&) {
        // A starting place that is no path: the dialog starts in the current folder.
    }
    const QString Chosen = QFileDialog::getOpenFileName(Parent, ToQt(Title), Start,
                                                        QString::fromStdString(AnsiToUtf8(FileDialogFilter(Filter))));
    if (Chosen.isEmpty()) return false;
    // FileName stays in the program's own path form, which ToPosixPath converts again on the next
    // call.
    FileName = FromPosixPath(Chosen.toStdString());
    return true;
}

}  // namespace platform
