#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The list of what a run has to say although it went on (the warnings the command line prints),
// with "Kopieren" for the clipboard.
class CRunWarningsDlg : public QDialog {
    Q_OBJECT
public:
    CRunWarningsDlg(const QStringList& warnings, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    QPushButton* CopyButton() const { return copy_; }
    // One warning a line, as "Kopieren" puts them on the clipboard.
    QString Text() const { return warnings_.join('\n'); }

private:
    QStringList warnings_;
    QListWidget* list_;
    QPushButton* copy_;
};
