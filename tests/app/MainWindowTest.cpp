// The main window driven as a user would: adding and removing files, the option boxes and their
// interlocks, the start of a run without a format.
#include <fstream>
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/CKestrumDlg.h"
#include "app/CRunWarningsDlg.h"
#include "app/FormatBoxes.h"
#include "settings/AppProfile.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

struct Boxes {
    bool v25, v27, v3x, v37, batch, batchEnabled, collectiveEnabled, b2b, cor1;
};

// A click as the user makes it: the box changes, then the others follow.
void Click(FormatBoxState& state, FormatBox box)
{
    // The clicked box's own flag is flipped first, so Clicked sees the state after the click when
    // it adjusts the other boxes.
    switch (box) {
    case FormatBox::Version24: state.version24 = !state.version24; break;
    case FormatBox::Version25: state.version25 = !state.version25; break;
    case FormatBox::Version27: state.version27 = !state.version27; break;
    case FormatBox::Version3x: state.version3x = !state.version3x; break;
    case FormatBox::Version37: state.version37 = !state.version37; break;
    case FormatBox::BatchBooking: state.batchBooking = !state.batchBooking; break;
    case FormatBox::B2B: state.b2b = !state.b2b; break;
    case FormatBox::Cor1: state.cor1 = !state.cor1; break;
    }
    state.Clicked(box);
}

// Leaves version24 out, so the "hidden 2.4" row checks only that the observed boxes are dropped.
Boxes Observe(const FormatBoxState& s)
{
    return {s.version25, s.version27, s.version3x, s.version37, s.batchBooking, s.batchBookingEnabled, s.collectiveEnabled,
            s.b2b, s.cor1};
}

QString Describe(const Boxes& b)
{
    // QString::arg fills the lowest-numbered placeholder left, so the nine calls fill %1 to %9 in
    // turn, and v37, passed last, lands at %9 after "3.7=". Comparing the text compares all nine
    // flags and prints both states on failure.
    return QString("2.5=%1 2.7=%2 3.x=%3 3.7=%9 batch=%4 batchEnabled=%5 collectiveEnabled=%6 B2B=%7 COR1=%8")
        .arg(b.v25).arg(b.v27).arg(b.v3x).arg(b.batch).arg(b.batchEnabled).arg(b.collectiveEnabled).arg(b.b2b)
        .arg(b.cor1).arg(b.v37);
}

// Amounts are in cents, and every order has the same purpose text.
DtausOrderRecipe Order(std::int64_t cents, const std::string& name)
{
    DtausOrderRecipe order;
    order.amountCents = cents;
    order.name = name;
    order.purpose = "RECHNUNG 4711";
    return order;
}

// Amounts step by one cent: orders = 3 gives 1000, 1001 and 1002 cents.
DtausLogicalFileRecipe Logical(const std::string& kind, int orders)
{
    DtausLogicalFileRecipe recipe;
    recipe.kind = kind;
    for (int i = 0; i < orders; ++i)
        recipe.orders.push_back(Order(1000 + i, "MUELLER HANS"));
    return recipe;
}

}  // namespace

// Registers the click list type so addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::vector<FormatBox>)

class MainWindowTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Receives the input files that Write creates, and is removed with the test object.
    QTemporaryDir files_;

    // Written in binary so the bytes land unchanged. The full path is returned for the prompter's
    // file list.
    QString Write(const QString& name, const std::string& content)
    {
        QString path = files_.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << content;
        return path;
    }

private slots:
    void interlocks_data();
    void interlocks();
    void addFileRules_data();
    void addFileRules();
    void cancelOnFirstOfThreeSkipsTheRest();
    void removingLastEntryResetsDirection();
    void storedFinTsChoiceShowsStandard();
    void cor1WithVersion3xInTheWindow();
    void noVersionTickedRefusesTheRun();
    void escapeKeepsTheWindow();
    void closingAsksWithFilesInTheList_data();
    void closingAsksWithFilesInTheList();
};

void MainWindowTest::interlocks_data()
{
    // Each row starts from a fresh state, applies its clicks in order and compares against the
    // expected flags as text.
    QTest::addColumn<std::vector<FormatBox>>("clicks");
    QTest::addColumn<QString>("expected");
    using B = FormatBox;
    // Converts the expected flags through Describe, the same function interlocks uses on the
    // observed state, so both sides have one format.
    auto row = [](const char* name, std::vector<FormatBox> clicks, Boxes expected) {
        QTest::newRow(name) << clicks << Describe(expected);
    };
    // Expected:                                                  2.5    2.7    3.x    3.7    batch  bEn    cEn    B2B    COR1
    row("at start: 3.7 ff.", {}, {false, false, false, true, false, true, false, false, false});
    // Unticking the only version leaves none, which also disables batch booking.
    row("3.7 off: nothing to state", {B::Version37}, {false, false, false, false, false, false, false, false, false});
    row("3.x takes over from 3.7", {B::Version3x}, {false, false, true, false, false, true, false, false, false});
    row("3.7 takes over from 3.x", {B::Version3x, B::Version37}, {false, false, false, true, false, true, false, false, false});
    row("3.x off after taking over", {B::Version3x, B::Version3x},
        {false, false, false, false, false, false, false, false, false});
    row("2.5 takes over", {B::Version25}, {true, false, false, false, false, true, false, false, false});
    row("2.7 takes over from 2.5", {B::Version25, B::Version27},
        {false, true, false, false, false, true, false, false, false});
    row("COR1 keeps 3.7", {B::Cor1}, {false, false, false, true, false, true, false, false, true});
    row("COR1 keeps 3.x", {B::Version3x, B::Cor1}, {false, false, true, false, false, true, false, false, true});
    row("COR1 drops B2B", {B::B2B, B::Cor1}, {false, false, false, true, false, true, false, false, true});
    row("B2B drops COR1", {B::Cor1, B::B2B}, {false, false, false, true, false, true, false, true, false});
    row("2.7 keeps COR1", {B::Cor1, B::Version27}, {false, true, false, false, false, true, false, false, true});
    row("2.7 off drops COR1", {B::Version27, B::Cor1, B::Version27},
        {false, false, false, false, false, false, false, false, false});
    row("3.x drops COR1", {B::Cor1, B::Version3x}, {false, false, true, false, false, true, false, false, false});
    row("3.7 drops COR1", {B::Version3x, B::Cor1, B::Version37}, {false, false, false, true, false, true, false, false, false});
    row("2.5 drops COR1", {B::Cor1, B::Version25}, {true, false, false, false, false, true, false, false, false});
    // Clicking the hidden 2.4 unticks the visible versions, yet batch booking stays enabled.
    row("hidden 2.4 drops the others", {B::Version24}, {false, false, false, false, false, true, false, false, false});
    row("batch booking opens Sammelauftrag", {B::BatchBooking},
        {false, false, false, true, true, true, true, false, false});
    row("batch booking off closes it", {B::BatchBooking, B::BatchBooking},
        {false, false, false, true, false, true, false, false, false});
    // Batch booking stays ticked, but with no version both it and Sammelauftrag are disabled.
    // Ticking 2.5 enables both again because batch booking is still ticked.
    row("no version closes both", {B::BatchBooking, B::Version37},
        {false, false, false, false, true, false, false, false, false});
    row("a version opens both again", {B::BatchBooking, B::Version37, B::Version25},
        {true, false, false, false, true, true, true, false, false});
}

void MainWindowTest::interlocks()
{
    QFETCH(std::vector<FormatBox>, clicks);
    QFETCH(QString, expected);
    // A new state per row, so no row's clicks carry into the next.
    FormatBoxState state;
    for (FormatBox box : clicks)
        Click(state, box);
    QCOMPARE(Describe(Observe(state)), expected);
}

void MainWindowTest::addFileRules_data()
{
    // Per row: the file's name, bytes, the list entries expected, their type text and order count,
    // the expected message tail and the order label.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("orderLabel");

    // Passes the length explicitly, so the byte array takes every byte of the string, zero bytes
    // included.
    auto bytes = [](const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); };
    // A GK part followed by an LK part: only the GK part with 2 orders enters, and the note names
    // the limit.
    QTest::newRow("GK and LK: the GK part enters")
        << "mixed.dta" << bytes(BuildDtausFile({Logical("GK", 2), Logical("LK", 3)})) << 1 << "DTAUS (GK)" << "2"
        << "Nur die Kundenüberweisungen oder Kundenlastschriften der DTAUS-Datei können konvertiert werden!"
        << "Anzahl Überweisungen:";
    // A bank file alone adds nothing, leaves the count at "0" and gives its own message.
    QTest::newRow("bank file only")
        << "bank.dta" << bytes(BuildDtausFile({Logical("GB", 2)})) << 0 << "" << "0"
        << "Bankendateien können nicht konvertiert werden!" << "Anzahl Überweisungen:";
    QTest::newRow("bank file then LK: the LK part enters")
        << "bank-lk.dta" << bytes(BuildDtausFile({Logical("GB", 1), Logical("LK", 2)})) << 1 << "DTAUS (LK)" << "2"
        << "Nur die Kundenüberweisungen oder Kundenlastschriften der DTAUS-Datei können konvertiert werden!"
        << "Anzahl Lastschriften:";
    // With zero orders the builder gives just the A- and E-records, 256 bytes, which the window
    // refuses as no valid file.
    QTest::newRow("256 bytes: A- and E-record only")
        << "short.dta" << bytes(BuildDtausFile({Logical("GK", 0)})) << 0 << "" << "0"
        << "short.dta\nist keine gültige DTAUS- oder DTAZV-Datei!" << "Anzahl Überweisungen:";
    QTest::newRow("direct debits")
        << "lk.dta" << bytes(BuildDtausFile({Logical("LK", 4)})) << 1 << "DTAUS (LK)" << "4" << "" << "Anzahl Lastschriften:";
}

void MainWindowTest::addFileRules()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, entries);
    QFETCH(QString, typeText);
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(QString, orderLabel);
    // Makes sure that only the short.dta row is exactly 256 bytes, so that row tests the bare A-
    // and E-record case.
    QCOMPARE(content.size() == 256, name == "short.dta");

    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    QString path = Write(name, content.toStdString());
    prompter.files.push_back({path});
    // The click opens the file chooser, which takes the path queued in prompter.files.
    QTest::mouseClick(window.Ui().add, Qt::LeftButton);

    QCOMPARE(window.Ui().fileList->topLevelItemCount(), entries);
    if (entries > 0) {
        QTreeWidgetItem* item = window.Ui().fileList->topLevelItem(0);
        QCOMPARE(item->text(0), path);
        QCOMPARE(item->text(1), count);
        QCOMPARE(item->text(2), typeText);
    }
    // The total equals the entry's count and is "0" when nothing entered the list.
    QCOMPARE(window.Ui().orderTotal->text(), count);
    QCOMPARE(window.Ui().orderLabel->text(), orderLabel);
    // The B2B, COR1 and first-line controls follow whether the list holds debits. isVisibleTo is
    // used because the window is not shown here.
    bool debits = orderLabel == "Anzahl Lastschriften:";
    QCOMPARE(window.Ui().b2b->isVisibleTo(&window), debits);
    QCOMPARE(window.Ui().cor1->isEnabled(), debits);
    QCOMPARE(window.Ui().firstLine->isVisibleTo(&window), debits);
    if (message.isEmpty()) {
        QCOMPARE(prompter.messages.size(), std::size_t{0});
    } else {
        QCOMPARE(prompter.messages.size(), std::size_t{1});
        // endsWith allows a prefix before the message. For short.dta the full path ends in
        // "short.dta", followed by the "\nist keine …" text.
        QVERIFY2(prompter.messages[0].text.endsWith(message), qPrintable(prompter.messages[0].text));
    }
}

void MainWindowTest::cancelOnFirstOfThreeSkipsTheRest()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    // 400 bytes of 'x' are neither DTAUS nor DTAZV, so the first file of the three raises the
    // message.
    QString junk = Write("notes.txt", std::string(400, 'x'));
    QString first = Write("one.dta", BuildDtausFile({Logical("GK", 1)}));
    QString second = Write("two.dta", BuildDtausFile({Logical("GK", 2)}));
    prompter.files.push_back({junk, first, second});
    // Cancel at the first bad file ends the whole add, so the two valid files after it are not
    // read either.
    prompter.answers.push_back(Answer::Cancel);
    window.AddFiles();
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text, junk + "\nist keine gültige DTAUS- oder DTAZV-Datei!");
    QCOMPARE(prompter.messages[0].buttons, Buttons::OkCancel);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 0);

    // Answered OK, the two DTA files after it are read.
    prompter.files.push_back({junk, first, second});
    prompter.answers.push_back(Answer::Ok);
    // With OK the reading goes on: the two files hold 1 + 2 orders, giving a total of "3".
    window.AddFiles();
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 2);
    QCOMPARE(window.Ui().orderTotal->text(), QString("3"));
}

void MainWindowTest::removingLastEntryResetsDirection()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    QString credit = Write("gk.dta", BuildDtausFile({Logical("GK", 2)}));
    QString debit = Write("lk.dta", BuildDtausFile({Logical("LK", 3)}));
    prompter.files.push_back({credit});
    window.AddFiles();
    prompter.files.push_back({debit});
    window.AddFiles();
    // The LK file is refused because the list already holds credit transfers. Either wording of
    // the refusal is accepted.
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    QVERIFY(prompter.messages.back().text.endsWith(
        "Überweisungen können nicht zusammen mit Lastschriften konvertiert werden!") ||
            prompter.messages.back().text.endsWith(
                "Lastschriften können nicht zusammen mit Überweisungen konvertiert werden!"));

    // Nothing marked: Remove does nothing.
    window.RemoveMarked();
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    // Making the entry current marks it, so the Remove click acts on it.
    window.Ui().fileList->setCurrentItem(window.Ui().fileList->topLevelItem(0));
    QTest::mouseClick(window.Ui().remove, Qt::LeftButton);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 0);
    QCOMPARE(window.Ui().orderTotal->text(), QString("0"));
    // Removing the last entry resets the direction to Empty, so the debit file refused earlier is
    // accepted afterwards.
    QVERIFY(window.Files().listDirection == ListDirection::Empty);

    prompter.files.push_back({debit});
    window.AddFiles();
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    QCOMPARE(window.Ui().fileList->topLevelItem(0)->text(2), QString("DTAUS (LK)"));
    QCOMPARE(window.Ui().orderLabel->text(), QString("Anzahl Lastschriften:"));
}

void MainWindowTest::storedFinTsChoiceShowsStandard()
{
    CScriptedPrompter prompter;
    // Stored FORMAT values 0, 2 and the unknown 7 show standard, and only 1 shows container. FinTS
    // is never ticked at start.
    for (auto [stored, container] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}, std::pair{7, false}}) {
        // Written before each window is built, so every construction reads a different stored
        // value.
        ApplicationProfile().WriteProfileInt("SETTINGS", "FORMAT", stored);
        CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
        QVERIFY(!window.Ui().finTs->isChecked());
        QCOMPARE(window.Ui().container->isChecked(), container);
        QCOMPARE(window.Ui().standard->isChecked(), !container);
        // Every start ticks 3.7 ff., and "Sammelauftrag" waits for "Batch Booking".
        QVERIFY(window.Ui().version37->isChecked());
        QVERIFY(!window.Ui().version3x->isChecked());
        QVERIFY(window.Ui().collective->isChecked());
        QVERIFY(!window.Ui().collective->isEnabled());
        QVERIFY(window.Ui().batchBooking->isEnabled());
        QVERIFY(window.Ui().version24->isHidden());
    }
}

void MainWindowTest::cor1WithVersion3xInTheWindow()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    window.show();
    prompter.files.push_back({Write("debits.dta", BuildDtausFile({Logical("LK", 2)}))});
    window.AddFiles();
    // Clicking 3.x takes over from 3.7, which is unticked.
    QTest::mouseClick(window.Ui().version3x, Qt::LeftButton);
    QVERIFY(!window.Ui().version37->isChecked());
    QTest::mouseClick(window.Ui().b2b, Qt::LeftButton);
    QVERIFY(window.Ui().b2b->isChecked());
    QTest::mouseClick(window.Ui().cor1, Qt::LeftButton);
    QVERIFY(window.Ui().cor1->isChecked());
    // The version stays as chosen; only B2B gives way.
    QVERIFY(window.Ui().version3x->isChecked());
    QVERIFY(!window.Ui().version27->isChecked());
    QVERIFY(!window.Ui().version37->isChecked());
    QVERIFY(!window.Ui().b2b->isChecked());
}

void MainWindowTest::noVersionTickedRefusesTheRun()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    window.show();
    prompter.files.push_back({Write("credits.dta", BuildDtausFile({Logical("GK", 2)}))});
    window.AddFiles();
    window.Ui().outputFolder->setText(files_.path());
    // Unticking 3.7 leaves no version ticked, which disables batch booking and Sammelauftrag.
    QTest::mouseClick(window.Ui().version37, Qt::LeftButton);
    QVERIFY(!window.Ui().batchBooking->isEnabled());
    QVERIFY(!window.Ui().collective->isEnabled());
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
    QVERIFY(!prompter.messages.empty());
    QCOMPARE(prompter.messages.back().text,
             QString("Bitte wählen Sie als Format Version 2.5/2.6, 2.7/2.8/2.9, 3.x (3.0 bis 3.6) oder 3.7 ff. aus!"));
    // A refused run writes nothing and keeps the file in the list.
    QVERIFY(window.LastRun().filesWritten.empty());
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
}

QTEST_MAIN(MainWindowTest)
void MainWindowTest::escapeKeepsTheWindow()
{
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    window.show();
    prompter.files.push_back({Write("esc.dta", BuildDtausFile({Logical("GK", 1)}))});
    window.AddFiles();
    // Esc is sent both to the window and to the file list. Neither closes the window or asks
    // anything.
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(window.Ui().fileList, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(prompter.messages.empty());
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);

    // A dialog over the window still closes with Esc.
    CRunWarningsDlg dialog(QStringList{"Hinweis"}, &window);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(window.isVisible());
}

void MainWindowTest::closingAsksWithFilesInTheList_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("byButton");   // "Beenden", else the window's × (a close request)
    QTest::addColumn<int>("answer");      // Answer, when asked
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closed");
    // A single file is worded "eine Datei" rather than with a number.
    const QString two = "Die Dateiliste enthält 2 Dateien. Orbelin trotzdem beenden?";
    const QString one = "Die Dateiliste enthält eine Datei. Orbelin trotzdem beenden?";
    QTest::newRow("empty list, Beenden") << 0 << true << int(Answer::No) << QString() << true;
    QTest::newRow("empty list, x") << 0 << false << int(Answer::No) << QString() << true;
    QTest::newRow("two files, Beenden, No") << 2 << true << int(Answer::No) << two << false;
    QTest::newRow("two files, Beenden, Yes") << 2 << true << int(Answer::Yes) << two << true;
    QTest::newRow("two files, x, No") << 2 << false << int(Answer::No) << two << false;
    QTest::newRow("one file, x, Yes") << 1 << false << int(Answer::Yes) << one << true;
}

void MainWindowTest::closingAsksWithFilesInTheList()
{
    QFETCH(int, files);
    QFETCH(bool, byButton);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closed);
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2023, 8, 1, 10, 0, 0); });
    window.show();
    if (files > 0) {
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << Write(QString("close%1.dta").arg(i), BuildDtausFile({Logical("GK", i + 1)}));
        prompter.files.push_back(paths);
        window.AddFiles();
        QCOMPARE(window.Ui().fileList->topLevelItemCount(), files);
    }
    // Answer travels through the data table as an int and is cast back here.
    prompter.answers = {static_cast<Answer>(answer)};
    // The quit button and close() must both reach the same question when files are listed.
    if (byButton)
        QTest::mouseClick(window.Ui().quit, Qt::LeftButton);
    else
        window.close();
    if (question.isEmpty()) {
        QVERIFY(prompter.messages.empty());
    } else {
        QCOMPARE(prompter.messages.size(), std::size_t{1});
        QCOMPARE(prompter.messages[0].text, question);
        QCOMPARE(prompter.messages[0].buttons, Buttons::YesNo);
    }
    QCOMPARE(window.isVisible(), !closed);
    // A closed window reports Rejected whichever way it was closed.
    if (closed)
        QCOMPARE(window.result(), int(QDialog::Rejected));
    // Closing never empties the list, whether or not the window closed.
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), files);
}

#include "MainWindowTest.moc"
