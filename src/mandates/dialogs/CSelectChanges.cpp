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
                               const DateTime& now, IPrompter& prompter, QWidget* parent)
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
