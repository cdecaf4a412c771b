// orbelin-dialog-screenshots FOLDER EXAMPLES: photographs the data dialogs (file information,
// BIC, IBAN, creditor identifier, mandate data) with realistic data into FOLDER. Run by
// scripts/screenshots.sh under Xvfb with settings of its own.
#include <cstdio>
#include <deque>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include "bank/BankName.h"
#include "bank/dialogs/CBicDlg.h"
#include "bank/dialogs/CIBanDlg.h"
#include "conversion/CFileList.h"
#include "conversion/dialogs/CDlgAGId.h"
#include "conversion/dialogs/CDlgAddressData.h"
#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "dta/dialogs/CDTAUSInfoDlg.h"
#include "dta/dialogs/CDTAZVInfoDlg.h"
#include "ui/AddressDataRequest.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/dialogs/CDlgEditSpaInf.h"
#include "mandates/dialogs/CDlgMandatChanged.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "mandates/dialogs/CSelectChanges.h"
#include "mandates/dialogs/CSelectMandat.h"
#include "sepa/SepaModel.h"
#include "testdata/DtaTestFileWriter.h"
#include "widgets/CHvEdit.h"
#include "widgets/Prompter.h"
#include "widgets/Resources.h"

namespace {

QString g_folder;

void Settle(int ms = 200)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Shoot(QWidget& widget, const QString& name)
{
    widget.show();
    widget.raise();
    widget.activateWindow();
    Settle();
    const QString path = g_folder + "/" + name + ".png";
    if (!widget.grab().save(path))
        std::fprintf(stderr, "Kann %s nicht schreiben\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
    widget.hide();
}

// Nothing is asked while photographing.
class CSilentPrompter : public CQtPrompter {
public:
    Answer Message(QWidget*, const QString&, Buttons) override { return Answer::Ok; }
    int Exec(QDialog&) override { return QDialog::Rejected; }
};

struct DebitData {
    DebitData()
    {
        struct Row {
            const char* name;
            std::int64_t cents;
            const char* bic;
            const char* iban;
            const char* reference;
            bool signedMandate;
            SequenceType sequence;
            const char* remittance;
        };
        const Row rows[] = {
            {"M\xFCller, Hans", 4800, "PBNKDEFFXXX", "DE50100100102599100005", "SVGW-101", true, SequenceType::First,
             "Mitgliedsbeitrag 2024 Erwachsene"},
            {"Wei\xDF, J\xFCrgen", 2400, "INGDDEFFXXX", "DE62500105170005410806", "", false, SequenceType::OneOff,
             "Mitgliedsbeitrag 2024 Jugend"},
            {"Gro\xDF-Sch\xF6nberger, Erika-Charlotte von der Heide", 12000, "BYLADEM1001",
             "DE50120300001234567897", "SVGW-103", true, SequenceType::Recurring,
             "Mitgliedsbeitrag 2024 Familie und Platzmiete"},
        };
        for (const Row& row : rows) {
            CSepaTrans& debit = store.emplace_back();
            debit.name = row.name;
            debit.amount = Amount::FromCents(row.cents);
            debit.bic = row.bic;
            debit.iban = row.iban;
            debit.Debit().mandateId = row.reference;
            if (row.signedMandate) {
                debit.Debit().signatureDate = DateTime(2021, 1, 15, 4, 0, 0);
                debit.Debit().signatureDateSet = 1;
            }
            debit.Debit().sequenceType = row.sequence;
            debit.Debit().collectionDate = DateTime(2024, 2, 12, 10, 0, 0);
            debit.Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{
                "SPORTVEREIN GR\xDCN-WEI\xDF E.V.", "DE89370400440532013000", "", "DE98ZZZ09999999999"});
            debit.remittanceInfo = row.remittance;
        }
        store[0].Debit().Amendment().oldMandateId = "ALT-0815";
        store[0].Debit().Amendment().oldCreditorName = "Turnverein M\xFCller & S\xF6hne";
        store[0].Debit().Amendment().oldCreditorId = "DE98ZZZ09999999998";
        for (CSepaTrans& debit : store)
            request.transactions.push_back(&debit);
        const Mandate mandate({.reference = "SVGW-101",
                               .name = "M\xFCller, Hans",
                               .bic = "PBNKDEFFXXX",
                               .iban = "DE50100100102599100005",
                               .date = "15.01.2021",
                               .creditorId = "DE98ZZZ09999999999"},
                              true);
        mandates = {mandate, mandate};
        mandates[1].SetReference("SVGW-101-ALT");
        mandates[1].SetDate("03.03.2015");
        mandates[1].recurring = false;
        request.mandates = &mandates;
        request.firstDate = DateTime(2024, 2, 12, 10, 0, 0);
        request.recurringDate = DateTime(2024, 2, 7, 10, 0, 0);
    }
    std::deque<CSepaTrans> store;
    MandateList mandates;
    MandateDataRequest request;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: orbelin-dialog-screenshots ORDNER BEISPIELORDNER\n");
        return 2;
    }
    InitOrbelinResources();
    g_folder = QString::fromLocal8Bit(argv[1]);
    const QString examples = QString::fromLocal8Bit(argv[2]);
    CSilentPrompter prompter;
    QTemporaryDir scratch;

    // A DTAUS file of three logical files, the second direct debits of a club.
    DtausLogicalFileRecipe credit = SampleDtausLogicalFile("GK", 12, 1, 3);
    DtausLogicalFileRecipe debit = SampleDtausLogicalFile("LK", 240, 1, 4);
    debit.senderName = "SPORTVEREIN GR\xDCN-WEI\xDF E.V.";
    debit.reference = "BEITR2024";
    const QString dtausPath = scratch.filePath("Beitraege_Februar_2024.dta");
    {
        QFile file(dtausPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(BuildDtausFile({credit, debit, credit})));
    }
    CDtausPhy dtaus;
    if (dtaus.ReadFile(dtausPath.toStdString(), nullptr) == ReadOutcome::Done) {
        CDTAUSInfoDlg dialog(dtausPath, dtaus, BankNameOf, nullptr);
        dialog.logicalFile->setCurrentIndex(1);
        Shoot(dialog, "dtaus-info");
    }
    // SEPA payments, foreign payments and a refused cheque, so that each destination shows.
    const QString dtazvPath = scratch.filePath("auslandszahlungen.dtazv");
    {
        QFile file(dtazvPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(BuildDtazvFile(MixedDtazvFile(10))));
    }
    CDtazv dtazv;
    if (dtazv.ReadFile(dtazvPath.toStdString(), nullptr) == ReadOutcome::Done) {
        CDTAZVInfoDlg dialog(dtazvPath, dtazv, BankNameOf, DtazvPaymentLines(dtazvPath.toStdString()), nullptr);
        Shoot(dialog, "dtazv-info");
    }

    const std::string ini = scratch.filePath("Orbelin.INI").toStdString();
    {
        CBicDlg dialog(ini, "37040044", prompter, nullptr);
        dialog.bic->setText("COBADEFF370");
        Shoot(dialog, "bic");
    }
    {
        CIBanDlg dialog(ini, prompter, nullptr);
        dialog.bankCode->setText("50070010");
        dialog.account->setText("9999");
        dialog.determineButton->click();
        Shoot(dialog, "iban");
    }
    {
        CDlgAGId dialog("SPORTVEREIN GR\xDCN-WEI\xDF E.V.", "DE98ZZZ09999999999", prompter, nullptr);
        Shoot(dialog, "glaeubiger-id");
    }
    {
        AddressDataRequest request;
        request.entries = {{dtazvPath.toStdString(), 4, "ACME TOOLS INC", "US", "100 MAIN STREET", "", "", "", "12.500,50 USD"},
                           {dtazvPath.toStdString(), 9, "SHARMA TEXTILES PVT LTD", "IN", "12 MG ROAD", "BENGALURU SOUTH", "", "",
                            "3.000,00 EUR"}};
        CDlgAddressData dialog(request, prompter, nullptr);
        dialog.table->item(0, CDlgAddressData::kPostCode)->setText("10001");
        dialog.table->item(0, CDlgAddressData::kTown)->setText("NEW YORK");
        Shoot(dialog, "anschriften-auslandszahlungen");
    }

    DebitData data;
    CDlgMandatsData list(data.request, prompter, nullptr, DateTime(2024, 2, 5, 10, 0, 0));
    list.list->topLevelItem(1)->setSelected(true);
    Shoot(list, "mandatsdaten");
    {
        CDlgEditSpaInf editor(list, 0, nullptr);
        Shoot(editor, "sepa-information");
    }
    {
        CDlgMandatChanged amendment(data.store[0], prompter, nullptr);
        Shoot(amendment, "mandatsaenderung");
    }
    {
        CSelectMandat choice(data.mandates, data.store[0], nullptr);
        Shoot(choice, "mandat-waehlen");
    }
    {
        // Two of the three from the imported mandate file.
        CSelectChanges changes(3, data.request.firstDate, data.request.recurringDate, DateTime(2024, 2, 5, 10, 0, 0),
                               prompter, nullptr, 2);
        changes.setSignatureDate->setChecked(true);
        changes.setSequence->setChecked(true);
        changes.sequence->setCurrentIndex(2);
        Shoot(changes, "mandatsdatenaenderung");
    }
    return 0;
}
