// What a desktop program is expected to do besides its work: menus with shortcuts that do what the
// buttons do, files dropped on the window or named on the command line, recently used files and
// folders kept between starts, the window's size kept, the files of a run listed with their
// payments, sums and order types, windows that grow with their contents.
#include <fstream>
#include <map>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/AboutBox.h"
#include "app/CKestrumApp.h"
#include "app/CKestrumDlg.h"
#include "app/CProgressDlg.h"
#include "app/RecentPaths.h"
#include "conversion/ConversionHistory.h"
#include "conversion/RunConversion.h"
#include "conversion/RunSettings.h"
#include "conversion/dialogs/CDlgAGId.h"
#include "settings/AppProfile.h"
#include "settings/SettingsLocation.h"
#include "widgets/CHvEdit.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// Fixed instant shared by every test: windows get it through Today() and the about box directly,
// so anything derived from the current date comes out the same on each run.
const DateTime kToday(2023, 8, 1, 10, 0, 0);

// Returns a clock that yields kToday on every call; CKestrumDlg and CKestrumApp take it where they
// would otherwise ask for the current time.
std::function<DateTime()> Today()
{
    return [] { return kToday; };
}

QString Example(const char* name)
{
    // Files under examples in the source tree, found through the ORBELIN_SOURCE_DIR macro, so the
    // test does not depend on the working directory.
    return QString(ORBELIN_SOURCE_DIR) + "/examples/" + name;
}

// What a window did to the user, as far as the scripted prompter saw it: the dialogs run, the
// messages, files and addresses asked for, and the list afterwards.
QString Trace(const CScriptedPrompter& prompter, const CKestrumDlg& window)
{
    // The trace is one string so that two runs compare with a single QCOMPARE, and a mismatch
    // prints both sides in full.
    QStringList parts;
    parts << "dialogs: " + prompter.dialogsRun.join(" | ");
    for (const auto& message : prompter.messages)
        parts << "message: " + message.text;
    parts << "urls: " + prompter.urlsOpened.join(" | ");
    parts << "documents: " + prompter.documentsOpened.join(" | ");
    // The prompter's files and folders are queues of prepared answers, so their remaining sizes
    // show how many of the queued answers an action used up.
    parts << "files asked: " + QString::number(prompter.files.size());
    parts << "folders asked: " + QString::number(prompter.folders.size());
    // The list's size and the output field record what the action left in the window, beside what
    // it asked the user.
    parts << "list: " + QString::number(window.Ui().fileList->topLevelItemCount());
    parts << "output: " + window.Ui().outputFolder->text();
    return parts.join("\n");
}

// The problems of a laid-out window: a visible control outside the window, smaller than it
// needs to show its text, or on top of another one.
QStringList LayoutProblems(QWidget& window)
{
    QStringList problems;
    QList<QWidget*> shown;
    // Only direct children are checked, so controls inside a nested container are judged through
    // their container; popups and other child windows and the size grip are skipped because they
    // are not placed inside the window's rectangle.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow() && !child->inherits("QSizeGrip"))
            shown.push_back(child);
    for (QWidget* child : shown) {
        const QString name = child->metaObject()->className() + QString(" ") + child->objectName();
        // For direct children geometry() is in the window's own coordinates, so it can be compared
        // with rect() as it stands.
        if (!window.rect().contains(child->geometry()))
            problems << name + " outside the window";
        QSize needed = child->minimumSizeHint();
        // A push button needs its text's width, not the style's usual minimum ("..." is narrow).
        if (auto* button = qobject_cast<QPushButton*>(child))
            needed.setWidth(button->fontMetrics().horizontalAdvance(button->text()) + 4);
        // Scroll areas are exempt from the size check because they show larger content by
        // scrolling; the menu bar is exempt as well.
        if (!child->inherits("QAbstractScrollArea") && !child->inherits("QMenuBar") &&
            (child->width() < needed.width() || child->height() < needed.height()))
            problems << name + QString(" cut off: %1x%2 < %3x%4")
                                   .arg(child->width()).arg(child->height()).arg(needed.width()).arg(needed.height());
        // Every pair is tested from both sides, so one overlap yields two problem lines, one
        // naming each widget.
        for (QWidget* other : shown)
            if (other != child && other->geometry().intersects(child->geometry()))
                problems << name + " overlaps " + other->metaObject()->className();
    }
    return problems;
}

DtausLogicalFileRecipe Transfers(int orders)
{
    // Each order is one cent more than the one before, so Transfers(2) holds 10.00 and 10.01; only
    // the kind and the order count vary between callers.
    DtausLogicalFileRecipe recipe;
    recipe.kind = "GK";
    for (int i = 0; i < orders; ++i) {
        DtausOrderRecipe order;
        order.amountCents = 1000 + i;
        order.name = "MUELLER HANS";
        order.purpose = "RECHNUNG 4711";
        recipe.orders.push_back(order);
    }
    return recipe;
}

// Each test converts as if for the first time (the history keeps what was converted).
void ForgetConversions()
{
    // The history sits beside the settings file; when no path comes back there is nothing to
    // delete.
    const std::string history = ConversionHistoryPath(SettingsFilePath());
    if (!history.empty())
        QFile::remove(QString::fromStdString(history));
}

void Drop(QWidget& target, const QStringList& paths, bool* entered = nullptr)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.push_back(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    // Both events use the centre of the target, so the drop lands on the same spot the drag
    // entered.
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the stack-allocated mime data outlives every use of it;
    // the drop is sent even if the enter event was refused, and callers check that separately
    // through entered.
    QCoreApplication::sendEvent(&target, &enter);
    if (entered != nullptr)
        *entered = enter.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

}  // namespace

class DesktopHabitsTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Folder for the files the tests write; QTemporaryDir deletes it when the test object is
    // destroyed.
    QTemporaryDir work_;

    QString Write(const QString& name, const std::string& content)
    {
        const QString path = work_.filePath(name);
        // Binary mode writes the bytes without newline translation; the stream is a temporary, so
        // it is flushed and closed before the path is returned.
        std::ofstream(path.toStdString(), std::ios::binary) << content;
        return path;
    }

private slots:
    // Runs once, before the first test function.
    void initTestCase()
    {
        // As start-up does: the creditor identifiers and the history go beside the settings file.
        SettleSettingsAtStartUp();
        QVERIFY(!SettingsFilePath().empty());
    }

    // Runs before every test function, so no test sees recent files, recent folders, a saved
    // window size or a conversion history left by another.
    void init()
    {
        // The ten slots per list are overwritten with empty strings rather than deleted, which
        // covers the largest limit (10) used below.
        for (const char* stem : {"FILE", "FOLDER"})
            for (int i = 1; i <= 10; ++i)
                ApplicationProfile().WriteProfileString("RECENT", stem + std::to_string(i), "");
        ApplicationProfile().WriteProfileString("WINDOW", "GEOMETRY", "");
        ForgetConversions();
    }

    void shortcuts_data();
    void shortcuts();
    void menuEntriesDoWhatTheButtonsDo_data();
    void menuEntriesDoWhatTheButtonsDo();
    void shortcutKeysReachTheMenu();
    void placeForForeignPaymentSettings();
    void creditorIdsOfTheListedParties();
    void dropAddsFilesAndNamesTheRest_data();
    void dropAddsFilesAndNamesTheRest();
    void filesFromTheCommandLine_data();
    void filesFromTheCommandLine();
    void commandLineFilesInTheListAfterTheDisclaimer();
    void recentPathsNewestFirstAndLimited();
    void recentFilesSurviveARestart();
    void missingRecentFilesGreyedAndRemoved();
    void windowSizeRestored();
    void orderTypes_data();
    void orderTypes();
    void summaryPerOrderTypeAndCurrency();
    void resultListAfterConvertingAnExample();
    void windowsGrowWithTheirContents_data();
    void windowsGrowWithTheirContents();
};

void DesktopHabitsTest::shortcuts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("keys");
    // Entry texts keep their & mnemonic markers because they are compared with QAction::text()
    // exactly; an empty QKeySequence, as for the about entry, means the entry must have no
    // shortcut.
    QTest::newRow("add") << "&Hinzufügen…" << "&Datei" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("remove") << "&Entfernen" << "&Datei" << QKeySequence(Qt::Key_Delete);
    QTest::newRow("convert") << "&Umwandeln (Datei(en) erzeugen)" << "&Datei" << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("quit") << "&Beenden" << "&Datei" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("manual") << "&Handbuch" << "&Hilfe" << QKeySequence(Qt::Key_F1);
    QTest::newRow("about") << "&Über Orbelin" << "&Hilfe" << QKeySequence();
    QTest::newRow("bank data") << "Bankdaten &laden…" << "Ban&kdaten" << QKeySequence();
    QTest::newRow("creditor ids") << "&Gläubiger-ID…" << "&Bearbeiten" << QKeySequence();
}

void DesktopHabitsTest::shortcuts()
{
    QFETCH(QString, entry);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, keys);
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    QStringList menus;
    for (QAction* top : window.Menu().bar->actions())
        menus << top->text();
    // The order of the menu bar is checked again on every row, not only once.
    QCOMPARE(menus, (QStringList{"&Datei", "&Bearbeiten", "Ban&kdaten", "&Hilfe"}));
    QAction* found = nullptr;
    for (QAction* top : window.Menu().bar->actions())
        if (top->text() == menu)
            for (QAction* action : top->menu()->actions())
                if (action->text() == entry)
                    found = action;
    QVERIFY2(found != nullptr, qPrintable(entry));
    QCOMPARE(found->shortcut(), keys);
}

void DesktopHabitsTest::menuEntriesDoWhatTheButtonsDo_data()
{
    QTest::addColumn<QString>("entry");
    // Example: "remove, empty list" has withFile false and acts false, because removing needs a
    // marked file; every other entry must visibly do something either way.
    QTest::addColumn<bool>("withFile");   // a file in the list and marked first
    QTest::addColumn<bool>("acts");       // whether the user sees anything happen
    const char* entries[] = {"add", "remove", "show", "convert", "mandateImport", "about", "bic", "iban", "quit"};
    for (const QString entry : entries) {
        const bool needsFile = entry == "remove" || entry == "show";
        QTest::newRow(qPrintable(entry + ", empty list")) << entry << false << !needsFile;
        QTest::newRow(qPrintable(entry + ", one file")) << entry << true << true;
    }
    // Choosing the output folder gets one row only, as it does not depend on the list.
    QTest::newRow("chooseOutputFolder") << "chooseOutputFolder" << false << true;
}

void DesktopHabitsTest::menuEntriesDoWhatTheButtonsDo()
{
    QFETCH(QString, entry);
    QFETCH(bool, withFile);
    QFETCH(bool, acts);
    auto pick = [&](const CKestrumDlg& window) -> std::pair<QAction*, QPushButton*> {
        const auto& m = window.Menu();
        const auto& u = window.Ui();
        // The about entry pairs with the button named info and the folder entry with browse; at()
        // throws for a name missing from this map, which would fail the row.
        const std::map<QString, std::pair<QAction*, QPushButton*>> pairs = {
            {"add", {m.add, u.add}},       {"remove", {m.remove, u.remove}},
            {"show", {m.show, u.show}},    {"convert", {m.convert, u.convert}},
            {"about", {m.about, u.info}},  {"mandateImport", {m.mandateImport, u.mandateImport}},
            {"bic", {m.bic, u.bic}},       {"iban", {m.iban, u.iban}},
            {"quit", {m.quit, u.quit}},    {"chooseOutputFolder", {m.chooseOutputFolder, u.browse}}};
        return pairs.at(entry);
    };
    const QString input = Example("ueberweisungen.dta");
    // Every entry writes into its own output folder, so conversions from different rows never meet
    // in one folder.
    QDir(work_.path()).mkpath("out-" + entry);
    enum class By { Nothing, Button, Menu };
    // Each run builds a fresh prompter and window and forgets earlier conversions first, so the
    // button run, the menu run and the idle run start from the same state.
    auto run = [&](By by) {
        ForgetConversions();
        CScriptedPrompter prompter;
        CKestrumDlg window(prompter, Today());
        window.Ui().outputFolder->setText(work_.filePath("out-" + entry));
        window.show();
        if (withFile) {
            window.AddPaths({input});
            window.Ui().fileList->setCurrentItem(window.Ui().fileList->topLevelItem(0));
        }
        // One file answer and one folder answer are queued for every run, even where nothing asks;
        // Trace counts what remains, which shows whether the action asked at all.
        prompter.files.push_back({input});
        prompter.folders.push_back(work_.path());
        const auto [action, button] = pick(window);
        if (by == By::Menu)
            action->trigger();
        else if (by == By::Button)
            button->click();
        // Window visibility is part of the trace so that quitting, which only hides the window,
        // counts as something happening.
        QString trace = Trace(prompter, window) + "\nvisible: " + QString::number(window.isVisible());
        // Each run writes the next file number; the rest must be the same.
        trace.replace("DTA00002.xml", "DTA00001.xml");
        return trace;
    };
    // The button run comes before the menu run, which is why the menu run's converted file carries
    // the next number.
    const QString byButton = run(By::Button);
    const QString byMenu = run(By::Menu);
    QCOMPARE(byMenu, byButton);
    // The idle run is the baseline: an entry that acts must leave a trace different from a window
    // nobody touched, and one that does not act must leave the same trace.
    QCOMPARE(byButton != run(By::Nothing), acts);
}

void DesktopHabitsTest::shortcutKeysReachTheMenu()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    window.show();
    // Real key events reach window shortcuts only while the window is active, so the test waits
    // for activation before sending any keys.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    prompter.files.push_back({Example("ueberweisungen.dta")});
    // Ctrl+O takes the queued file answer, just as the add entry does.
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    window.Ui().fileList->setCurrentItem(window.Ui().fileList->topLevelItem(0));
    window.Ui().fileList->setFocus();
    // Delete goes to the list, which has focus, and removes the marked file.
    QTest::keyClick(window.Ui().fileList, Qt::Key_Delete);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 0);
    // In the folder field, Del deletes a character and leaves the list alone.
    prompter.files.push_back({Example("ueberweisungen.dta")});
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    window.Ui().fileList->setCurrentItem(window.Ui().fileList->topLevelItem(0));
    window.Ui().outputFolder->setText("/tmpx");
    window.Ui().outputFolder->setFocus();
    // The cursor is placed before the final "x" of "/tmpx", so Delete removes that character and
    // leaves "/tmp".
    window.Ui().outputFolder->setCursorPosition(4);
    QTest::keyClick(window.Ui().outputFolder, Qt::Key_Delete);
    QCOMPARE(window.Ui().outputFolder->text(), QString("/tmp"));
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    // F1: the manual (opened or, in the build tree without one, said to be missing).
    const std::size_t before = prompter.messages.size() + prompter.documentsOpened.size();
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(prompter.messages.size() + prompter.documentsOpened.size(), before + 1);
}

void DesktopHabitsTest::placeForForeignPaymentSettings()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    QAction* entry = window.Menu().foreignPaymentSettings;
    QCOMPARE(entry->text(), QString("Einstellungen für &Auslandszahlungen…"));
    QVERIFY(window.Menu().edit->actions().contains(entry));
    // The window registers the settings dialog; without one the entry hides.
    window.showForeignPaymentSettings = nullptr;
    emit window.Menu().edit->aboutToShow();
    QVERIFY(!entry->isVisible());
    int shown = 0;
    window.showForeignPaymentSettings = [&shown](CKestrumDlg&) { ++shown; };
    emit window.Menu().edit->aboutToShow();
    QVERIFY(entry->isVisible());
    entry->trigger();
    QCOMPARE(shown, 1);
}

void DesktopHabitsTest::creditorIdsOfTheListedParties()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    // Without direct debits there is nobody to ask for.
    window.Menu().creditorIds->trigger();
    // dialogsRun is a QStringList and messages a std::vector, hence qsizetype in one comparison
    // and std::size_t in the other.
    QCOMPARE(prompter.dialogsRun.size(), qsizetype{0});
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY(prompter.messages[0].text.contains("Lastschriften"));

    // Two parties in three logical files: each asked once, in list order; the first confirmed
    // identifier is stored, the second dialog cancelled.
    DtausLogicalFileRecipe garden = Transfers(1), sport = Transfers(2), gardenAgain = Transfers(1);
    // All three files are direct debits; garden and gardenAgain share a sender name, so two
    // dialogs are expected, not three.
    for (DtausLogicalFileRecipe* recipe : {&garden, &sport, &gardenAgain})
        recipe->kind = "LK";
    garden.senderName = gardenAgain.senderName = "GARTENVEREIN SONNE";
    sport.senderName = "SPORTVEREIN";
    window.AddPaths({Write("lastschriften-zwei.dta", BuildDtausFile({garden, sport, gardenAgain}))});
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    QStringList asked;
    auto answer = [&asked](const QString& creditorId) {
        // Each script records the ordering party the dialog shows, then either rejects it when
        // given an empty identifier or fills the identifier in and accepts, returning the result
        // as exec would.
        return [&asked, creditorId](QDialog& dialog) {
            auto& question = static_cast<CDlgAGId&>(dialog);
            asked << question.orderingParty->text();
            if (creditorId.isEmpty())
                return int(QDialog::Rejected);
            question.creditorId->setText(creditorId);
            question.accept();
            return question.result();
        };
    };
    prompter.dialogs.push_back(answer("DE98ZZZ09999999999"));
    prompter.dialogs.push_back(answer(""));
    window.Menu().creditorIds->trigger();
    QCOMPARE(asked, (QStringList{"GARTENVEREIN SONNE", "SPORTVEREIN"}));
    // The stored identifier is read under the party name with its space removed, and the cancelled
    // party reads back as an empty string.
    QCOMPARE(ReadStoredCreditorId(SettingsFilePath(), "GARTENVEREINSONNE"), std::string("DE98ZZZ09999999999"));
    QCOMPARE(ReadStoredCreditorId(SettingsFilePath(), "SPORTVEREIN"), std::string());
    // The next time the stored one is the preset.
    QString preset;
    // Only one script is queued; the first dialog of this round is for the garden club, whose
    // identifier was stored and must appear already filled in.
    prompter.dialogs.push_back([&preset](QDialog& dialog) {
        preset = static_cast<CDlgAGId&>(dialog).creditorId->text();
        return int(QDialog::Rejected);
    });
    window.Menu().creditorIds->trigger();
    QCOMPARE(preset, QString("DE98ZZZ09999999999"));
}

void DesktopHabitsTest::dropAddsFilesAndNamesTheRest_data()
{
    // Example: "dir:ordner" becomes a folder named ordner, and "gone:weg.dta" a path that is never
    // written and so does not exist.
    QTest::addColumn<QStringList>("names");   // "dir:" a folder, "gone:" a missing file
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("named");   // in the note of what was not added
    QTest::newRow("one file") << QStringList{"eins.dta"} << 1 << QStringList{};
    QTest::newRow("two files") << QStringList{"eins.dta", "zwei.dta"} << 2 << QStringList{};
    QTest::newRow("a folder") << QStringList{"dir:ordner"} << 0 << QStringList{"ordner (ein Ordner)"};
    QTest::newRow("file, folder, missing file")
        << QStringList{"eins.dta", "dir:ordner", "gone:weg.dta"} << 1
        << QStringList{"ordner (ein Ordner)", "weg.dta (nicht gefunden)"};
}

void DesktopHabitsTest::dropAddsFilesAndNamesTheRest()
{
    QFETCH(QStringList, names);
    QFETCH(int, entries);
    QFETCH(QStringList, named);
    QTemporaryDir folder;
    QStringList paths;
    // The order count grows with each file written, so no two dropped files have the same content.
    int orders = 1;
    for (const QString& name : names) {
        // section(':', -1) is the text after the last colon, or the whole name if it has none:
        // "dir:ordner" gives "ordner", "eins.dta" stays "eins.dta".
        const QString path = folder.filePath(name.section(':', -1));
        if (name.startsWith("dir:"))
            QDir(folder.path()).mkpath(name.section(':', -1));
        else if (!name.startsWith("gone:"))
            std::ofstream(path.toStdString(), std::ios::binary) << BuildDtausFile({Transfers(orders++)});
        paths << path;
    }
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    bool entered = false;
    Drop(window, paths, &entered);
    // The drag must be accepted on every row, including one that carries only a folder, so that
    // the drop and its note can follow.
    QVERIFY(entered);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), entries);
    if (named.isEmpty()) {
        QCOMPARE(prompter.messages.size(), std::size_t{0});
        return;
    }
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    const QString note = prompter.messages[0].text;
    QVERIFY2(note.startsWith("Nur Dateien können hinzugefügt werden"), qPrintable(note));
    for (const QString& part : named)
        QVERIFY2(note.contains(folder.filePath(part)), qPrintable(note));
}

void DesktopHabitsTest::filesFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    // The first argument is the program and never a file; --now consumes the next argument in the
    // split form, and after "--" every argument is a file, even one that starts with dashes.
    QTest::newRow("none") << QStringList{"orbelin"} << QStringList{};
    QTest::newRow("two files") << QStringList{"orbelin", "a.dta", "b.xml"} << QStringList{"a.dta", "b.xml"};
    QTest::newRow("--now takes its value")
        << QStringList{"orbelin", "--now", "2024-01-01T00:00:00", "a.dta"} << QStringList{"a.dta"};
    QTest::newRow("--now=") << QStringList{"orbelin", "--now=2024-01-01T00:00:00", "a.dta"} << QStringList{"a.dta"};
    QTest::newRow("after --") << QStringList{"orbelin", "--", "--seltsam.dta", "a.dta"}
                              << QStringList{"--seltsam.dta", "a.dta"};
}

void DesktopHabitsTest::filesFromTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QCOMPARE(FilesFromArguments(arguments), files);
}

void DesktopHabitsTest::commandLineFilesInTheListAfterTheDisclaimer()
{
    ApplicationProfile().WriteProfileInt("SETTINGS", "UPDATE", 0);
    CScriptedPrompter prompter;
    CKestrumApp app(prompter, Today());
    // One example file and one folder: the file is listed and the folder is refused with a note.
    app.startFiles = {Example("ueberweisungen.dta"), work_.path()};
    int listed = -1;
    // The first queued script is for the main window: it shows the window and waits, during which
    // the disclaimer, taking the second script, and then the start files are handled, and only
    // then counts the list.
    prompter.dialogs.push_back([&listed](QDialog& window) {
        window.show();
        QTest::qWait(100);   // the disclaimer, then the files
        listed = static_cast<CKestrumDlg&>(window).Ui().fileList->topLevelItemCount();
        window.reject();
        return int(QDialog::Rejected);
    });
    prompter.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    app.Run();
    QCOMPARE(prompter.dialogsRun, (QStringList{"Orbelin", "Haftungsausschluss"}));
    QCOMPARE(listed, 1);
    // The folder appears in the last message with its reason, although the file was still listed.
    QVERIFY(prompter.messages.back().text.contains(work_.path() + " (ein Ordner)"));
}

void DesktopHabitsTest::recentPathsNewestFirstAndLimited()
{
    CRecentPaths recent(ApplicationProfile(), "FILE", 10);
    // Twelve uses with a limit of ten push out datei1 and datei2; using datei5 again moves it to
    // the front without growing the list, so datei3 stays last.
    for (int i = 1; i <= 12; ++i)
        recent.Use("/daten/datei" + std::to_string(i) + ".dta");
    recent.Use("/daten/datei5.dta");   // used again: first, not twice
    // A fresh instance reads the profile, so the check covers what was stored, not only what the
    // first instance kept in memory.
    const std::vector<std::string> entries = CRecentPaths(ApplicationProfile(), "FILE", 10).Entries();
    const std::vector<std::string> expected = {"/daten/datei5.dta",  "/daten/datei12.dta", "/daten/datei11.dta",
                                               "/daten/datei10.dta", "/daten/datei9.dta",  "/daten/datei8.dta",
                                               "/daten/datei7.dta",  "/daten/datei6.dta",  "/daten/datei4.dta",
                                               "/daten/datei3.dta"};
    QCOMPARE(entries, expected);
}

void DesktopHabitsTest::recentFilesSurviveARestart()
{
    const QString first = Write("erste.dta", BuildDtausFile({Transfers(1)}));
    const QString second = Write("zweite.dta", BuildDtausFile({Transfers(2)}));
    {
        CScriptedPrompter prompter;
        CKestrumDlg window(prompter, Today());
        prompter.files.push_back({first});
        window.AddFiles();
        window.AddPaths({second});
    }
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    emit window.Menu().recent->aboutToShow();
    QStringList shown;
    QAction* secondEntry = nullptr;
    for (QAction* action : window.Menu().recent->actions()) {
        // Only untitled separators are skipped, so the section headings "Dateien" and
        // "Ausgabeordner" stay in the list.
        if (action->isSeparator() && action->text().isEmpty())
            continue;
        shown << action->text();
        if (action->text() == second)
            secondEntry = action;
    }
    // Newest first, so the second file comes before the first; the folder section, with no
    // entries, shows "(keine)".
    QCOMPARE(shown, (QStringList{"Dateien", second, first, "Ausgabeordner", "(keine)"}));
    QVERIFY(secondEntry->isEnabled());
    // Choosing the entry adds that file to the empty list.
    secondEntry->trigger();
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    QCOMPARE(window.Ui().fileList->topLevelItem(0)->text(0), second);
}

void DesktopHabitsTest::missingRecentFilesGreyedAndRemoved()
{
    const QString kept = Write("bleibt.dta", BuildDtausFile({Transfers(1)}));
    const QString gone = Write("weg.dta", BuildDtausFile({Transfers(2)}));
    // gone is used before kept, so kept is newest; gone is then deleted, and the folder entry
    // names a folder never created, giving one missing entry in each list.
    CRecentPaths(ApplicationProfile(), "FILE", 10).Use(gone.toStdString());
    CRecentPaths(ApplicationProfile(), "FILE", 10).Use(kept.toStdString());
    CRecentPaths(ApplicationProfile(), "FOLDER", 5).Use(work_.filePath("kein-ordner").toStdString());
    QFile::remove(gone);
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    emit window.Menu().recent->aboutToShow();
    std::map<QString, bool> enabled;
    QAction* removeMissing = nullptr;
    for (QAction* action : window.Menu().recent->actions()) {
        // Entries are keyed by their text; actions sharing a text overwrite each other, which
        // leaves the entries looked up below unaffected.
        enabled[action->text()] = action->isEnabled();
        if (action->text() == "Nicht mehr vorhandene Einträge entfernen")
            removeMissing = action;
    }
    QCOMPARE(enabled.at(kept), true);
    QCOMPARE(enabled.at(gone + " (nicht mehr vorhanden)"), false);
    QCOMPARE(enabled.at(work_.filePath("kein-ordner") + " (nicht mehr vorhanden)"), false);
    QVERIFY(removeMissing != nullptr);
    removeMissing->trigger();
    // Two entries are removed, one file and one folder, and the message counts them together.
    QCOMPARE(prompter.messages.back().text, QString("2 nicht mehr vorhandene Einträge wurden aus der Liste entfernt."));
    QCOMPARE(CRecentPaths(ApplicationProfile(), "FILE", 10).Entries(), std::vector<std::string>{kept.toStdString()});
    QVERIFY(CRecentPaths(ApplicationProfile(), "FOLDER", 5).Entries().empty());
}

void DesktopHabitsTest::windowSizeRestored()
{
    QSize chosen;
    {
        CScriptedPrompter prompter;
        CKestrumDlg window(prompter, Today());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.minimumSize() != window.maximumSize());   // resizable
        // The odd amounts over the minimum size keep the chosen size from matching a default size
        // by chance.
        chosen = window.minimumSizeHint() + QSize(37, 23);
        window.resize(chosen);
        // The short wait lets the platform apply the resize before the size is read back.
        QTest::qWait(20);
        QCOMPARE(window.size(), chosen);
        window.close();
    }
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), chosen);
    // init cleared the stored geometry, so a non-empty value here was written by the first window.
    QVERIFY(!ApplicationProfile().GetProfileString("WINDOW", "GEOMETRY").empty());
}

void DesktopHabitsTest::orderTypes_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("delivery");
    QTest::addColumn<QString>("orderType");
    // Standard and FinTS delivery give the single order type and container delivery the container
    // type; Core, for example, yields "CDD" twice and "CDC" once.
    const std::tuple<Instrument, const char*, const char*> cases[] = {
        {Instrument::CreditTransfer, "CCT", "CCC"}, {Instrument::Core, "CDD", "CDC"},
        {Instrument::B2B, "CDB", "C2C"},            {Instrument::Cor1, "CD1", "C1C"}};
    for (const auto& [instrument, single, container] : cases) {
        for (DeliveryForm form : {DeliveryForm::Standard, DeliveryForm::FinTs})
            QTest::newRow(qPrintable(QString(single) + " " + QString::number(int(form))))
                << int(instrument) << int(form) << QString(single);
        QTest::newRow(container) << int(instrument) << int(DeliveryForm::Container) << QString(container);
    }
}

void DesktopHabitsTest::orderTypes()
{
    QFETCH(int, instrument);
    QFETCH(int, delivery);
    QFETCH(QString, orderType);
    QCOMPARE(QString::fromStdString(EbicsOrderType(Instrument(instrument), DeliveryForm(delivery))), orderType);
}

void DesktopHabitsTest::summaryPerOrderTypeAndCurrency()
{
    const std::vector<WrittenFile> files = {
        {"/out/DTA00001.xml", 3, {{"EUR", Amount::FromCents(123456)}}, "CCT"},
        {"/out/AXZ00001.xml", 2, {{"USD", Amount::FromCents(1000)}, {"EUR", Amount::FromCents(50)}}, "AXZ"},
        {"/out/DTA00002.xml", 1, {{"EUR", Amount::FromCents(100)}}, "CCT"},
        {"/out/AXZ00002.xml", 1, {{"USD", Amount::FromCents(1)}}, "AXZ"}};
    // Worked through: CCT has files 1 and 3, giving 2 files, 3+1 = 4 payments and 123456+100 =
    // 123556 cents, shown as 1.235,56 EUR; AXZ gives 2 files, 3 payments, 1000+1 cents as 10,01
    // USD and 0,50 EUR, currencies in the order they first appear.
    QCOMPARE(QString::fromStdString(WrittenFilesSummary(files)),
             QString("SEPA (CCT): 2 Dateien, 4 Zahlungen, 1.235,56 EUR\n"
                     "Auslandszahlungen (AXZ): 2 Dateien, 3 Zahlungen, 10,01 USD, 0,50 EUR"));
    // A single file and a single payment take the singular "Datei" and "Zahlung".
    QCOMPARE(QString::fromStdString(WrittenFilesSummary({files[2]})), QString("SEPA (CCT): 1 Datei, 1 Zahlung, 1,00 EUR"));
}

void DesktopHabitsTest::resultListAfterConvertingAnExample()
{
    const QString input = Example("ueberweisungen.dta");
    QDir(work_.path()).mkpath("ergebnis");
    QDir(work_.path()).mkpath("cli-settings");
    // What the command line says about the same file: the oracle for the list's figures.
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The command line gets its own settings and config folders, so it shares no history or stored
    // identifiers with the window under test.
    environment.insert("ORBELIN_SETTINGS_DIR", work_.filePath("cli-settings"));
    environment.insert("XDG_CONFIG_HOME", work_.filePath("cli-config"));
    cli.setProcessEnvironment(environment);
    cli.start(ORBELIN_CLI_PATH, {"convert", input, "-o", work_.path(), "--format", "3.7", "--delivery", "standard",
                                 "--now", "2023-08-01T10:00:00", "--json"});
    // waitForFinished gives false if the process does not finish within 60 seconds or fails to
    // start.
    QVERIFY(cli.waitForFinished(60000));
    const QJsonObject told = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    const int payments = told["transactions"].toInt();
    QVERIFY(payments > 0);
    // The command line reports the total with a decimal point; replacing it with a comma gives,
    // for example, "1234,56", which is what the window's "1.234,56 EUR" leaves once " EUR" and the
    // grouping dots are removed.
    const QString total = told["total"].toString().replace('.', ',');

    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, Today());
    window.show();
    // The result list and the open-folder button stay hidden until a conversion has produced
    // something.
    QVERIFY(!window.Ui().resultList->isVisible());
    QVERIFY(!window.Ui().openFolder->isVisible());
    window.AddPaths({input});
    window.Ui().outputFolder->setText(work_.filePath("ergebnis"));
    window.Menu().convert->trigger();

    QTableWidget* list = window.Ui().resultList;
    QVERIFY(list->isVisible());
    QCOMPARE(list->rowCount(), 1);
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column)
        headers << list->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, (QStringList{"Datei", "Zahlungen", "Summe", "Auftragsart"}));
    QCOMPARE(list->item(0, 0)->text(), QString("DTA00001.xml"));
    QCOMPARE(list->item(0, 1)->text(), QString::number(payments));
    // The sum as the window shows amounts: German separators (grouped from 1.000 on).
    QString shown = list->item(0, 2)->text();
    QVERIFY2(shown.endsWith(" EUR"), qPrintable(shown));
    QCOMPARE(shown.chopped(4).remove('.'), total);
    QCOMPARE(list->item(0, 3)->text(), QString("CCT"));

    // The closing question counts files, payments and sum.
    const QString closing = prompter.messages.back().text;
    // "Zahlung" matches both the singular and the plural "Zahlungen".
    QVERIFY2(closing.contains("SEPA (CCT): 1 Datei, " + QString::number(payments) + " Zahlung"), qPrintable(closing));
    QVERIFY2(closing.contains(shown), qPrintable(closing));

    // "Ordner öffnen" opens the output folder; the folder is now among the recent ones.
    QVERIFY(window.Ui().openFolder->isVisible());
    QTest::mouseClick(window.Ui().openFolder, Qt::LeftButton);
    // The folder is opened through the prompter as a file URL, so nothing actually opens during
    // the test.
    QCOMPARE(prompter.urlsOpened, QStringList{QUrl::fromLocalFile(work_.filePath("ergebnis")).toString()});
    QCOMPARE(CRecentPaths(ApplicationProfile(), "FOLDER", 5).Entries(),
             std::vector<std::string>{work_.filePath("ergebnis").toStdString()});
    // Datei ▸ Ausgabeordner öffnen does the same.
    window.Menu().openOutputFolder->trigger();
    QCOMPARE(prompter.urlsOpened.size(), qsizetype{2});
    QCOMPARE(prompter.urlsOpened[1], prompter.urlsOpened[0]);
}

void DesktopHabitsTest::windowsGrowWithTheirContents_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("pointSize");
    // Four windows at two point sizes make eight rows.
    for (const char* window : {"main", "about", "progress", "disclaimer"})
        for (int size : {9, 16})
            QTest::newRow(qPrintable(QString("%1 %2pt").arg(window).arg(size))) << QString(window) << size;
}

void DesktopHabitsTest::windowsGrowWithTheirContents()
{
    QFETCH(QString, window);
    QFETCH(int, pointSize);
    // The application font is changed before the window is built, so the window lays itself out in
    // the test size; the original font is restored once the window is exposed.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    CScriptedPrompter prompter;
    std::unique_ptr<QDialog> dialog;
    if (window == "main") {
        dialog = std::make_unique<CKestrumDlg>(prompter, Today());
    } else if (window == "about") {
        dialog = std::make_unique<CAboutDlg>(nullptr, &prompter, kToday);
    } else if (window == "progress") {
        // The raw pointer gives access to the CProgressDlg members while the unique_ptr owns the
        // dialog; the long path checks that a long status line does not cut anything off.
        auto* progress = new CProgressDlg(nullptr);
        dialog.reset(progress);
        progress->Create();
        progress->SetStatus("/home/kasse/Vereinsverwaltung/Beitragseinzug/2024/Zweites-Halbjahr/"
                            "Lastschriften-mit-sehr-langem-Dateinamen-fuer-den-Test.dta");
    } else {
        dialog = std::make_unique<CDlghaft>(nullptr);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::qWait(20);
    QApplication::setFont(before);
    // Equal minimum and maximum sizes would mean a window the user cannot resize.
    QVERIFY2(dialog->minimumSize() != dialog->maximumSize(), "fixed size");
    QStringList problems = LayoutProblems(*dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    // Made larger, everything stays in place; the window takes the new size.
    const QSize larger = dialog->size() + QSize(120, 80);
    dialog->resize(larger);
    QTest::qWait(20);
    QCOMPARE(dialog->size(), larger);
    problems = LayoutProblems(*dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

QTEST_MAIN(DesktopHabitsTest)
#include "DesktopHabitsTest.moc"
