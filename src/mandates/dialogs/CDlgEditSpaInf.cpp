#include "mandates/dialogs/CDlgEditSpaInf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dta/FormatAmount.h"
#include "mandates/MandateEdit.h"
#include "mandates/MatchMandate.h"
#include "mandates/dialogs/CDlgMandatChanged.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "mandates/dialogs/CSelectMandat.h"
#include "mandates/dialogs/SequenceCombo.h"
#include "sepa/SepaModel.h"
#include "widgets/CHvEdit.h"
#include "widgets/DialogSupport.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

namespace {

// Signature dates are kept at 04:00:00, as dates read from files and mandates are.
constexpr int kSignatureHour = 4;

QToolButton* IconButton(const char* icon, const char* shortcut, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(16, 16));
    button->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    button->setToolTip(tip);
    button->setAutoRaise(false);
    return button;
}

QDateEdit* DatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

}  // namespace

CDlgEditSpaInf::CDlgEditSpaInf(CDlgMandatsData& owner, int row, QWidget* parent)
    : QDialog(parent), owner_(owner), currentItem_(row)
{
    InitOrbelinResources();
    setWindowTitle(QStringLiteral("SEPA Information"));
    kind = new QLabel(this);
    name = new QLabel(this);
    bic = new CHvEdit(this);
    bic->SetFilter(QString::fromLatin1(kBicInputChars), 11);
    bicNote = new QLabel(this);
    iban = new CHvEdit(this);
    iban->SetFilter(QString::fromLatin1(kBicInputChars), 34);
    reference = new CHvEdit(this);
    reference->SetFilter(QString::fromLatin1(kReferenceInputChars), 35);
    chooseMandate = IconButton(":/icons/binoculars.svg", "Alt+M", QStringLiteral("Mandat wählen"), this);
    hasSignatureDate = new QCheckBox(QStringLiteral("Signaturdatum:"), this);
    signatureDate = DatePicker(this);
    sequence = NewSequenceCombo(this);
    dueDate = DatePicker(this);
    amendmentNote = new QLabel(this);
    amendmentButton = new QPushButton(QStringLiteral("Mandatsänderung"), this);
    saveButton = new QPushButton(QStringLiteral("S&peichern"), this);
    closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    firstButton = IconButton(":/icons/arrow-first.svg", "Alt+F", QStringLiteral("Erster Auftrag"), this);
    previousButton = IconButton(":/icons/arrow-previous.svg", "Alt+V", QStringLiteral("Vorheriger Auftrag"), this);
    nextButton = IconButton(":/icons/arrow-next.svg", "Alt+N", QStringLiteral("Nächster Auftrag"), this);
    lastButton = IconButton(":/icons/arrow-last.svg", "Alt+L", QStringLiteral("Letzter Auftrag"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(kind, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Zahlungspflichtiger:"), this), 1, 0);
    grid->addWidget(name, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("BIC:"), this), 2, 0);
    grid->addWidget(bic, 2, 1);
    grid->addWidget(bicNote, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("IBAN:"), this), 3, 0);
    grid->addWidget(iban, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mandatsreferenz:"), this), 4, 0);
    grid->addWidget(reference, 4, 1, 1, 2);
    grid->addWidget(chooseMandate, 4, 3, Qt::AlignLeft);
    grid->addWidget(hasSignatureDate, 5, 0);
    grid->addWidget(signatureDate, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("verw."), this), 5, 2, Qt::AlignRight);
    grid->addWidget(sequence, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Fälligkeitsdatum:"), this), 6, 0);
    grid->addWidget(dueDate, 6, 1);
    grid->addWidget(amendmentNote, 7, 0, 1, 2);
    grid->addWidget(amendmentButton, 7, 2, 1, 2);
    grid->setColumnMinimumWidth(1, 200);

    auto* moves = new QHBoxLayout;
    for (QToolButton* button : {firstButton, previousButton, nextButton, lastButton})
        moves->addWidget(button);
    moves->addStretch();
    moves->addWidget(saveButton);
    moves->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(moves);
    saveButton->setDefault(true);

    for (CHvEdit* edit : {bic, iban, reference})
        connect(edit, &QLineEdit::textChanged, this, &CDlgEditSpaInf::Modified);
    for (QDateEdit* picker : {signatureDate, dueDate})
        connect(picker, &QDateEdit::dateChanged, this, &CDlgEditSpaInf::Modified);
    connect(hasSignatureDate, &QCheckBox::toggled, signatureDate, &QWidget::setEnabled);
    connect(hasSignatureDate, &QCheckBox::toggled, this, &CDlgEditSpaInf::Modified);
    connect(sequence, &QComboBox::currentIndexChanged, this, &CDlgEditSpaInf::SequenceChosen);
    connect(amendmentButton, &QPushButton::clicked, this, &CDlgEditSpaInf::EditAmendment);
    connect(chooseMandate, &QToolButton::clicked, this, &CDlgEditSpaInf::ChooseMandate);
    connect(saveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(closeButton, &QPushButton::clicked, this, &CDlgEditSpaInf::reject);
    connect(firstButton, &QToolButton::clicked, this, [this] { MoveTo(0); });
    connect(previousButton, &QToolButton::clicked, this, [this] { MoveTo(currentItem_ - 1); });
    connect(nextButton, &QToolButton::clicked, this, [this] { MoveTo(currentItem_ + 1); });
    connect(lastButton, &QToolButton::clicked, this, [this] { MoveTo(owner_.RowCount() - 1); });
    Load();
}

void CDlgEditSpaInf::Modified()
{
    if (!loading_)
        modified_ = true;
}

void CDlgEditSpaInf::Load()
{
    loading_ = true;
    transaction_ = owner_.RowTransaction(currentItem_);
    kind->clear();
    bicNote->clear();
    name->clear();
    if (transaction_ != nullptr) {
        bic->setText(ToQt(transaction_->bic));
        iban->setText(ToQt(transaction_->iban));
        name->setText(ToQt(transaction_->name));
        bicNote->setText(ToQt(transaction_->Debit().BicNote()));
        reference->setText(ToQt(transaction_->Debit().mandateId));
        const bool hasDate = transaction_->Debit().signatureDate.IsValid();
        hasSignatureDate->setChecked(hasDate);
        signatureDate->setEnabled(hasDate);
        signatureDate->setDate(hasDate ? ToQDate(transaction_->Debit().signatureDate) : ToQDate(owner_.Now()));
        ShowSequence(*sequence, transaction_->Debit().sequenceType);
        kind->setText(QStringLiteral("Lastschrift, EUR ") + ToQt(FormatAmount(transaction_->amount)));
        dueDate->setDate(ToQDate(transaction_->Debit().collectionDate));
        ShowAmendmentNote(sequence->currentIndex());
    }
    modified_ = false;
    loading_ = false;
}

void CDlgEditSpaInf::ShowAmendmentNote(int index)
{
    amendmentButton->setEnabled(index != 0);
    amendmentNote->setText(index != 0 && transaction_ != nullptr ? ToQt(AmendmentNote(*transaction_)) : QString());
}

DateTime CDlgEditSpaInf::PickedDueDate() const
{
    const QDate picked = dueDate->date();
    if (transaction_ != nullptr && picked == ToQDate(transaction_->Debit().collectionDate))
        return transaction_->Debit().collectionDate;
    return AtTimeOf(FromQDate(picked), owner_.Request().firstDate);
}

DateTime CDlgEditSpaInf::PickedSignatureDate() const
{
    return hasSignatureDate->isChecked() ? FromQDate(signatureDate->date(), kSignatureHour) : DateTime();
}

void CDlgEditSpaInf::SequenceChosen(int index)
{
    if (loading_)
        return;
    const MandateDataRequest& request = owner_.Request();
    dueDate->setDate(
        ToQDate(RaisedDueDate(PickedDueDate(), ChosenSequence(*sequence), request.firstDate, request.recurringDate)));
    ShowAmendmentNote(index);
    modified_ = true;
}

void CDlgEditSpaInf::EditAmendment()
{
    if (transaction_ == nullptr)
        return;
    CDlgMandatChanged amendment(*transaction_, owner_.Prompter(), this);
    if (owner_.Prompter().Exec(amendment) != QDialog::Accepted)
        return;
    ShowAmendmentNote(sequence->currentIndex());
    modified_ = true;
}

void CDlgEditSpaInf::ChooseMandate()
{
    MandateList* mandates = owner_.Request().mandates;
    if (transaction_ == nullptr || mandates == nullptr)
        return;
    CSelectMandat choice(*mandates, *transaction_, this);
    if (choice.IsEmpty()) {
        owner_.Prompter().Message(this, choice.NoneMessage(), Buttons::Ok);
        return;
    }
    if (owner_.Prompter().Exec(choice) != QDialog::Accepted || choice.ChosenMandate() < 0)
        return;
    // Only the editor takes the mandate's values; the mandate stays as unused as it was.
    Mandate& mandate = (*mandates)[static_cast<std::size_t>(choice.ChosenMandate())];
    CSepaTrans scratch = *transaction_;
    CSepaTrans* usedBy = mandate.usedBy;
    ApplyMandate(mandate, scratch, owner_.Now());
    mandate.usedBy = usedBy;

    if (!(PickedSignatureDate() == scratch.Debit().signatureDate) && scratch.Debit().signatureDate.IsValid()) {
        hasSignatureDate->setChecked(true);
        signatureDate->setDate(ToQDate(scratch.Debit().signatureDate));
        modified_ = true;
    }
    if (FromQt(reference->text()) != scratch.Debit().mandateId) {
        reference->setText(ToQt(scratch.Debit().mandateId));
        modified_ = true;
    }
    if (sequence->currentIndex() > 0 && !mandate.recurring)
        sequence->setCurrentIndex(0);   // runs SequenceChosen
}

bool CDlgEditSpaInf::Save()
{
    if (transaction_ == nullptr)
        return false;
    const MandateDataRequest& request = owner_.Request();
    DebitEntry entry;
    entry.bic = FromQt(bic->text());
    entry.iban = FromQt(iban->text());
    entry.mandateId = FromQt(reference->text());
    entry.signatureDate = PickedSignatureDate();
    entry.sequence = ChosenSequence(*sequence);
    entry.dueDate = PickedDueDate();
    auto confirm = [this](const std::string& question) {
        return owner_.Prompter().Message(this, ToQt(question), Buttons::YesNo) == Answer::Yes;
    };
    bool complete = false;
    EditCheck check = CheckDebitEntry(entry, request.firstDate, request.recurringDate, owner_.Now(), confirm,
                                      complete);
    if (!check.accepted) {
        if (!check.message.empty())
            owner_.Prompter().Message(this, ToQt(check.message), Buttons::Ok);
        if (QWidget* control = ControlOf(check.focusControl, {{kEditBic, bic},
                                                               {kEditIban, iban},
                                                               {kEditReference, reference},
                                                               {kPickSignatureDate, signatureDate},
                                                               {kPickDueDate, dueDate}}))
            control->setFocus();
        return false;
    }
    if (entry.bic.empty())
        bicNote->clear();
    SaveDebitEntry(*transaction_, entry, complete);
    transaction_->Debit().SetBicNote(FromQt(bicNote->text()));
    owner_.RefreshRow(currentItem_);
    modified_ = false;
    return true;
}

bool CDlgEditSpaInf::Leave()
{
    if (!modified_)
        return true;
    switch (owner_.Prompter().Message(this, QStringLiteral("Möchten Sie Ihre Änderungen speichern?"),
                                      Buttons::YesNoCancel)) {
    case Answer::Yes:
        return Save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void CDlgEditSpaInf::MoveTo(int row)
{
    if (row < 0 || row >= owner_.RowCount() || row == currentItem_ || !Leave())
        return;
    owner_.SelectOnly(row);
    currentItem_ = row;
    Load();
}

void CDlgEditSpaInf::reject()
{
    if (Leave())
        QDialog::reject();
}
