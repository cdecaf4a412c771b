#pragma once
#include <QString>
#include <QStringList>

class IPrompter;
class QWidget;

// Where F1 looks for the program manual: beside the program ("<program>.pdf", as the build tree
// has it), then in the documentation folders of ProgramManualFolders. The first place when none
// has it.
QString ProgramManualPath();

// The installed documentation folders for a program in programFolder: share/doc/orbelin of the
// prefix the program lies in (programFolder/..), then that of the prefix the build was configured
// for.
QStringList ProgramManualFolders(const QString& programFolder);

// Opens the manual in the PDF viewer, or says why it cannot.
void OpenProgramManual(IPrompter& prompter, QWidget* parent);
