#include "app/Manual.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "widgets/Prompter.h"

QString ProgramManualPath()
{
    QString beside = QCoreApplication::applicationFilePath();
    QFileInfo program(beside);
    // The program's folder and name, the extension replaced by "pdf".
    QString name = program.completeBaseName().isEmpty() ? program.fileName() : program.completeBaseName();
    beside = program.absolutePath() + "/" + name + ".pdf";
    if (QFileInfo::exists(beside))
        return beside;
    QString installed = QString(ORBELIN_DOC_DIR) + "/" + name + ".pdf";
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

void OpenProgramManual(IPrompter& prompter, QWidget* parent)
{
    QString path = ProgramManualPath();
    if (!QFileInfo::exists(path)) {
        prompter.Message(parent, "Die Hilfedatei \"" + path + "\" ist nicht verfügbar!", Buttons::Ok);
        return;
    }
    if (!prompter.OpenDocument(path))
        prompter.Message(parent,
                         "Zur Anzeige der Kurzanleitung ist ein PDF-Reader nötig. Bitte prüfen Sie, ob ein "
                         "entsprechendes Programm installiert ist!",
                         Buttons::Ok);
}
