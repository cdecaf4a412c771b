// orbelin-screenshots FOLDER: starts the application on the current display and photographs each
// of its windows into FOLDER: the expiry and update questions, the disclaimer, the main window
// empty and with direct debits, the progress dialog and the About box. Run by
// scripts/screenshots.sh under Xvfb with settings of its own.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "app/CKestrumApp.h"
#include "app/CKestrumDlg.h"
#include "app/CProgressDlg.h"
#include "settings/AppProfile.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

namespace {

QString g_folder;
QString g_examples;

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
        if (text.startsWith("Die Daten dieser Applikation"))
            Shoot(*box, "datenablauf");
        else if (text.startsWith("Es liegt eine neue Version"))
            Shoot(*box, "update");
        else
            Settle(50);
        return buttons == Buttons::YesNo ? (text.startsWith("Die Daten") ? Answer::Yes : Answer::No) : Answer::Ok;
    }

    QStringList OpenFiles(QWidget*, const QString&, const QString&) override
    {
        return {g_examples + "/lastschriften.dta"};
    }

    bool OpenUrl(const QString&) override { return true; }

    int Exec(QDialog& dialog) override
    {
        dialog.show();
        if (dialog.windowTitle() == "Haftungsausschluss") {
            Shoot(dialog, "haftungsausschluss");
            return QDialog::Accepted;
        }
        if (dialog.windowTitle() == "Info über Orbelin") {
            Shoot(dialog, "info");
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
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InitOrbelinResources();
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: orbelin-screenshots ZIELORDNER BEISPIELORDNER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    g_examples = QString::fromLocal8Bit(argv[2]);
    ApplicationProfile().SetOnlineUpdate(false);
    ApplicationProfile().SetOutputFolder("/home/kasse/SEPA-Dateien");

    CTourPrompter prompter;
    // Expired bank data: the question is photographed and answered Yes, which ends the start.
    CKestrumApp expired(prompter, [] { return DateTime(2023, 9, 4, 8, 0, 0); });
    expired.Run();
    // A regular start: disclaimer, main window and the rest.
    CKestrumApp regular(prompter, [] { return DateTime(2023, 8, 1, 8, 0, 0); });
    regular.Run();
    return 0;
}
