#include "app/CKestrumDlg.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "app/AboutBox.h"
#include "app/CRunWarningsDlg.h"
#include "app/DataDialogs.h"
#include "app/Manual.h"
#include "app/RecentPaths.h"
#include "bank/dialogs/CBankDataImportDlg.h"
#include "conversion/ForeignRun.h"
#include "conversion/RunSettings.h"
#include "conversion/RunWarnings.h"
#include "dta/CDtausPhy.h"
#include "dta/FormatAmount.h"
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

// The window's place and size in the application profile (QWidget::saveGeometry, Base64).
const char kWindowSection[] = "WINDOW";
const char kGeometryKey[] = "GEOMETRY";
// How many input files and output folders Datei ▸ Zuletzt verwendet keeps.
constexpr std::size_t kRecentFiles = 10;
constexpr std::size_t kRecentFolders = 5;

}  // namespace

CKestrumDlg::CKestrumDlg(IPrompter& prompter, std::function<DateTime()> clock, QWidget* parent)
    : QDialog(parent), prompter_(prompter), clock_(std::move(clock)), interaction_(this, prompter)
{
    InitOrbelinResources();
    CAppProfile& profile = ApplicationProfile();
    mandateFile_ = profile.GetMandateFile();
    BuildControls();
    setAcceptDrops(true);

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
    RestoreWindowGeometry();
    interaction_.SetClock(clock_);
    RegisterDataDialogs(*this);
}

CKestrumDlg::~CKestrumDlg() = default;

void CKestrumDlg::BuildControls()
{
    setWindowTitle("Orbelin");
    setWindowIcon(QIcon(":/orbelin.svg"));
    setSizeGripEnabled(true);
    // The classic window's arrangement in layouts: the list with its buttons on the right, the
    // counters and debit options, the format boxes in two columns, the output folder, the row of
    // buttons at the bottom. Sizes follow the font; the list takes what the window grows by.
    DialogUnits units(font());

    auto button = [&](const QString& text, auto handler) {
        auto* widget = new QPushButton(text, this);
        widget->setAutoDefault(false);
        connect(widget, &QPushButton::clicked, this, handler);
        return widget;
    };
    auto box = [&](const QString& text, FormatBox clicked) {
        auto* widget = new QCheckBox(text, this);
        connect(widget, &QCheckBox::clicked, this, [this, clicked] { BoxClicked(clicked); });
        return widget;
    };
    auto number = [&] {
        auto* widget = new QLabel("0", this);
        widget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        widget->setMinimumWidth(units.X(30));
        return widget;
    };

    auto* root = new QVBoxLayout(this);

    root->addWidget(new QLabel("Zu verarbeitende DTA-Dateien:", this));
    auto* listRow = new QHBoxLayout;
    root->addLayout(listRow, 1);
    ui_.fileList = new QTreeWidget(this);
    ui_.fileList->setRootIsDecorated(false);
    ui_.fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_.fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.fileList->setHeaderLabels({"Datei", "Anzahl", "Typ"});
    ui_.fileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ui_.fileList->setTextElideMode(Qt::ElideLeft);
    ui_.fileList->setMinimumSize(units.X(240), units.Y(70));
    // The path takes the width; count and type as wide as their texts.
    QHeaderView* header = ui_.fileList->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    listRow->addWidget(ui_.fileList, 1);

    auto* listButtons = new QVBoxLayout;
    listRow->addLayout(listButtons);
    ui_.add = button("Hinzufügen", &CKestrumDlg::AddFiles);
    ui_.remove = button("Entfernen", &CKestrumDlg::RemoveMarked);
    ui_.show = button("Anzeigen", &CKestrumDlg::ShowMarked);
    // The classic window kept "Info über Orbelin..." in its system menu; here it is a button in
    // the free space of the button column, the window's context menu and the Hilfe menu.
    ui_.info = button("&Info...", &CKestrumDlg::ShowAbout);
    ui_.info->setToolTip("Info über Orbelin");
    ui_.mandateImport = button("Mandatsimport", &CKestrumDlg::ImportMandateFile);
    for (QPushButton* widget : {ui_.add, ui_.remove, ui_.show, ui_.info, ui_.mandateImport})
        listButtons->addWidget(widget);
    listButtons->addStretch(1);

    // The counters on the left; the debit options and the mandate count beside the last one.
    auto* counters = new QGridLayout;
    root->addLayout(counters);
    auto counter = [&](int row, const QString& text) {
        auto* label = new QLabel(text, this);
        counters->addWidget(label, row, 0);
        QLabel* value = number();
        counters->addWidget(value, row, 1);
        return std::pair{label, value};
    };
    ui_.ordererCount = counter(0, "Anzahl Auftraggeber:").second;
    ui_.bankCount = counter(1, "Anzahl Banken:").second;
    ui_.accountCount = counter(2, "Anzahl Konten:").second;
    std::tie(ui_.orderLabel, ui_.orderTotal) = counter(3, kCreditLabel);
    // The label takes the width of the longer of its two texts, so that it does not jump.
    ui_.orderLabel->setMinimumWidth(std::max(ui_.orderLabel->fontMetrics().horizontalAdvance(kCreditLabel),
                                             ui_.orderLabel->fontMetrics().horizontalAdvance(kDebitLabel)));
    counters->setColumnMinimumWidth(2, units.X(12));
    auto* debitRow = new QHBoxLayout;
    ui_.b2b = box("B2B", FormatBox::B2B);
    ui_.cor1 = box("COR1", FormatBox::Cor1);
    ui_.mandateLabel = new QLabel("Anzahl Lastschriftmandate:", this);
    ui_.mandateCount = number();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui_.b2b, ui_.cor1, ui_.mandateLabel, ui_.mandateCount})
        debitRow->addWidget(widget);
    debitRow->addStretch(1);
    counters->addLayout(debitRow, 3, 3);
    ui_.firstLine = new QCheckBox("Mandatsabgleich zusätzlich anhand 1. VWZ-Zeile", this);
    counters->addWidget(ui_.firstLine, 4, 3);
    counters->setColumnStretch(3, 1);

    // The format: versions in two columns, then delivery form, then the booking options.
    auto* format = new QGridLayout;
    root->addLayout(format);
    format->addWidget(new QLabel("SEPA Format", this), 0, 0);
    ui_.version24 = box("gem. Anlage 3 Version 2.4", FormatBox::Version24);
    ui_.version24->hide();
    ui_.version24->setEnabled(false);
    ui_.version25 = box("gem. Anlage 3 Version 2.5/2.6", FormatBox::Version25);
    ui_.version27 = box("gem. Anlage 3 Version 2.7/2.8/2.9", FormatBox::Version27);
    ui_.version3x = box("gem. Anlage 3 Version 3.x", FormatBox::Version3x);
    ui_.version37 = box("gem. Anlage 3 Version 3.7 ff.", FormatBox::Version37);
    ui_.finTs = new QRadioButton("FinTS versendbar", this);
    ui_.container = new QRadioButton("Container", this);
    ui_.standard = new QRadioButton("Standard gem. EPC/ISO", this);
    ui_.batchBooking = box("\"Batch Booking\" angeben", FormatBox::BatchBooking);
    // "Sammelauftrag" itself changes nothing else.
    ui_.collective = new QCheckBox("Sammelauftrag", this);
    ui_.ibanOnly = new QCheckBox("BIC weglassen (nur IBAN)", this);
    ui_.ibanOnly->setObjectName("ibanOnly");
    ui_.ibanOnly->setToolTip("Ab Version 3.0 wird der BIC des Empfängers bzw. Zahlungspflichtigen nicht geschrieben; "
                             "innerhalb des EWR genügt die IBAN.");
    QWidget* const grid[4][3] = {{ui_.version25, ui_.version27, nullptr},
                                 {ui_.version3x, ui_.version37, nullptr},
                                 {ui_.finTs, ui_.container, ui_.standard},
                                 {ui_.batchBooking, ui_.collective, ui_.ibanOnly}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (grid[row][column] != nullptr)
                format->addWidget(grid[row][column], row, column + 1);
    format->setColumnStretch(4, 1);

    auto* outputRow = new QHBoxLayout;
    root->addLayout(outputRow);
    outputRow->addWidget(new QLabel("Pfad für SEPA Datei(en):", this));
    ui_.outputFolder = new QLineEdit(this);
    outputRow->addWidget(ui_.outputFolder, 1);
    ui_.browse = button("...", &CKestrumDlg::ChooseOutputFolder);
    ui_.browse->setMaximumWidth(ui_.browse->fontMetrics().horizontalAdvance("...") + units.X(12));
    outputRow->addWidget(ui_.browse);

    // What the last run wrote; hidden until a run has written files.
    auto* resultHeader = new QHBoxLayout;
    root->addLayout(resultHeader);
    ui_.resultLabel = new QLabel("Erzeugte Dateien des letzten Laufs:", this);
    resultHeader->addWidget(ui_.resultLabel);
    resultHeader->addStretch(1);
    ui_.openFolder = button("Ordner öffnen", &CKestrumDlg::OpenOutputFolder);
    ui_.openFolder->setToolTip("Den Ausgabeordner im Dateimanager öffnen");
    resultHeader->addWidget(ui_.openFolder);
    ui_.resultList = new QTableWidget(0, 4, this);
    ui_.resultList->setObjectName("resultList");
    ui_.resultList->setHorizontalHeaderLabels({"Datei", "Zahlungen", "Summe", "Auftragsart"});
    ui_.resultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_.resultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_.resultList->verticalHeader()->hide();
    QHeaderView* resultColumns = ui_.resultList->horizontalHeader();
    resultColumns->setSectionResizeMode(QHeaderView::ResizeToContents);
    resultColumns->setSectionResizeMode(0, QHeaderView::Stretch);
    // Room for three files (a SEPA file, a foreign-payment file and one more) without scrolling.
    ui_.resultList->setMinimumHeight(resultColumns->sizeHint().height() +
                                     3 * ui_.resultList->verticalHeader()->defaultSectionSize() +
                                     2 * ui_.resultList->frameWidth() + units.Y(2));
    root->addWidget(ui_.resultList, 1);
    for (QWidget* widget : std::initializer_list<QWidget*>{ui_.resultLabel, ui_.openFolder, ui_.resultList})
        widget->hide();

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    ui_.convert = button("Datei(en) erzeugen", &CKestrumDlg::RunConversionNow);
    ui_.convert->setDefault(true);
    ui_.convert->setAutoDefault(true);
    ui_.bic = button("BIC", &CKestrumDlg::ShowBicDialog);
    ui_.iban = button("IBAN", &CKestrumDlg::ShowIbanDialog);
    ui_.quit = button("Beenden", &CKestrumDlg::Quit);
    for (QPushButton* widget : {ui_.convert, ui_.bic, ui_.iban, ui_.quit}) {
        widget->setMinimumWidth(units.X(69));
        buttons->addWidget(widget);
        if (widget != ui_.quit)
            buttons->addStretch(1);
    }

    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    BuildMenus(bar);
}

void CKestrumDlg::BuildMenus(QMenuBar* bar)
{
    menus_.bar = bar;
    auto entry = [this](QMenu* menu, const QString& text, auto handler, const QKeySequence& keys = {}) {
        QAction* action = menu->addAction(text, this, handler);
        action->setShortcut(keys);
        return action;
    };

    menus_.file = bar->addMenu("&Datei");
    menus_.add = entry(menus_.file, "&Hinzufügen…", &CKestrumDlg::AddFiles, QKeySequence(Qt::CTRL | Qt::Key_O));
    menus_.remove = entry(menus_.file, "&Entfernen", &CKestrumDlg::RemoveMarked, QKeySequence(Qt::Key_Delete));
    menus_.show = entry(menus_.file, "&Anzeigen…", &CKestrumDlg::ShowMarked);
    menus_.file->addSeparator();
    menus_.convert = entry(menus_.file, "&Umwandeln (Datei(en) erzeugen)", &CKestrumDlg::RunConversionNow,
                           QKeySequence(Qt::CTRL | Qt::Key_R));
    menus_.recent = menus_.file->addMenu("&Zuletzt verwendet");
    connect(menus_.recent, &QMenu::aboutToShow, this, &CKestrumDlg::FillRecentMenu);
    FillRecentMenu();
    menus_.openOutputFolder = entry(menus_.file, "Ausgabeordner &öffnen", &CKestrumDlg::OpenOutputFolder);
    menus_.file->addSeparator();
    menus_.quit = entry(menus_.file, "&Beenden", &CKestrumDlg::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    menus_.edit = bar->addMenu("&Bearbeiten");
    menus_.mandateImport = entry(menus_.edit, "&Mandatsimport…", &CKestrumDlg::ImportMandateFile);
    menus_.creditorIds = entry(menus_.edit, "&Gläubiger-ID…", &CKestrumDlg::EditCreditorIds);
    menus_.chooseOutputFolder = entry(menus_.edit, "Ausgabeordner &wählen…", &CKestrumDlg::ChooseOutputFolder);
    menus_.edit->addSeparator();
    // The place of the settings for foreign payments: the entry shows once their dialog is
    // registered in showForeignPaymentSettings.
    menus_.foreignPaymentSettings =
        entry(menus_.edit, "Einstellungen für &Auslandszahlungen…", &CKestrumDlg::ShowForeignPaymentSettings);
    menus_.foreignPaymentSettings->setObjectName("foreignPaymentSettings");
    menus_.foreignPaymentSettings->setVisible(false);
    connect(menus_.edit, &QMenu::aboutToShow, this,
            [this] { menus_.foreignPaymentSettings->setVisible(bool(showForeignPaymentSettings)); });

    menus_.bankData = bar->addMenu("Ban&kdaten");
    menus_.loadBankData = entry(menus_.bankData, "Bankdaten &laden…", &CKestrumDlg::LoadBankData);
    menus_.bankData->addSeparator();
    menus_.bic = entry(menus_.bankData, "&BIC-Erfassung…", &CKestrumDlg::ShowBicDialog);
    menus_.iban = entry(menus_.bankData, "&IBAN-Erfassung…", &CKestrumDlg::ShowIbanDialog);

    menus_.help = bar->addMenu("&Hilfe");
    menus_.manual = entry(menus_.help, "&Handbuch", &CKestrumDlg::OpenManual, QKeySequence(Qt::Key_F1));
    menus_.about = entry(menus_.help, "&Über Orbelin", &CKestrumDlg::ShowAbout);
}

void CKestrumDlg::ShowBicDialog()
{
    if (showBicDialog)
        showBicDialog(*this);
    else
        TellMissingDialog("BIC-Erfassung");
}

void CKestrumDlg::ShowIbanDialog()
{
    if (showIbanDialog)
        showIbanDialog(*this);
    else
        TellMissingDialog("IBAN Erfassung");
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

void CKestrumDlg::hideEvent(QHideEvent* event)
{
    // Closed, rejected or hidden by the program: the place and size are kept for the next start.
    // A minimised window (a hide of the window system's own) keeps the last normal ones.
    if (!event->spontaneous())
        SaveWindowGeometry();
    QDialog::hideEvent(event);
}

void CKestrumDlg::SaveWindowGeometry()
{
    ApplicationProfile().WriteProfileString(kWindowSection, kGeometryKey, saveGeometry().toBase64().toStdString());
}

void CKestrumDlg::RestoreWindowGeometry()
{
    const std::string stored = ApplicationProfile().GetProfileString(kWindowSection, kGeometryKey);
    if (stored.empty() || !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored))))
        resize(sizeHint());
}

void CKestrumDlg::keyPressEvent(QKeyEvent* event)
{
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
    AddPaths(prompter_.OpenFiles(this, "Öffnen", QString()));
}

void CKestrumDlg::AddPaths(const QStringList& paths)
{
    std::vector<std::string> files;
    QStringList notFiles;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile())
            files.push_back(PathFromQt(info.absoluteFilePath()));
        else
            notFiles.push_back(QDir::toNativeSeparators(path) + (info.isDir() ? " (ein Ordner)" : " (nicht gefunden)"));
    }
    if (!notFiles.isEmpty())
        prompter_.Message(this,
                          "Nur Dateien können hinzugefügt werden; nicht hinzugefügt wurde:\n" + notFiles.join("\n"),
                          Buttons::Ok);
    if (!files.empty()) {
        const std::size_t before = files_.entries.size();
        // Only the version that has the foreign-payment document keeps what a DTAZV file holds
        // beyond its SEPA payments; older ones leave it out with a message as they always did.
        ReadBoxes();
        files_.keepForeignPayments = boxes_.Version() == FormatVersion::Version37;
        files_.AddFiles(files, interaction_);
        // What the list took is remembered among the recent files, the last one first.
        CRecentPaths recent = RecentFiles();
        for (std::size_t i = before; i < files_.entries.size(); ++i)
            recent.Use(files_.entries[i].path);
    }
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
    const bool writeForeign = files_.keepForeignPayments && options.format.version == FormatVersion::Version37;
    // The payees without a town are asked for in one list before anything is written; a
    // cancelled list leaves their payments refused.
    if (writeForeign)
        AskMissingTowns(files_.foreignFiles, interaction_);
    const bool onlyForeign = files_.entries.empty() && ForeignPaymentCount() > 0;
    if (onlyForeign && writeForeign) {
        lastRun_ = ConversionResult();
        lastRun_.end = ConversionResult::End::Written;   // no SEPA file to wait for
        lastRun_.offerClearList = true;
    } else {
        lastRun_ = RunConversion(files_, mandates_, options, interaction_);
    }
    lastRun_.toStore.ibanOnly = options.ibanOnly;
    StoreSettings(lastRun_.toStore, options.settingsFilePath);
    std::vector<std::string> foreignNotes;
    if (writeForeign && lastRun_.end != ConversionResult::End::Checks)
        foreignNotes = WriteForeignFiles(options);
    else if (!writeForeign && ForeignPaymentCount() > 0)
        foreignNotes.push_back("Auslandszahlungen (EBICS-Auftragsart AXZ) gibt es erst ab Version 3.7; " +
                               std::to_string(ForeignPaymentCount()) +
                               " Zahlung(en) der DTAZV-Dateien wurden nicht geschrieben.");
    ShowRunWarnings(paymentsToWrite, paymentsSkipped, foreignNotes);
    if (lastRun_.toStore.outputFolder)
        ui_.outputFolder->setText(ToQt(*lastRun_.toStore.outputFolder));
    ShowWrittenFiles();
    // The closing question names the files and, per order type, their payments and sums.
    ConversionResult closing = lastRun_;
    if (!lastRun_.written.empty())
        closing.report += "\n\n" + WrittenFilesSummary(lastRun_.written);
    OfferToClearList(closing, files_, interaction_);
    files_.RecountFiles();
    RefreshList();
}

void CKestrumDlg::ShowWrittenFiles()
{
    const std::vector<WrittenFile>& written = lastRun_.written;
    ui_.resultList->setRowCount(static_cast<int>(written.size()));
    for (int row = 0; row < static_cast<int>(written.size()); ++row) {
        const WrittenFile& file = written[static_cast<std::size_t>(row)];
        QStringList sums;
        for (const auto& [currency, amount] : file.sums)
            sums.push_back(ToQt(FormatAmount(amount) + " " + currency));
        auto* name = new QTableWidgetItem(QFileInfo(ToQt(file.path)).fileName());
        name->setToolTip(ToQt(file.path));
        auto* payments = new QTableWidgetItem(QString::number(file.payments));
        auto* sum = new QTableWidgetItem(sums.join("; "));
        payments->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui_.resultList->setItem(row, 0, name);
        ui_.resultList->setItem(row, 1, payments);
        ui_.resultList->setItem(row, 2, sum);
        ui_.resultList->setItem(row, 3, new QTableWidgetItem(ToQt(file.orderType)));
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{ui_.resultLabel, ui_.openFolder, ui_.resultList})
        widget->setVisible(!written.empty());
    if (!written.empty())
        RecentFolders().Use(std::filesystem::path(written.front().path).parent_path().string());
}

void CKestrumDlg::OpenOutputFolder()
{
    const QString folder = ui_.outputFolder->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        prompter_.Message(this,
                          folder.isEmpty() ? QString("Es ist kein Ausgabeordner angegeben.")
                                           : "Der Ausgabeordner " + folder + " existiert nicht.",
                          Buttons::Ok);
        return;
    }
    if (!prompter_.OpenUrl(QUrl::fromLocalFile(folder).toString()))
        prompter_.Message(this, "Der Ordner " + folder + " kann nicht geöffnet werden.", Buttons::Ok);
}

CRecentPaths CKestrumDlg::RecentFiles()
{
    return CRecentPaths(ApplicationProfile(), "FILE", kRecentFiles);
}

CRecentPaths CKestrumDlg::RecentFolders()
{
    return CRecentPaths(ApplicationProfile(), "FOLDER", kRecentFolders);
}

void CKestrumDlg::FillRecentMenu()
{
    QMenu* menu = menus_.recent;
    menu->clear();
    bool missing = false;
    // Entries that are gone stay, greyed and marked, until the user removes them.
    auto add = [&](const std::string& path, bool folder, auto take) {
        const bool there = RecentPathExists(path, folder);
        missing = missing || !there;
        const QString text = QDir::toNativeSeparators(ToQt(path));
        QAction* action = menu->addAction(there ? text : text + " (nicht mehr vorhanden)");
        action->setEnabled(there);
        action->setData(ToQt(path));
        connect(action, &QAction::triggered, this, [this, take, text] { (this->*take)(text); });
    };
    const std::vector<std::string> files = RecentFiles().Entries();
    const std::vector<std::string> folders = RecentFolders().Entries();
    menu->addSection("Dateien");
    for (const std::string& path : files)
        add(path, false, &CKestrumDlg::AddRecentFile);
    if (files.empty())
        menu->addAction("(keine)")->setEnabled(false);
    menu->addSection("Ausgabeordner");
    for (const std::string& path : folders)
        add(path, true, &CKestrumDlg::UseRecentFolder);
    if (folders.empty())
        menu->addAction("(keine)")->setEnabled(false);
    if (missing) {
        menu->addSeparator();
        menu->addAction("Nicht mehr vorhandene Einträge entfernen", this, [this] {
            const std::size_t dropped = RecentFiles().DropMissing() + RecentFolders().DropMissing();
            prompter_.Message(this,
                              dropped == 1 ? QString("Ein nicht mehr vorhandener Eintrag wurde aus der Liste entfernt.")
                                           : QString::number(dropped) +
                                                 " nicht mehr vorhandene Einträge wurden aus der Liste entfernt.",
                              Buttons::Ok);
            FillRecentMenu();
        });
    }
}

void CKestrumDlg::AddRecentFile(const QString& path)
{
    AddPaths({path});
}

void CKestrumDlg::UseRecentFolder(const QString& folder)
{
    ui_.outputFolder->setText(folder);
}

void CKestrumDlg::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void CKestrumDlg::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    AddPaths(paths);
}

void CKestrumDlg::LoadBankData()
{
    RunBankDataImport(prompter_, this, clock_());
}

void CKestrumDlg::EditCreditorIds()
{
    // The ordering parties of the listed direct debits, each once, in list order.
    std::vector<std::string> parties;
    const bool debits = files_.listDirection == ListDirection::DirectDebits;
    for (const CFileEntry& entry : files_.entries)
        if (const CDtausPhy* dtaus = entry.Dtaus(); dtaus != nullptr && debits)
            for (const auto& logical : dtaus->logicalFiles)
                if (std::none_of(parties.begin(), parties.end(), [&](const std::string& known) {
                        return CreditorIdKey(known) == CreditorIdKey(logical->senderName);
                    }))
                    parties.push_back(logical->senderName);
    if (parties.empty()) {
        prompter_.Message(this,
                          "Die Gläubiger-ID gehört zu den Auftraggebern von Lastschriften. Bitte zuerst eine "
                          "DTAUS-Datei mit Lastschriften hinzufügen.",
                          Buttons::Ok);
        return;
    }
    const std::string settingsPath = SettingsFilePath();
    SettingsToStore confirmed;
    for (const std::string& party : parties) {
        std::optional<std::string> creditorId =
            interaction_.AskCreditorId(party, ReadStoredCreditorId(settingsPath, CreditorIdKey(party)));
        if (!creditorId)
            break;
        confirmed.creditorIds.emplace_back(CreditorIdKey(party), *creditorId);
    }
    StoreSettings(confirmed, settingsPath);
}

void CKestrumDlg::ShowForeignPaymentSettings()
{
    if (showForeignPaymentSettings)
        showForeignPaymentSettings(*this);
    else
        TellMissingDialog("Einstellungen für Auslandszahlungen");
}

int CKestrumDlg::ForeignPaymentCount() const
{
    int count = 0;
    for (const CForeignFile& file : files_.foreignFiles)
        count += file.Count(PaymentDestination::Axz) + file.Count(PaymentDestination::Refused);
    return count;
}

std::vector<std::string> CKestrumDlg::WriteForeignFiles(const ConversionSettings& options)
{
    const ForeignRunResult foreign =
        WriteForeignPayments(files_, options, StoredAxzOptions(), lastRun_.end == ConversionResult::End::Written,
                             clock_ ? clock_() : DateTime::Now(), &interaction_);
    for (const WrittenFile& file : foreign.written) {
        lastRun_.written.push_back(file);
        lastRun_.filesWritten.push_back(file.path);
    }
    // The closing question names these files after the SEPA files; a run of foreign payments
    // only has no SEPA report before them.
    std::string list;
    for (const WrittenFile& file : foreign.written)
        list += "\n" + file.path;
    if (!list.empty())
        lastRun_.report += (lastRun_.report.empty() ? "" : "\n\n") +
                           std::string("Folgende Dateien für Auslandszahlungen wurden erzeugt:") + list;
    else if (lastRun_.report.empty())
        lastRun_.report = "Es konnten keine Dateien für Auslandszahlungen erzeugt werden!";
    std::vector<std::string> notes = foreign.warnings;
    notes.insert(notes.end(), foreign.refusals.begin(), foreign.refusals.end());
    notes.insert(notes.end(), foreign.failures.begin(), foreign.failures.end());
    return notes;
}

void CKestrumDlg::ShowRunWarnings(int paymentsToWrite, int paymentsSkipped, const std::vector<std::string>& foreignNotes)
{
    // The notes shown during the run first, then what the command line says after it.
    lastWarnings_.clear();
    for (const std::string& text : interaction_.TakeShown())
        lastWarnings_.push_back(ToQt(text));
    for (const std::string& text : foreignNotes)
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
