#pragma once
#include <QDialog>

#include "mandates/MandateEdit.h"

class IPrompter;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;

// "Mandatsdatenänderung": what to change in every selected debit at once.
class CSelectChanges : public QDialog {
    Q_OBJECT
public:
    // dueDate: the preset due date; earliestDueDate: no due date before it is accepted;
    // importedCount: how many of the selected debits have reference and signature date from the
    // imported mandate file (kept unless changeImported is ticked).
    CSelectChanges(int selectedCount, const DateTime& dueDate, const DateTime& earliestDueDate, const DateTime& now,
                   IPrompter& prompter, QWidget* parent, int importedCount = 0);

    // What OK confirmed.
    const BulkChange& Change() const { return change_; }

    QCheckBox* useIbanAsReference;
    QCheckBox* setSignatureDate;
    QDateEdit* signatureDate;
    QCheckBox* setSequence;
    QComboBox* sequence;
    QCheckBox* setDueDate;
    QDateEdit* dueDate;
    // "Auch importierte Mandatsdaten ändern (N Mandate)", unticked; disabled when N is 0.
    QCheckBox* changeImported;
    QLabel* importedNote;

public slots:
    void accept() override;

private:
    IPrompter& prompter_;
    DateTime firstDate_;
    DateTime earliestDueDate_;
    DateTime now_;
    BulkChange change_;
};
