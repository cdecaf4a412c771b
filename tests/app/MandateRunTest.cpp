// Direct debits and credit transfers converted through the window with the data dialogs answering
// what the run asks: creditor identifier, mandate data (single edit, amendment, bulk change) and
// a BIC the directory does not know.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/CKestrumDlg.h"
#include "bank/dialogs/CBicDlg.h"
#include "conversion/dialogs/CDlgAGId.h"
#include "mandates/dialogs/CDlgEditSpaInf.h"
#include "mandates/dialogs/CDlgMandatChanged.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "mandates/dialogs/CSelectChanges.h"
#include "sepa/SepaModel.h"
#include "settings/PrivateProfile.h"
#include "settings/SettingsLocation.h"
#include "testdata/DtaTestFileWriter.h"
#include "widgets/CHvEdit.h"

namespace {

QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The schema file the document's namespace names, from the reference material beside the checkout.
QString SchemaOf(const QByteArray& xml)
{
    const QByteArray marker = "urn:iso:std:iso:20022:tech:xsd:";
    const qsizetype start = xml.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype end = xml.indexOf('"', start);
    const QString name = QString::fromLatin1(xml.mid(start + marker.size(), end - start - marker.size()));
    return QString(ORBELIN_SOURCE_DIR) + "/../shared/xsd/" + name + ".xsd";
}

// xmllint's verdict; empty when the file is valid.
QString SchemaErrors(const QString& xsd, const QString& path)
{
    QProcess lint;
    lint.start("xmllint", {"--noout", "--schema", xsd, path});
    if (!lint.waitForFinished(60000))
        return "xmllint did not finish";
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

QString Write(const QTemporaryDir& folder, const QString& name, const std::string& content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::fromStdString(content));
    return path;
}

}  // namespace

class MandateRunTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    QTemporaryDir work_;

private slots:
    // The settings file in the test folder, as start-up would settle it.
    void initTestCase() { QVERIFY(!SettledSettingsFilePath().empty()); }
    void debitsCompletedThroughTheDialogs();
    void bicAskedDuringTheRun();
};

void MandateRunTest::debitsCompletedThroughTheDialogs()
{
    const QString input = QString(ORBELIN_SOURCE_DIR) + "/examples/lastschriften.dta";
    QDir(work_.path()).mkpath("debits");
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
    window.show();
    prompter.files.push_back({input});
    QTest::mouseClick(window.Ui().add, Qt::LeftButton);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    window.Ui().outputFolder->setText(work_.filePath("debits"));
    // COR1 ticked with 3.7: the version stays, the debits go as CORE with a note.
    QTest::mouseClick(window.Ui().cor1, Qt::LeftButton);
    QVERIFY(window.Ui().cor1->isChecked());
    QVERIFY(window.Ui().version37->isChecked());

    // The creditor identifier: first with a blank (refused), then right.
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& ask = dynamic_cast<CDlgAGId&>(dialog);
        QTest::keyClicks(ask.creditorId, "DE98 ZZZ09999999999");
        ask.accept();
        ask.creditorId->clear();
        QTest::keyClicks(ask.creditorId, "de98zzz09999999999");
        ask.accept();
        return ask.result();
    });
    std::vector<CSepaTrans*> debits;
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& list = dynamic_cast<CDlgMandatsData&>(dialog);
        debits = list.Request().transactions;
        if (list.RowCount() != 3)
            return int(QDialog::Rejected);
        list.accept();   // refused: nothing complete yet
        // Row 0 by itself: reference, signature date, first debit and an amendment.
        list.SelectOnly(0);
        QTest::mouseClick(list.changeButton, Qt::LeftButton);
        // Rows 1 and 2 at once: the IBAN as reference, a signature date, recurring.
        list.list->clearSelection();
        list.list->topLevelItem(1)->setSelected(true);
        list.list->topLevelItem(2)->setSelected(true);
        QTest::mouseClick(list.changeButton, Qt::LeftButton);
        list.accept();
        return list.result();
    });
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& editor = dynamic_cast<CDlgEditSpaInf&>(dialog);
        QTest::keyClicks(editor.reference, "SVGW-101");
        editor.hasSignatureDate->setChecked(true);
        editor.signatureDate->setDate(QDate(2021, 1, 15));
        editor.sequence->setCurrentIndex(1);
        QTest::mouseClick(editor.amendmentButton, Qt::LeftButton);
        if (!editor.Save())
            return int(QDialog::Rejected);
        editor.reject();
        return editor.result();
    });
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& amendment = dynamic_cast<CDlgMandatChanged&>(dialog);
        amendment.referenceChanged->setChecked(true);
        QTest::keyClicks(amendment.oldMandateId, "ALT-101");
        QTest::keyClicks(amendment.oldCreditorId, "DE98ZZZ09999999998");
        amendment.oldCreditorName->insert("M\u00fcller & S\u00f6hne");
        amendment.accept();
        return amendment.result();
    });
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& changes = dynamic_cast<CSelectChanges&>(dialog);
        changes.useIbanAsReference->setChecked(true);
        changes.setSignatureDate->setChecked(true);
        changes.setSequence->setChecked(true);
        changes.sequence->setCurrentIndex(2);
        changes.accept();
        return changes.result();
    });
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);

    QCOMPARE(prompter.dialogsRun, QStringList({"SEPA-Gläubiger-Identifikationsnummer", "SEPA Mandatsdaten",
                                               "SEPA Information", "Mandatsänderung", "Mandatsdatenänderung",
                                               "Hinweise zur Umwandlung"}));
    QVERIFY(std::any_of(prompter.messages.begin(), prompter.messages.end(), [](const auto& shown) {
        return shown.text == "Bitte erfassen Sie zu allen Lastschriften die nötigen Mandatsdaten!";
    }));
    QVERIFY(std::any_of(prompter.messages.begin(), prompter.messages.end(),
                        [](const auto& shown) { return shown.text == "Es wurden 2 Aufträge angepasst!"; }));
    QCOMPARE(window.LastRun().filesWritten.size(), std::size_t{1});
    const std::string path = window.LastRun().filesWritten[0];
    const QByteArray xml = ReadAll(path);
    QVERIFY(xml.contains("pain.008.001.08"));
    QVERIFY(xml.contains("<Cd>CORE</Cd>"));
    QVERIFY(!xml.contains("COR1"));
    QVERIFY(std::any_of(prompter.messages.begin(), prompter.messages.end(),
                        [](const auto& shown) { return shown.text.contains("als CORE geschrieben"); }));
    // The note is in the list after the run too, as the command line prints it.
    QVERIFY(std::any_of(window.LastWarnings().begin(), window.LastWarnings().end(),
                        [](const QString& text) { return text.contains("als CORE geschrieben"); }));

    // The values entered; the amendment's "&" reaches the file escaped.
    QVERIFY(xml.contains("<MndtId>SVGW-101</MndtId>"));
    QVERIFY(xml.contains("<DtOfSgntr>2021-01-15</DtOfSgntr>"));
    QVERIFY(xml.contains("<OrgnlMndtId>ALT-101</OrgnlMndtId>"));
    QVERIFY(xml.contains("DE98ZZZ09999999998"));
    QVERIFY(xml.contains("&amp;"));
    QVERIFY(!xml.contains("& S"));
    QVERIFY(xml.contains("<SeqTp>FRST</SeqTp>"));
    QVERIFY(xml.contains("<SeqTp>RCUR</SeqTp>"));
    QVERIFY(xml.contains("<DtOfSgntr>2024-02-04</DtOfSgntr>"));
    QVERIFY(xml.contains("<Id>DE98ZZZ09999999999</Id>"));
    QCOMPARE(GetPrivateProfileString("CREDIT", "SPORTVEREINGR\xDCN-WEI\xDF" "E.V.", "", SettingsFilePath(), 35),
             std::string("DE98ZZZ09999999999"));

    const QString xsd = SchemaOf(xml);
    QVERIFY(xsd.contains("pain.008"));
    if (!QFile::exists(xsd))
        QSKIP("the pain schemas are not beside the checkout");
    const QString errors = SchemaErrors(xsd, QString::fromStdString(path));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void MandateRunTest::bicAskedDuringTheRun()
{
    DtausLogicalFileRecipe credit;
    credit.senderName = "MUSTER GMBH";
    DtausOrderRecipe order;
    order.amountCents = 1250;
    order.name = "UNBEKANNTE BANK AG";
    order.purpose = "RECHNUNG 4711";
    credit.orders = {order, order};
    credit.orders[1].bankCode = "99999999";
    credit.orders[1].account = "1234567";
    const QString input = Write(work_, "unknown-bank.dta", BuildDtausFile({credit}));
    QDir(work_.path()).mkpath("credits");

    struct Case {
        const char* what;
        const char* bic;   // null: "Abbrechen"
        std::size_t files;
    };
    const Case cases[] = {{"Abbrechen ends the run", nullptr, 0}, {"a BIC is stored", "COBADEFF", 1}};
    for (const Case& c : cases) {
        qInfo("%s", c.what);
        CScriptedPrompter prompter;
        CKestrumDlg window(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
        window.show();
        prompter.files.push_back({input});
        QTest::mouseClick(window.Ui().add, Qt::LeftButton);
        window.Ui().outputFolder->setText(work_.filePath("credits"));
        const char* bic = c.bic;
        prompter.dialogs.push_back([bic](QDialog& dialog) {
            auto& ask = dynamic_cast<CBicDlg&>(dialog);
            if (ask.bankCode->text() != "99999999" || ask.directoryBic->text() != "<n.a.>")
                return int(QDialog::Rejected);
            // Left empty, OK names what is missing and the window stays.
            ask.accept();
            if (bic == nullptr) {
                ask.reject();
                return ask.result();
            }
            QTest::keyClicks(ask.bic, bic);
            ask.accept();
            return ask.result();
        });
        QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
        QCOMPARE(prompter.dialogsRun.value(0), QString("BIC-Erfassung"));
        QVERIFY(!prompter.messages.empty());
        QCOMPARE(prompter.messages.front().text,
                 QString("Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie eine BIC!"));
        QCOMPARE(window.LastRun().filesWritten.size(), c.files);
        if (c.files == 1) {
            QVERIFY(ReadAll(window.LastRun().filesWritten[0]).contains(">COBADEFFXXX</BIC"));
            QCOMPARE(GetPrivateProfileString("99999999", "BIC", "", SettingsFilePath(), 20),
                     std::string("COBADEFFXXX"));
        }
    }
}

QTEST_MAIN(MandateRunTest)
#include "MandateRunTest.moc"
