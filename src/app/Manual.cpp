#include "app/Manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "widgets/Prompter.h"

QStringList ProgramManualFolders(const QString& programFolder)
{
    // Installed under some prefix: bin/orbelin finds share/doc/orbelin beside bin; the prefix the
    // build was configured for comes second, for a program that was moved alone.
    QStringList folders{QDir::cleanPath(programFolder + "/../share/doc/orbelin")};
    const QString configured = QDir::cleanPath(ORBELIN_DOC_DIR);
    if (!folders.contains(configured))
        folders.push_back(configured);
    return folders;
}

QString ProgramManualPath()
{
    QString beside = QCoreApplication::applicationFilePath();
    QFileInfo program(beside);
    // The program's folder and name, the extension replaced by "pdf".
    QString name = program.completeBaseName().isEmpty() ? program.fileName() : program.completeBaseName();
    beside = program.absolutePath() + "/" + name + ".pdf";
    if (QFileInfo::exists(beside))
        return beside;
    for (const QString& folder : ProgramManualFolders(program.absolutePath())) {
        QString installed = folder + "/" + name + ".pdf";
        if (QFileInfo::exists(installed))
            return installed;
    }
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
