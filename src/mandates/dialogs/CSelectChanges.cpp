#include "mandates/dialogs/CSelectChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mandates/dialogs/SequenceCombo.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

CSelectChanges::CSelectChanges(int selectedCount, const DateTime& dueDateValue, const DateTime& earliestDueDate,
                               const DateTime& now, IPrompter& prompter, QWidget* parent, int importedCount)
    : QDialog(parent), prompter_(prompter), firstDate_(dueDateValue), earliestDueDate_(earliestDueDate), now_(now)
{
    setWindowTitle(QStringLiteral("Mandatsdatenänderung"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Es sind %1 Aufträge markiert.").arg(selectedCount), this));

    auto* grid = new QGridLayout;
    useIbanAsReference = new QCheckBox(QStringLiteral("IBAN als Mandatsreferenz verwenden."), this);
    setSignatureDate = new QCheckBox(QStringLiteral("Signaturdatum setzen auf:"), this);
    signatureDate = new QDateEdit(ToQDate(now.AddDays(-1)), this);
    setSequence = new QCheckBox(QStringLiteral("Mandatsverwendung setzen auf:"), this);
    sequence = NewSequenceCombo(this);
    setDueDate = new QCheckBox(QStringLiteral("Fälligkeitsdatum setzen auf:"), this);
    dueDate = new QDateEdit(ToQDate(dueDateValue), this);
    for (QDateEdit* picker : {signatureDate, dueDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    grid->addWidget(useIbanAsReference, 0, 0, 1, 2);
    grid->addWidget(setSignatureDate, 1, 0);
    grid->addWidget(signatureDate, 1, 1);
    grid->addWidget(setSequence, 2, 0);
    grid->addWidget(sequence, 2, 1);
    grid->addWidget(setDueDate, 3, 0);
    grid->addWidget(dueDate, 3, 1);
    layout->addLayout(grid);

    // Reference and signature date from the imported mandate file stay unless ticked here.
    importedNote = new QLabel(
        importedCount == 0
            ? QStringLiteral("Keiner der markierten Aufträge hat Mandatsdaten aus der importierten Mandatsdatei.")
        : importedCount == 1
            ? QStringLiteral("Ein markierter Auftrag hat Mandatsreferenz und Signaturdatum aus der importierten "
                             "Mandatsdatei; sie bleiben, wenn Sie nicht ankreuzen:")
            : QStringLiteral("%1 markierte Aufträge haben Mandatsreferenz und Signaturdatum aus der importierten "
                             "Mandatsdatei; sie bleiben, wenn Sie nicht ankreuzen:")
                  .arg(importedCount),
        this);
    importedNote->setWordWrap(true);
    changeImported = new QCheckBox(importedCount == 1
                                       ? QStringLiteral("Auch importierte Mandatsdaten ändern (1 Mandat)")
                                       : QStringLiteral("Auch importierte Mandatsdaten ändern (%1 Mandate)")
                                             .arg(importedCount),
                                   this);
    changeImported->setChecked(false);
    changeImported->setEnabled(importedCount > 0);
    layout->addWidget(importedNote);
    layout->addWidget(changeImported);

    // Each box enables its control while checked.
    const std::pair<QCheckBox*, QWidget*> pairs[] = {
        {setSignatureDate, signatureDate}, {setSequence, sequence}, {setDueDate, dueDate}};
    for (const auto& [box, control] : pairs) {
        control->setEnabled(false);
        connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
    }

    layout->addWidget(NewDialogButtons(this));
}

void CSelectChanges::accept()
{
    BulkChange change;
    change.useIbanAsReference = useIbanAsReference->isChecked();
    change.setSignatureDate = setSignatureDate->isChecked();
    change.signatureDate = FromQDate(signatureDate->date(), 4);
    if (setSequence->isChecked())
        change.sequence = ChosenSequence(*sequence);
    change.setDueDate = setDueDate->isChecked();
    change.dueDate = AtTimeOf(FromQDate(dueDate->date()), firstDate_);
    change.changeImported = changeImported->isChecked();
    EditCheck check = CheckBulkChange(change, earliestDueDate_, now_);
    if (!check.accepted) {
        prompter_.Message(this, ToQt(check.message), Buttons::Ok);
        if (QWidget* control = ControlOf(check.focusControl, {{kPickSignatureDate, signatureDate},
                                                               {kPickDueDate, dueDate}}))
            control->setFocus();
        return;
    }
    change_ = change;
    QDialog::accept();
}
