/*
 * Runs whole credit-transfer conversions through the shared conversion fixture and checks the SEPA
 * documents written, the dialogs and the file list. Each test builds DTAUS or DTAZV input from
 * recipes and calls Convert with settings from Options and a ScriptedInteraction. The interaction
 * supplies the answers and records what was shown, asked or requested. The test then inspects the
 * ConversionResult, the documents read back by WrittenDocuments and fixture state such as list and
 * listCleared. Tests that loop over cases clear list, call ForgetConversions and write into a
 * fresh TempDir on every pass, so files and state from one case do not reach the next.
 */
#include "ConversionTestSupport.h"

#include <algorithm>
#include <deque>
#include "conversion/RunSettings.h"

namespace {

// Builds a credit-transfer ("GK") logical file from the sample recipe and overrides sender name,
// bank code and account, the three values the grouping tests vary. The order count defaults to 2
// and the seed to 0; both are passed on to SampleDtausLogicalFile unchanged.
DtausLogicalFileRecipe Credit(const std::string& sender, const std::string& bankCode, const std::string& account,
                            int orders = 2, int seed = 0)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", orders, 1, seed);
    spec.senderName = sender;
    spec.bankCode = bankCode;
    spec.account = account;
    return spec;
}

// Expected or measured shape of one run's output, compared field by field.
struct Shape {
    int files;
    int messages;   // over all files
    int blocks;
};

// Counts opening tags over all documents, so a message is a <GrpHdr> and a block is a <PmtInf>.
// For example, two documents holding one header and two blocks each give {2, 2, 4}.
Shape ShapeOf(const std::vector<std::string>& documents)
{
    Shape shape{static_cast<int>(documents.size()), 0, 0};
    for (const auto& text : documents) {
        shape.messages += CountOf(text, "<GrpHdr>");
        shape.blocks += CountOf(text, "<PmtInf>");
    }
    return shape;
}

}  // namespace

// Fixture for credit-transfer runs; it adds nothing to ConversionFixture.
class CreditRun : public ConversionFixture {};

TEST_F(CreditRun, GroupingByDeliveryForm)
{
    struct Case {
        const char* what;
        std::vector<DtausLogicalFileRecipe> logicalFiles;
        // Expected shape for each delivery form, in the order of the expected array built in the
        // loop below.
        Shape fints, container, standard;
    };
    // first and second differ only in seed and reference, so they share party, bank code and
    // account and should land in one block.
    DtausLogicalFileRecipe first = Credit("MUSTER GMBH", "37040044", "532013000");
    first.reference = "REF1";
    DtausLogicalFileRecipe second = Credit("MUSTER GMBH", "37040044", "532013000", 2, 3);
    second.reference = "REF2";
    // For two accounts, FinTS writes one file per account, Container puts two messages in one
    // file, and Standard puts two blocks in one message. Two bank codes give two files in every
    // form.
    const Case kCases[] = {
        {"same party, bank, account and date", {first, second}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {"same party and bank, two accounts",
         {Credit("MUSTER GMBH", "37040044", "532013000"), Credit("MUSTER GMBH", "37040044", "1234567")},
         {2, 2, 2}, {1, 2, 2}, {1, 1, 2}},
        {"two bank codes",
         {Credit("MUSTER GMBH", "37040044", "532013000"), Credit("MUSTER GMBH", "10010010", "2599100003")},
         {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
    };
    for (const auto& c : kCases) {
        // The form index is cast straight to DeliveryForm, so this relies on values 0, 1 and 2
        // being FinTs, Container and Standard in that order.
        const Shape* expected[] = {&c.fints, &c.container, &c.standard};
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(std::string(c.what) + ", delivery form " + std::to_string(form));
            TempDir out;
            // Containers exist up to 3.6 only.
            const DeliveryForm delivery = static_cast<DeliveryForm>(form);
            // Container is only run with Version3x, and every other form with Version37.
            ConversionSettings options = Options(
                delivery, delivery == DeliveryForm::Container ? FormatVersion::Version3x : FormatVersion::Version37);
            options.outputFolder = out.Path().string();
            ScriptedInteraction interaction;
            // Resets the list and the remembered conversions so each case starts as a first run.
            list.Clear();
            ForgetConversions();
            ConversionResult result = Convert({BuildDtausFile(c.logicalFiles)}, options, interaction);
            ASSERT_EQ(result.end, ConversionResult::End::Written);
            std::vector<std::string> documents = WrittenDocuments(result);
            Shape shape = ShapeOf(documents);
            EXPECT_EQ(shape.files, expected[form]->files);
            EXPECT_EQ(shape.messages, expected[form]->messages);
            EXPECT_EQ(shape.blocks, expected[form]->blocks);
            // Two logical files of 2 orders each give 4 transactions in every case, whatever the
            // grouping.
            EXPECT_EQ(result.transactionsWritten, 4);
        }
    }
}

// a and b share the key, so they merge into one block. The merged block's PmtInfId then carries
// neither REF1 nor REF2, while the block for the other account keeps REF3.
TEST_F(CreditRun, BlockReferenceDroppedWhenASecondFileJoins)
{
    DtausLogicalFileRecipe a = Credit("MUSTER GMBH", "37040044", "532013000");
    a.reference = "REF1";
    DtausLogicalFileRecipe b = Credit("MUSTER GMBH", "37040044", "532013000");
    b.reference = "REF2";
    DtausLogicalFileRecipe alone = Credit("MUSTER GMBH", "37040044", "1234567");
    alone.reference = "REF3";
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtausFile({a, b, alone})}, Options(DeliveryForm::Standard), interaction);
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    std::vector<std::string> ids = AllBetween(documents[0], "<PmtInfId>", "</PmtInfId>");
    ASSERT_EQ(ids.size(), 2u);
    // The merged block is expected first; no "REF" text may remain in its id.
    EXPECT_EQ(ids[0].find("REF"), std::string::npos);
    EXPECT_NE(ids[1].find("REF3"), std::string::npos);
}

// Blocks of two parties share one message because the bank code is the same. That message has
// exactly one InitgPty, and it is taken from the first party, PARTEI A.
TEST_F(CreditRun, InitiatingPartyOfTheMessageIsTheGroupingKey)
{
    DtausLogicalFileRecipe a = Credit("PARTEI A", "37040044", "532013000");
    DtausLogicalFileRecipe b = Credit("PARTEI B", "37040044", "1234567");
    ScriptedInteraction interaction;
    // The second physical file repeats b, so three blocks are expected: one for a and two for b.
    ConversionResult result = Convert({BuildDtausFile({a, b}), BuildDtausFile({b})}, Options(DeliveryForm::Standard), interaction);
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(CountOf(documents[0], "<PmtInf>"), 3);
    std::vector<std::string> parties = AllBetween(documents[0], "<InitgPty>", "</InitgPty>");
    ASSERT_EQ(parties.size(), 1u);
    EXPECT_NE(parties[0].find("PARTEI A"), std::string::npos);
}

// Three execution dates are tested. A past date is replaced by today (2025-04-17), a future date
// is kept, and today's own date stays a separate key because the clock is before 04:00. That gives
// the dates 2025-04-17, 2025-05-05 and 2025-04-17.
TEST_F(CreditRun, RequestedDatesPurposeCodesAndRemittance)
{
    now = DateTime(2025, 4, 17, 3, 0, 0);   // before 04:00: today's execution date stays a key of its own
    DtausLogicalFileRecipe past = Credit("MUSTER GMBH", "37040044", "532013000", 1);
    past.executionDate = "01012025";
    DtausLogicalFileRecipe future = Credit("MUSTER GMBH", "37040044", "532013000", 1);
    future.executionDate = "05052025";
    DtausLogicalFileRecipe today = Credit("MUSTER GMBH", "37040044", "532013000", 3);
    today.executionDate = "17042025";
    // Of the three text keys, only two produce a <Purp> element: CBFF first, then SALA. The third
    // produces none.
    today.orders[0].textKey = "54";
    today.orders[1].textKey = "53";
    today.orders[2].textKey = "51";
    today.orders[0].purpose = "ABC";
    // The purpose "ABC" and the extension text "DEF" are joined with one blank into a single
    // <Ustrd>.
    today.orders[0].extensions = {{"02", "DEF"}};
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtausFile({past, future, today})}, Options(DeliveryForm::Standard, FormatVersion::Version3x), interaction);
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(AllBetween(documents[0], "<ReqdExctnDt>", "</ReqdExctnDt>"),
              (std::vector<std::string>{"2025-04-17", "2025-05-05", "2025-04-17"}));
    std::vector<std::string> purposes = AllBetween(documents[0], "<Purp>", "</Purp>");
    ASSERT_EQ(purposes.size(), 2u);
    EXPECT_NE(purposes[0].find("<Cd>CBFF</Cd>"), std::string::npos);
    EXPECT_NE(purposes[1].find("<Cd>SALA</Cd>"), std::string::npos);
    EXPECT_NE(documents[0].find("<Ustrd>ABC DEF</Ustrd>"), std::string::npos);
}

// DTA00001 and DTA00003 already exist, so the two files written for the two bank codes take the
// next free numbers, DTA00002 and DTA00004, skipping the taken one.
TEST_F(CreditRun, ForeignPaymentsAndNextFreeNames)
{
    TempDir taken;
    taken.Write("DTA00001.xml", "x");
    taken.Write("DTA00003.xml", "x");
    DtazvFileRecipe zv = SampleDtazvFile(3);
    // Purpose lines are joined with single blanks, and an empty line in the middle is kept, so
    // "A", "", "C" become "A  C". The trailing empty line adds nothing.
    zv.payments[0].purpose = {"A", "", "C", ""};
    DtazvFileRecipe otherBank = SampleDtazvFile(1);
    otherBank.bankCode = "10010010";
    otherBank.payments[0].account = "2599100003";
    ConversionSettings options = Options(DeliveryForm::Standard);
    options.outputFolder = taken.Path().string();
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtazvFile(zv), BuildDtazvFile(otherBank)}, options, interaction);
    ASSERT_EQ(result.filesWritten, (std::vector<std::string>{taken.File("DTA00002.xml"), taken.File("DTA00004.xml")}));
    std::vector<std::string> documents = WrittenDocuments(result);
    EXPECT_NE(documents[0].find("<Ustrd>A  C</Ustrd>"), std::string::npos);
    // After writing, the one question lists every file written and offers to remove the DTA files
    // from the list. With no scripted answer, the list is neither cleared nor changed.
    ASSERT_EQ(interaction.asked.size(), 1u);
    EXPECT_EQ(interaction.asked[0], "Folgende SEPA-Dateien wurden erfolgreich erzeugt:\n " + taken.File("DTA00002.xml") +
                                        "\n " + taken.File("DTA00004.xml") +
                                        "\n\n\nSollen die derzeit gewählten DTA-Dateien entfernt werden?");
    EXPECT_FALSE(listCleared);
    EXPECT_EQ(list.entries.size(), 2u);
}

// Two accounts in FinTS form give two files, and each must get its own MsgId within the run.
TEST_F(CreditRun, FilesOfOneRunNeverShareMessageIds)
{
    ScriptedInteraction interaction;
    // Yes answers the remove question at the end, so the list is cleared and its direction returns
    // to Empty.
    interaction.answers = {Answer::Yes};
    ConversionResult result =
        Convert({BuildDtausFile({Credit("MUSTER GMBH", "37040044", "532013000"), Credit("MUSTER GMBH", "37040044", "1234567")})},
                Options(DeliveryForm::FinTs), interaction);
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(AllBetween(documents[0], "<MsgId>", "</MsgId>"), std::vector<std::string>{"DTCV202504171000001"});
    EXPECT_EQ(AllBetween(documents[1], "<MsgId>", "</MsgId>"), std::vector<std::string>{"DTCV202504171000011"});
    EXPECT_TRUE(listCleared);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.listDirection, ListDirection::Empty);
}

// A progress window is created only above 100 orders: 100 orders give none, 101 give one. Its
// upper bound equals the order count, and its first status announces one file.
TEST_F(CreditRun, ProgressAboveOneHundredOrders)
{
    for (int orders : {100, 101}) {
        SCOPED_TRACE(orders);
        RecordingProgress progress;
        ScriptedInteraction interaction;
        interaction.progress = &progress;
        list.Clear();
        ConversionResult result = Convert({BuildDtausFile({Credit("MUSTER GMBH", "37040044", "532013000", orders)})},
                                          Options(DeliveryForm::Standard), interaction);
        ASSERT_EQ(result.transactionsWritten, orders);
        EXPECT_EQ(progress.created, orders > 100);
        if (orders > 100) {
            EXPECT_EQ(progress.caption, "Erzeuge SEPA-Dateien");
            EXPECT_EQ(progress.upper, 101);
            EXPECT_EQ(progress.statuses.front(), "Zu erzeugende SEPA-Dateien: 1");
            // The last status shown is the path of the file written.
            EXPECT_EQ(progress.statuses.back(), result.filesWritten[0]);
            EXPECT_TRUE(progress.destroyed);
        }
    }
}

// Order 10 has an unknown bank code, so the BIC dialog is opened and answered with a BIC. The
// building progress must stop there and restart at 0 for writing.
TEST_F(CreditRun, BicDialogEndsTheBuildingProgress)
{
    DtausLogicalFileRecipe spec = Credit("MUSTER GMBH", "37040044", "532013000", 150);
    spec.orders[10].bankCode = "99999999";
    RecordingProgress progress;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    interaction.bicAnswers = {std::string("COBADEFFXXX")};
    ConversionResult result = Convert({BuildDtausFile({spec})}, Options(DeliveryForm::Standard), interaction);
    ASSERT_EQ(result.transactionsWritten, 150);
    WrittenDocuments(result);
    // Positions 1-10 while building, then none until the writing phase starts again at 0.
    auto restart = std::find(progress.positions.begin() + 1, progress.positions.end(), 0);
    ASSERT_NE(restart, progress.positions.end());
    // The last position before the restart is 10, the order that needed the dialog.
    EXPECT_EQ(*(restart - 1), 10);
    EXPECT_EQ(progress.caption, "Erzeuge SEPA-Dateien");
}

// The progress reports a cancel at position 50 while building, and Yes confirms it. The run ends
// as Cancelled, writes nothing and offers no clearing of the list.
TEST_F(CreditRun, CancelWhileBuildingWritesNothing)
{
    RecordingProgress progress;
    progress.cancelAtPosition = 50;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    interaction.answers = {Answer::Yes};
    ConversionResult result =
        Convert({BuildDtausFile({Credit("MUSTER GMBH", "37040044", "532013000", 150)})}, Options(DeliveryForm::Standard), interaction);
    EXPECT_EQ(result.end, ConversionResult::End::Cancelled);
    EXPECT_EQ(interaction.asked, std::vector<std::string>{"Wollen Sie die Verarbeitung abbrechen?"});
    // Even after a cancel, the output folder and delivery form are returned for storing.
    EXPECT_EQ(result.toStore.outputFolder, outputFolder);
    EXPECT_EQ(result.toStore.deliveryForm, DeliveryForm::Standard);
    EXPECT_FALSE(result.offerClearList);
    EXPECT_TRUE(interaction.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(outputFolder));
}

// Presses "Abbrechen" once the writing of the second file has begun.
class CancelWhileWriting : public RecordingProgress {
public:
    // Returns true once only: the first time the caption is the writing caption and the last
    // position is above 120. The assignment inside the last operand sets pressed and yields true,
    // and later calls fail on !pressed. With files of 100, 60 and 5 orders, a position above 120
    // lies inside the second file.
    bool CheckCancel() override
    {
        return caption == "Erzeuge SEPA-Dateien" && !positions.empty() && positions.back() > 120 && !pressed &&
               (pressed = true);
    }
    bool pressed = false;
};

TEST_F(CreditRun, CancelWhileWritingKeepsTheFilesWrittenBefore)
{
    CancelWhileWriting progress;
    ScriptedInteraction interaction;
    interaction.progress = &progress;
    interaction.answers = {Answer::Yes};
    DtausLogicalFileRecipe first = Credit("MUSTER GMBH", "37040044", "532013000", 100);
    DtausLogicalFileRecipe second = Credit("MUSTER GMBH", "37040044", "1234567", 60);
    DtausLogicalFileRecipe third = Credit("MUSTER GMBH", "37040044", "7654321", 5);
    // FinTS form with three accounts writes three files, one per logical file.
    ConversionResult result = Convert({BuildDtausFile({first, second, third})}, Options(DeliveryForm::FinTs), interaction);
    ASSERT_EQ(interaction.asked.size(), 2u);
    EXPECT_EQ(interaction.asked[0], "Wollen Sie die Verarbeitung abbrechen?");
    // Only the first file remains written. The second, begun when the cancel came, is not kept;
    // the folder holds exactly one entry.
    EXPECT_EQ(result.filesWritten, std::vector<std::string>{outputFolder + "/DTA00001.xml"});
    WrittenDocuments(result);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outputFolder), std::filesystem::directory_iterator()), 1);
    // The closing question still lists the files written before the cancel.
    EXPECT_EQ(interaction.asked[1].rfind("Folgende SEPA-Dateien wurden erfolgreich erzeugt:\n " + outputFolder + "/DTA00001.xml\n\n\n", 0), 0u);
}

// Order 1 has a bank code with no BIC, and no BIC answer is scripted. The run fails after one BIC
// request, shows one message, asks nothing and writes nothing.
TEST_F(CreditRun, UndeterminableBicWritesNothing)
{
    DtausLogicalFileRecipe spec = Credit("MUSTER GMBH", "37040044", "532013000", 3);
    spec.orders[1].bankCode = "99999999";
    ScriptedInteraction interaction;
    RecordingProgress progress;
    interaction.progress = &progress;
    ConversionResult result = Convert({BuildDtausFile({spec})}, Options(DeliveryForm::Standard), interaction);
    EXPECT_EQ(result.end, ConversionResult::End::Failed);
    EXPECT_EQ(interaction.bicRequests, std::vector<std::string>{"99999999"});
    EXPECT_EQ(interaction.shown,
              std::vector<std::string>{"Nicht für alle Kontoverbindungen ist eine BIC ermittelbar bzw. hinterlegt!"});
    EXPECT_TRUE(interaction.asked.empty());
    EXPECT_TRUE(std::filesystem::is_empty(outputFolder));
}

// Four checks run before building and each ends the run, in this order: an empty file list, a
// missing output folder, no format version, and Container with 3.7. Their messages are expected in
// that same order.
TEST_F(CreditRun, ChecksBeforeBuilding)
{
    ScriptedInteraction interaction;
    CFileList empty;
    MandateList mandates;
    // Run is given an empty CFileList, so the file check fails first.
    ConversionResult noFiles = Run(Options(), interaction, &mandates, &empty);
    ConversionSettings noFolder = Options();
    noFolder.outputFolder = dir.File("missing");
    ConversionSettings noFormat = Options(DeliveryForm::Container, FormatVersion::None);
    ConversionResult folderMissing =
        Convert({BuildDtausFile({Credit("MUSTER GMBH", "37040044", "532013000")})}, noFolder, interaction);
    ConversionResult formatMissing = Run(noFormat, interaction, &mandates);
    ConversionResult formRefused = Run(Options(DeliveryForm::Container, FormatVersion::Version37), interaction, &mandates);
    // The first two checks fail before any setting is taken for storing.
    for (const ConversionResult* ended : {&noFiles, &folderMissing}) {
        EXPECT_FALSE(ended->toStore.outputFolder.has_value());
        EXPECT_FALSE(ended->toStore.deliveryForm.has_value());
    }
    // A missing version still returns the folder for storing, but not the remittance-line option.
    EXPECT_EQ(formatMissing.toStore.outputFolder, outputFolder);
    EXPECT_FALSE(formatMissing.toStore.useFirstRemittanceLine.has_value());
    EXPECT_FALSE(formatMissing.offerClearList);
    EXPECT_EQ(formRefused.toStore.deliveryForm, DeliveryForm::Container);
    EXPECT_EQ(interaction.shown,
              (std::vector<std::string>{"Bitte fügen Sie zunächst Dateien hinzu!",
                                        "Bitte geben Sie einen gültigen Pfad für die zu erzeugenden XML-Dateien an!",
                                        "Bitte wählen Sie als Format Version 2.5/2.6, 2.7/2.8/2.9, 3.x (3.0 bis 3.6) oder 3.7 ff. aus!",
                                        "Die Lieferform Container ist mit der Version 3.7 ff. nicht möglich: für "
                                        "pain.001.001.09/pain.008.001.08 ist keine Container-Version festgelegt."}));
    EXPECT_EQ(StoredDeliveryForm(), DeliveryForm::Container);   // stored before the version was checked
    EXPECT_EQ(StoredOutputFolder(), outputFolder);
}

// The retired-version question is asked at most once per run. Yes still writes the file, and No
// writes nothing.
TEST_F(CreditRun, RetiredVersionAskedOncePerRun)
{
    const std::string input = BuildDtausFile({Credit("MUSTER GMBH", "37040044", "532013000", 3)});
    struct Case {
        FormatVersion version;
        DateTime clock;
        std::deque<Answer> answers;
        bool asked;
        bool written;
    };
    const Case kCases[] = {
        {FormatVersion::Version27, DateTime(2025, 4, 17, 10), {Answer::Yes}, true, true},
        {FormatVersion::Version27, DateTime(2025, 4, 17, 10), {Answer::No}, true, false},
        {FormatVersion::Version3x, DateTime(2026, 11, 14, 23, 59, 59), {}, false, true},
        {FormatVersion::Version3x, DateTime(2026, 11, 15, 0, 0, 0), {Answer::No}, true, false},
        {FormatVersion::Version37, DateTime(2040, 1, 1, 10), {}, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + " " + c.clock.Format("%Y-%m-%d %H:%M:%S"));
        TempDir out;
        now = c.clock;
        ConversionSettings options = Options(DeliveryForm::Standard, c.version);
        options.outputFolder = out.Path().string();
        ScriptedInteraction interaction;
        interaction.answers = c.answers;
        list.Clear();
        ForgetConversions();
        ConversionResult result = Convert({input}, options, interaction);
        const std::string question = RetiredVersionQuestion(c.version, Direction::CreditTransfer);
        EXPECT_EQ(std::count(interaction.asked.begin(), interaction.asked.end(), question), c.asked ? 1 : 0);
        EXPECT_EQ(result.filesWritten.size(), c.written ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(question.ends_with("nicht mehr an. Bitte Version 3.7 (pain.001.001.09) verwenden.\nTrotzdem "
                                           "erzeugen?"))
                << question;
            EXPECT_TRUE(IsRetiredVersionQuestion(question));
        }
    }
    // A question of another kind is not mistaken for the retired-version question.
    EXPECT_FALSE(IsRetiredVersionQuestion("Wollen Sie die Verarbeitung abbrechen?"));
}

// An order of 0 cents is left out of the conversion but not of the list. The entry counts 2 orders
// and 1 left out, and the amount written is the sum of the other two orders.
TEST_F(CreditRun, OrdersWithoutAmountAreLeftOut)
{
    DtausLogicalFileRecipe spec = Credit("MUSTER GMBH", "37040044", "532013000", 3);
    spec.orders[0].amountCents = 0;
    spec.orders[0].name = "NULL, NORA";
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtausFile({spec})}, Options(), interaction);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].count, 2);
    EXPECT_EQ(list.entries[0].leftOut, 1);
    EXPECT_EQ(result.transactionsWritten, 2);
    EXPECT_EQ(result.amountWritten, Amount::FromCents(spec.orders[1].amountCents + spec.orders[2].amountCents));
    ASSERT_FALSE(interaction.shown.empty());
    EXPECT_EQ(interaction.shown[0].rfind("Aufträge über 0,00 EUR nehmen die Banken nicht an", 0), 0u);
    // Each order left out is named in the message, as name followed by account.
    EXPECT_NE(interaction.shown[0].find("\n NULL, NORA, Konto"), std::string::npos) << interaction.shown[0];
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(CountOf(documents[0], "<CdtTrfTxInf>"), 2);
}

// 0 whole units and 4 thousandths round to 0.00, so the payment is left out as a zero amount. It
// is listed by name and IBAN and is not refused with the euro message.
TEST_F(CreditRun, ForeignPaymentsWithoutAmountAreLeftOut)
{
    DtazvFileRecipe zv = SampleDtazvFile(3);
    zv.payments[0].wholeUnits = 0;
    zv.payments[0].thousandths = 4;   // written as 0.00
    zv.payments[0].name = "KLEIN SARL";
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtazvFile(zv)}, Options(), interaction);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].leftOut, 1);
    EXPECT_EQ(result.transactionsWritten, 2);
    ASSERT_FALSE(interaction.shown.empty());
    EXPECT_NE(interaction.shown[0].find("\n KLEIN SARL, IBAN " + zv.payments[0].iban), std::string::npos)
        << interaction.shown[0];
    // No other reason is given for it.
    for (const std::string& shown : interaction.shown)
        EXPECT_EQ(shown.find("Nur EUR"), std::string::npos) << shown;

    // A file of nothing else is not added at all.
    DtazvFileRecipe none = SampleDtazvFile(1, 2);
    none.payments[0].wholeUnits = 0;
    none.payments[0].thousandths = 0;
    CFileList onlyZero;
    ScriptedInteraction refused;
    TempDir input;
    input.Write("zero.dtazv", BuildDtazvFile(none));
    onlyZero.AddFiles({input.File("zero.dtazv")}, refused);
    EXPECT_TRUE(onlyZero.entries.empty());
    ASSERT_EQ(refused.shown.size(), 1u);
    EXPECT_EQ(refused.shown[0].rfind("Aufträge über 0,00 EUR", 0), 0u);
}

// A reference of blanks only counts as no reference, so the block gets a generated id that starts
// with DTCV and has no blanks.
TEST_F(CreditRun, BlankReferenceGetsTheGeneratedId)
{
    DtausLogicalFileRecipe spec = Credit("MUSTER GMBH", "37040044", "532013000");
    spec.reference = "          ";
    ScriptedInteraction interaction;
    ConversionResult result = Convert({BuildDtausFile({spec})}, Options(), interaction);
    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    std::vector<std::string> ids = AllBetween(documents[0], "<PmtInfId>", "</PmtInfId>");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ids[0].starts_with("DTCV")) << ids[0];
    EXPECT_EQ(ids[0].find(' '), std::string::npos) << ids[0];
}
