// orbelin-screenshots FOLDER EXAMPLES BANKFILE: starts the application on the current display and
// photographs each of its windows into FOLDER: the expiry and update questions, the disclaimer,
// the main window empty, with direct debits, after a run with its list of written files and with
// its Datei menu open, after a run of a DTAZV file with foreign payments, the progress dialog, the About box and the bank data import with its change list (of a newer file made from BANKFILE, the Bundesbank file the
// compiled-in data come from). Run by scripts/screenshots.sh under Xvfb with settings of its own.
#include <cstdio>
#include <fstream>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <tuple>

#include "app/AboutBox.h"
#include "app/CKestrumApp.h"
#include "app/CKestrumDlg.h"
#include "app/CProgressDlg.h"
#include "settings/AppProfile.h"
#include "testdata/DtaTestFileWriter.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

namespace {

QString g_folder;
QString g_examples;
QString g_newerBankFile;

void Settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Shoot(QWidget& widget, const QString& name)
{
    widget.raise();
    widget.activateWindow();
    Settle();
    QString path = g_folder + "/" + name + ".png";
    if (!widget.grab().save(path))
        std::fprintf(stderr, "Kann %s nicht schreiben\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// The real dialogs, each photographed once it is up; questions are answered so the tour goes on.
class CTourPrompter : public CQtPrompter {
public:
    Answer Message(QWidget* parent, const QString& text, Buttons buttons) override
    {
        std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, text, buttons);
        box->show();
        if (text.startsWith("Es liegt eine neue Version"))
            Shoot(*box, "update");
        else
            Settle(50);
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }

    QString OpenFile(QWidget*, const QString&, const QString&) override { return g_newerBankFile; }

    QStringList OpenFiles(QWidget*, const QString&, const QString&) override
    {
        return {g_examples + "/lastschriften.dta"};
    }

    bool OpenUrl(const QString&) override { return true; }

    int Exec(QDialog& dialog) override
    {
        dialog.show();
        if (dialog.windowTitle() == "Bankdaten abgelaufen") {
            Shoot(dialog, "datenablauf");
            return 11;   // "Beenden"
        }
        if (dialog.windowTitle() == "Bankdaten laden") {
            if (auto* list = dialog.findChild<QListWidget*>("changes"))
                list->setCurrentRow(0);
            Shoot(dialog, "bankdaten-laden");
            return QDialog::Rejected;
        }
        if (dialog.windowTitle() == "Haftungsausschluss") {
            Shoot(dialog, "haftungsausschluss");
            return QDialog::Accepted;
        }
        if (auto* about = dynamic_cast<CAboutDlg*>(&dialog)) {
            Shoot(dialog, "info");
            about->LoadBankDataButton()->click();
            return QDialog::Rejected;
        }
        if (auto* window = dynamic_cast<CKestrumDlg*>(&dialog)) {
            Settle(500);   // the update check (off) and the disclaimer run first
            Tour(*window);
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    }

private:
    void Tour(CKestrumDlg& window)
    {
        Shoot(window, "hauptfenster");
        window.AddFiles();
        Shoot(window, "hauptfenster-lastschriften");

        CProgressDlg progress(&window);
        progress.Create();
        progress.SetCaption("Lese DTAUS-Datei");
        progress.SetStatus(FromQt(g_examples + "/lastschriften.dta"));
        progress.SetRange(1000);
        progress.SetPosition(420);
        Shoot(progress, "fortschritt");
        progress.Destroy();

        window.ShowAbout();
        Message(&window, ToQt(NewVersionQuestion()), Buttons::YesNo);

        // A run of the credit transfers: the list of the files written, then the Datei menu.
        window.Files().Clear();
        window.AddPaths({g_examples + "/ueberweisungen.dta"});
        QTemporaryDir output;
        const QString folder = output.filePath("SEPA-Dateien");
        QDir().mkpath(folder);
        window.Ui().outputFolder->setText(folder);
        window.RunConversionNow();
        Shoot(window, "hauptfenster-ergebnis");
        ShootMenu(window);

        // A DTAZV file with SEPA and foreign payments: the SEPA file and the foreign-payment
        // document (order type AXZ) in the list.
        window.Files().Clear();
        const QString mixed = output.filePath("auslandszahlungen.dtazv");
        std::ofstream(FromQt(mixed), std::ios::binary) << BuildDtazvFile(MixedDtazvFile(10));
        window.AddPaths({mixed});
        const QString foreignFolder = output.filePath("Auslandszahlungen");
        QDir().mkpath(foreignFolder);
        window.Ui().outputFolder->setText(foreignFolder);
        window.RunConversionNow();
        Shoot(window, "hauptfenster-auslandszahlungen");
    }

    // The window with its Datei menu open: the menu is a window of its own, so the screen is
    // photographed where both are.
    void ShootMenu(CKestrumDlg& window)
    {
        window.raise();
        window.activateWindow();
        QMenuBar* bar = window.Menu().bar;
        bar->setActiveAction(window.Menu().file->menuAction());
        Settle();
        const QRect area = window.frameGeometry().united(window.Menu().file->geometry());
        const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString path = g_folder + "/hauptfenster-menue.png";
        if (!shot.save(path))
            std::fprintf(stderr, "Kann %s nicht schreiben\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
        window.Menu().file->hide();
        Settle(50);
    }
};

// A newer bank code file than the compiled-in one, as the Bundesbank publishes one a quarter
// later: two new bank codes, three marked deleted with a successor, one BIC changed.
QString MakeNewerBankFile(const QString& source, const QString& folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray out;
    QByteArray template_;
    int deleted = 0;
    std::tuple<const char*, const char*, const char*, bool> added[] = {
        {"10010178", "Revolut Bank", "REVODEB2XXX", false}, {"10012345", "Trade Republic Bank", "TRBKDEBBXXX", false}};
    for (QByteArray record : in.readAll().split('\n')) {
        record = record.trimmed();
        if (record.size() != 174)
            continue;
        const QByteArray code = record.left(8);
        const bool main = record[8] == '1';
        if (code == "10010010" && main)
            template_ = record;
        // The new bank codes go where their order puts them.
        for (auto& [newCode, name, bic, done] : added) {
            if (done || template_.isEmpty() || code <= QByteArray(newCode))
                continue;
            QByteArray fresh = template_;
            fresh.replace(0, 8, newCode);
            fresh.replace(9, 58, QByteArray(name).leftJustified(58, ' '));
            fresh.replace(107, 27, QByteArray(name).leftJustified(27, ' '));
            fresh.replace(139, 11, bic);
            fresh[158] = 'A';
            out += fresh + "\r\n";
            done = true;
        }
        if (deleted < 3 && main && record[159] == '0' && code.startsWith("6") && code.endsWith("0")) {
            record[158] = 'D';
            record[159] = '1';
            record.replace(160, 8, "60050101");   // Landesbank Baden-Württemberg
            ++deleted;
        }
        if (code == "50010517")
            record.replace(139, 11, "INGDDEFF100");
        out += record + "\r\n";
    }
    QString path = folder + "/blz_2023_09_04.txt";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        return {};
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InitOrbelinResources();
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: orbelin-screenshots ZIELORDNER BEISPIELORDNER BANKLEITZAHLENDATEI\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    g_examples = QString::fromLocal8Bit(argv[2]);
    QTemporaryDir scratch;
    g_newerBankFile = MakeNewerBankFile(QString::fromLocal8Bit(argv[3]), scratch.path());
    if (g_newerBankFile.isEmpty()) {
        std::fprintf(stderr, "Kann %s nicht lesen\n", argv[3]);
        return 1;
    }
    ApplicationProfile().SetOnlineUpdate(false);
    ApplicationProfile().SetOutputFolder("/home/kasse/SEPA-Dateien");

    CTourPrompter prompter;
    // Expired bank data: the question is photographed and answered "Beenden", which ends the start.
    CKestrumApp expired(prompter, [] { return DateTime(2023, 9, 4, 8, 0, 0); });
    expired.Run();
    // A regular start: disclaimer, main window and the rest.
    CKestrumApp regular(prompter, [] { return DateTime(2023, 8, 1, 8, 0, 0); });
    regular.Run();
    return 0;
}
