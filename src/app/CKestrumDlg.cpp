#include "app/CKestrumDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/AboutBox.h"
#include "app/CRunWarningsDlg.h"
#include "app/DataDialogs.h"
#include "app/Manual.h"
#include "conversion/RunSettings.h"
#include "conversion/RunWarnings.h"
#include "mandates/ImportMandates.h"
#include "settings/AppProfile.h"
#include "settings/Options.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsToStore.h"
#include "widgets/DialogUnits.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

namespace {

const char kCreditLabel[] = "Anzahl Überweisungen:";
const char kDebitLabel[] = "Anzahl Lastschriften:";

}  // namespace

CKestrumDlg::CKestrumDlg(IPrompter& prompter, std::function<DateTime()> clock, QWidget* parent)
    : QDialog(parent), prompter_(prompter), clock_(std::move(clock)), interaction_(this, prompter)
{
    InitOrbelinResources();
    CAppProfile& profile = ApplicationProfile();
    mandateFile_ = profile.GetMandateFile();
    BuildControls();

    ui_.outputFolder->setText(ToQt(profile.GetOutputFolder()));
    ui_.firstLine->setChecked(profile.GetUseFirstRemittanceLine());
    ui_.ibanOnly->setChecked(profile.GetIbanOnly());
    // A stored FinTS-sendable choice comes back as the standard form.
    switch (DeliveryFormAtDialogStart(profile.GetDeliveryForm())) {
    case DeliveryForm::Container:
        ui_.container->setChecked(true);
        break;
    default:
        ui_.standard->setChecked(true);
        break;
    }
    WriteBoxes();
    ShowDirection();
    interaction_.SetClock(clock_);
    RegisterDataDialogs(*this);
}

CKestrumDlg::~CKestrumDlg() = default;

void CKestrumDlg::BuildControls()
{
    setWindowTitle("Orbelin");
    setWindowIcon(QIcon(":/orbelin.svg"));
    DialogUnits units(font());
    // One row more than the classic window, for the current version "3.7 ff.".
    constexpr int kRow = 13;
    setFixedSize(units.X(411), units.Y(282 + kRow));

    auto label = [&](const QString& text, int x, int y, int w, int h) {
        auto* widget = new QLabel(text, this);
        units.Place(widget, x, y, w, h);
        return widget;
    };
    auto number = [&](int x, int y) {
        QLabel* widget = label("0", x, y, 48, 10);
        widget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return widget;
    };
    auto button = [&](const QString& text, int x, int y, int w, int h, auto handler) {
        auto* widget = new QPushButton(text, this);
        widget->setAutoDefault(false);
        units.Place(widget, x, y, w, h);
        connect(widget, &QPushButton::clicked, this, handler);
        return widget;
    };
    auto box = [&](const QString& text, int x, int y, int w, int h, FormatBox clicked) {
        auto* widget = new QCheckBox(text, this);
        units.Place(widget, x, y, w, h);
        connect(widget, &QCheckBox::clicked, this, [this, clicked] { BoxClicked(clicked); });
        return widget;
    };
    auto radio = [&](const QString& text, int x, int y, int w, int h) {
        auto* widget = new QRadioButton(text, this);
        units.Place(widget, x, y, w, h);
        return widget;
    };

    label("Zu verarbeitende DTA-Dateien:", 7, 7, 150, 12);
    ui_.fileList = new QTreeWidget(this);
    units.Place(ui_.fileList, 7, 24, 322, 99);
    ui_.fileList->setRootIsDecorated(false);
    ui_.fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_.fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.fileList->setHeaderLabels({"Datei", "Anzahl", "Typ"});
    ui_.fileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ui_.fileList->header()->setStretchLastSection(false);
    // The classic widths were 70 pixels for count and type; the type text needs more in the
    // desktop's font.
    int client = units.X(322) - 2 * ui_.fileList->frameWidth();
    ui_.fileList->setColumnWidth(1, 60);
    ui_.fileList->setColumnWidth(2, 90);
    ui_.fileList->setColumnWidth(0, client - 150);
    ui_.fileList->setTextElideMode(Qt::ElideLeft);

    ui_.add = button("Hinzufügen", 334, 24, 69, 16, &CKestrumDlg::AddFiles);
    ui_.remove = button("Entfernen", 334, 45, 69, 16, &CKestrumDlg::RemoveMarked);
    ui_.show = button("Anzeigen", 334, 65, 69, 16, &CKestrumDlg::ShowMarked);
    // The classic window kept "Info über Orbelin..." in its system menu; here it is a button in
    // the free space of the button column, and the window's context menu.
    ui_.info = button("&Info...", 334, 86, 69, 16, &CKestrumDlg::ShowAbout);
    ui_.info->setToolTip("Info über Orbelin");
    ui_.mandateImport = button("Mandatsimport", 334, 107, 69, 16, &CKestrumDlg::ImportMandateFile);

    label("Anzahl Auftraggeber:", 7, 129, 90, 10);
    ui_.ordererCount = number(100, 129);
    label("Anzahl Banken:", 8, 142, 90, 10);
    ui_.bankCount = number(100, 142);
    label("Anzahl Konten:", 8, 154, 90, 10);
    ui_.accountCount = number(100, 154);
    ui_.orderLabel = label(kCreditLabel, 8, 166, 92, 10);
    ui_.orderTotal = number(100, 166);
    ui_.b2b = box("B2B", 170, 166, 34, 10, FormatBox::B2B);
    ui_.cor1 = box("COR1", 209, 166, 38, 10, FormatBox::Cor1);
    ui_.mandateLabel = label("Anzahl Lastschriftmandate:", 250, 166, 100, 10);
    ui_.mandateCount = number(342, 166);
    ui_.firstLine = new QCheckBox("Mandatsabgleich zusätzlich anhand 1. VWZ-Zeile", this);
    units.Place(ui_.firstLine, 170, 179, 230, 11);

    label("SEPA Format", 7, 195, 50, 10);
    ui_.version24 = box("gem. Anlage 3 Version 2.4", 12, 178, 102, 10, FormatBox::Version24);
    ui_.version24->hide();
    ui_.version24->setEnabled(false);
    // The version boxes in two columns, so that the long names fit any desktop font.
    ui_.version25 = box("gem. Anlage 3 Version 2.5/2.6", 58, 195, 122, 10, FormatBox::Version25);
    ui_.version27 = box("gem. Anlage 3 Version 2.7/2.8/2.9", 185, 195, 140, 10, FormatBox::Version27);
    ui_.version3x = box("gem. Anlage 3 Version 3.x", 58, 195 + kRow, 122, 10, FormatBox::Version3x);
    ui_.version37 = box("gem. Anlage 3 Version 3.7 ff.", 185, 195 + kRow, 140, 10, FormatBox::Version37);
    ui_.finTs = radio("FinTS versendbar", 58, 209 + kRow, 122, 10);
    ui_.container = radio("Container", 185, 209 + kRow, 100, 10);
    ui_.standard = radio("Standard gem. EPC/ISO", 295, 209 + kRow, 108, 10);
    ui_.batchBooking = box("\"Batch Booking\" angeben", 58, 223 + kRow, 122, 10, FormatBox::BatchBooking);
    // "Sammelauftrag" itself changes nothing else.
    ui_.collective = new QCheckBox("Sammelauftrag", this);
    units.Place(ui_.collective, 185, 223 + kRow, 90, 10);
    ui_.ibanOnly = new QCheckBox("BIC weglassen (nur IBAN)", this);
    ui_.ibanOnly->setObjectName("ibanOnly");
    ui_.ibanOnly->setToolTip("Ab Version 3.0 wird der BIC des Empfängers bzw. Zahlungspflichtigen nicht geschrieben; "
                             "innerhalb des EWR genügt die IBAN.");
    units.Place(ui_.ibanOnly, 295, 223 + kRow, 108, 10);

    label("Pfad für SEPA Datei(en):", 7, 239 + kRow, 86, 11);
    ui_.outputFolder = new QLineEdit(this);
    units.Place(ui_.outputFolder, 93, 238 + kRow, 237, 13);
    ui_.browse = button("...", 336, 238 + kRow, 19, 13, &CKestrumDlg::ChooseOutputFolder);

    ui_.convert = button("Datei(en) erzeugen", 7, 259 + kRow, 69, 16, &CKestrumDlg::RunConversionNow);
    ui_.convert->setDefault(true);
    ui_.convert->setAutoDefault(true);
    ui_.bic = button("BIC", 113, 259 + kRow, 69, 16, [this] {
        if (showBicDialog)
            showBicDialog(*this);
        else
            TellMissingDialog("BIC-Erfassung");
    });
    ui_.iban = button("IBAN", 219, 259 + kRow, 69, 16, [this] {
        if (showIbanDialog)
            showIbanDialog(*this);
        else
            TellMissingDialog("IBAN Erfassung");
    });
    ui_.quit = button("Beenden", 334, 259 + kRow, 69, 16, &CKestrumDlg::Quit);
}

void CKestrumDlg::TellMissingDialog(const QString& what)
{
    prompter_.Message(this, "Der Dialog \"" + what + "\" ist in dieser Version der Anwendung noch nicht enthalten.",
                      Buttons::Ok);
}

void CKestrumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Queued, so that the window is on the screen before the update check and the disclaimer.
    QTimer::singleShot(0, this, [this] {
        if (afterShown_)
            afterShown_();
    });
}

void CKestrumDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenManual();
        return;
    }
    // Esc closes dialogs; the main window with its file list stays.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKestrumDlg::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !ConfirmQuit()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool CKestrumDlg::ConfirmQuit()
{
    const std::size_t count = files_.entries.size();
    if (count == 0)
        return true;
    const QString files = count == 1 ? QString("eine Datei") : QString::number(count) + " Dateien";
    return prompter_.Message(this, "Die Dateiliste enthält " + files + ". Orbelin trotzdem beenden?",
                             Buttons::YesNo) == Answer::Yes;
}

void CKestrumDlg::Quit()
{
    // close() asks through closeEvent and then rejects the window.
    close();
}

void CKestrumDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction("&Info über Orbelin...", this, &CKestrumDlg::ShowAbout);
    menu.exec(event->globalPos());
}

void CKestrumDlg::ReadBoxes()
{
    boxes_.version24 = ui_.version24->isChecked();
    boxes_.version25 = ui_.version25->isChecked();
    boxes_.version27 = ui_.version27->isChecked();
    boxes_.version3x = ui_.version3x->isChecked();
    boxes_.version37 = ui_.version37->isChecked();
    boxes_.batchBooking = ui_.batchBooking->isChecked();
    boxes_.collective = ui_.collective->isChecked();
    boxes_.b2b = ui_.b2b->isChecked();
    boxes_.cor1 = ui_.cor1->isChecked();
}

void CKestrumDlg::WriteBoxes()
{
    ui_.version24->setChecked(boxes_.version24);
    ui_.version25->setChecked(boxes_.version25);
    ui_.version27->setChecked(boxes_.version27);
    ui_.version3x->setChecked(boxes_.version3x);
    ui_.version37->setChecked(boxes_.version37);
    ui_.batchBooking->setChecked(boxes_.batchBooking);
    ui_.batchBooking->setEnabled(boxes_.batchBookingEnabled);
    ui_.collective->setChecked(boxes_.collective);
    ui_.collective->setEnabled(boxes_.collectiveEnabled);
    ui_.b2b->setChecked(boxes_.b2b);
    ui_.cor1->setChecked(boxes_.cor1);
}

void CKestrumDlg::BoxClicked(FormatBox box)
{
    ReadBoxes();
    boxes_.Clicked(box);
    WriteBoxes();
}

int CKestrumDlg::MarkedIndex() const
{
    QTreeWidgetItem* current = ui_.fileList->currentItem();
    if (current == nullptr || !current->isSelected())
        return -1;
    return ui_.fileList->indexOfTopLevelItem(current);
}

void CKestrumDlg::RefreshList()
{
    ui_.fileList->clear();
    for (const CFileEntry& entry : files_.entries) {
        auto* item = new QTreeWidgetItem({ToQt(entry.path), QString::number(entry.count), ToQt(entry.typeText)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, ToQt(entry.path));
        ui_.fileList->addTopLevelItem(item);
    }
    ShowCounters();
    ShowDirection();
}

void CKestrumDlg::ShowCounters()
{
    ui_.ordererCount->setText(QString::number(files_.ordererCount));
    ui_.bankCount->setText(QString::number(files_.bankCount));
    ui_.accountCount->setText(QString::number(files_.accountCount));
    ui_.orderTotal->setText(QString::number(files_.orderTotal));
    ui_.mandateCount->setText(QString::number(mandates_.size()));
}

void CKestrumDlg::ShowDirection()
{
    bool debits = files_.listDirection == ListDirection::DirectDebits;
    ui_.orderLabel->setText(debits ? kDebitLabel : kCreditLabel);
    for (QWidget* option : {static_cast<QWidget*>(ui_.b2b), static_cast<QWidget*>(ui_.cor1),
                            static_cast<QWidget*>(ui_.firstLine)}) {
        option->setEnabled(debits);
        option->setVisible(debits);
    }
}

void CKestrumDlg::AddFiles()
{
    QStringList chosen = prompter_.OpenFiles(this, "Öffnen", QString());
    std::vector<std::string> paths;
    for (const QString& path : chosen)
        paths.push_back(PathFromQt(path));
    if (!paths.empty())
        files_.AddFiles(paths, interaction_);
    RefreshList();
}

void CKestrumDlg::RemoveMarked()
{
    int index = MarkedIndex();
    if (index < 0)
        return;
    files_.Remove(static_cast<std::size_t>(index));
    RefreshList();
}

void CKestrumDlg::ShowMarked()
{
    int index = MarkedIndex();
    if (index < 0)
        return;
    if (showFileInfo)
        showFileInfo(*this, files_.entries[static_cast<std::size_t>(index)]);
    else
        TellMissingDialog("DTA-Datei-Informationen");
}

void CKestrumDlg::ImportMandateFile()
{
    QString path = prompter_.OpenFile(this, "Mandatsdatei öffnen", ToQt(mandateFile_));
    if (path.isEmpty())
        return;
    std::string message;
    SettingsToStore imported;
    const int result = ImportMandates(mandates_, PathFromQt(path), message, interaction_, imported);
    StoreSettings(imported, SettingsFilePath());
    if (result == 0 && !message.empty())
        prompter_.Message(this, ToQt(message), Buttons::Ok);
    mandateFile_ = PathFromQt(path);
    ShowCounters();
}

std::string CKestrumDlg::BrowseForFolder(const std::string& preset)
{
    std::string start = preset;
    if (start.size() > 1 && start.back() == '/')
        start.pop_back();
    return PathFromQt(prompter_.ChooseFolder(this, "Bitte wählen Sie einen Ordner", ToQt(start)));
}

void CKestrumDlg::ChooseOutputFolder()
{
    std::string folder = BrowseForFolder(PathFromQt(ui_.outputFolder->text()));
    if (!folder.empty())
        ui_.outputFolder->setText(ToQt(folder));
}

void CKestrumDlg::RunConversionNow()
{
    ReadBoxes();
    ConversionSettings options;
    options.outputFolder = PathFromQt(ui_.outputFolder->text());
    options.settingsFilePath = SettingsFilePath();
    options.format.version = boxes_.Version();
    options.format.delivery = ui_.finTs->isChecked()       ? DeliveryForm::FinTs
                              : ui_.container->isChecked() ? DeliveryForm::Container
                                                           : DeliveryForm::Standard;
    options.batchBooking = boxes_.Booking();
    options.debitInstrument = boxes_.DebitInstrument();
    options.useFirstRemittanceLine = ui_.firstLine->isChecked();
    options.ibanOnly = ui_.ibanOnly->isChecked();
    options.hashWithoutCr = StoredHashWithoutCr();
    options.clock = clock_;
    options.browseForFolder = [this] { return BrowseForFolder({}); };
    const int paymentsToWrite = static_cast<int>(files_.orderTotal);
    int paymentsSkipped = 0;
    for (const CFileEntry& entry : files_.entries)
        paymentsSkipped += entry.leftOut;
    interaction_.TakeShown();
    lastRun_ = RunConversion(files_, mandates_, options, interaction_);
    lastRun_.toStore.ibanOnly = options.ibanOnly;
    StoreSettings(lastRun_.toStore, options.settingsFilePath);
    ShowRunWarnings(paymentsToWrite, paymentsSkipped);
    if (lastRun_.toStore.outputFolder)
        ui_.outputFolder->setText(ToQt(*lastRun_.toStore.outputFolder));
    OfferToClearList(lastRun_, files_, interaction_);
    files_.RecountFiles();
    RefreshList();
}

void CKestrumDlg::ShowRunWarnings(int paymentsToWrite, int paymentsSkipped)
{
    // The notes shown during the run first, then what the command line says after it.
    lastWarnings_.clear();
    for (const std::string& text : interaction_.TakeShown())
        lastWarnings_.push_back(ToQt(text));
    if (lastRun_.end != ConversionResult::End::Checks)
        for (const std::string& text :
             RunWarnings(lastRun_, paymentsToWrite, paymentsSkipped, clock_ ? clock_() : DateTime::Now()))
            lastWarnings_.push_back(ToQt(text));
    if (lastWarnings_.isEmpty())
        return;
    CRunWarningsDlg list(lastWarnings_, this);
    prompter_.Exec(list);
}

void CKestrumDlg::ShowAbout()
{
    CAboutDlg about(this, &prompter_, clock_());
    prompter_.Exec(about);
}

void CKestrumDlg::OpenManual()
{
    OpenProgramManual(prompter_, this);
}
