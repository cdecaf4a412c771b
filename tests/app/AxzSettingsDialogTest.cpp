// The dialog of the foreign-payment settings: shows what the profile holds, stores the three
// choices with OK and nothing with Abbrechen.
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "conversion/dialogs/CDlgAxzSettings.h"
#include "settings/AppProfile.h"

// Each test makes a CTestSettings before any dialog is built, and every profile check runs while
// that object is still alive.
class AxzSettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheDefaults();
    void okStoresTheChoices();
    void cancelStoresNothing();

private:
    // Clicks the first child push button whose text equals text exactly, then returns, so a
    // repeated label is clicked only once; if no button matches, QFAIL records the failure and
    // returns from this helper only.
    static void Click(CDlgAxzSettings& dialog, const QString& text)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QFAIL(qPrintable("no button " + text));
    }
};

void AxzSettingsDialogTest::showsTheDefaults()
{
    CTestSettings settings;
    CDlgAxzSettings dialog(nullptr);
    // With nothing stored, both urgency choices start unchecked and the charges-account choice
    // starts checked.
    QVERIFY(!dialog.serviceLevelNurg->isChecked());
    QVERIFY(!dialog.urgentAsPriority->isChecked());
    QVERIFY(dialog.chargesAccount->isChecked());
}

void AxzSettingsDialogTest::okStoresTheChoices()
{
    CTestSettings settings;
    {
        CDlgAxzSettings dialog(nullptr);
        // Each click lands 4 pixels from the left edge at half height and toggles the box away
        // from its default, so serviceLevelNurg becomes checked and chargesAccount unchecked.
        QTest::mouseClick(dialog.serviceLevelNurg, Qt::LeftButton, {}, QPoint(4, dialog.serviceLevelNurg->height() / 2));
        QTest::mouseClick(dialog.chargesAccount, Qt::LeftButton, {}, QPoint(4, dialog.chargesAccount->height() / 2));
        Click(dialog, "OK");
        // The dialog lives in its own block, so it is destroyed before the profile is read below.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const CAppProfile& profile = ApplicationProfile();
    QVERIFY(profile.GetAxzNurg());
    QVERIFY(!profile.GetAxzUrgentPriority());
    QVERIFY(!profile.GetAxzChargesAccount());
    // Opened again, the dialog shows what was stored.
    CDlgAxzSettings again(nullptr);
    // The profile now holds true, false, false, and a new dialog loads those values instead of the
    // defaults.
    QVERIFY(again.serviceLevelNurg->isChecked());
    QVERIFY(!again.urgentAsPriority->isChecked());
    QVERIFY(!again.chargesAccount->isChecked());
}

void AxzSettingsDialogTest::cancelStoresNothing()
{
    CTestSettings settings;
    ApplicationProfile().SetAxzUrgentPriority(true);
    CDlgAxzSettings dialog(nullptr);
    // The stored true is shown; the two changes made after it must not reach the profile.
    QVERIFY(dialog.urgentAsPriority->isChecked());
    dialog.urgentAsPriority->setChecked(false);
    dialog.serviceLevelNurg->setChecked(true);
    // After Rejected, the profile keeps the stored urgent-priority true and the default NURG
    // false.
    Click(dialog, "Abbrechen");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(ApplicationProfile().GetAxzUrgentPriority());
    QVERIFY(!ApplicationProfile().GetAxzNurg());
}

QTEST_MAIN(AxzSettingsDialogTest)
#include "AxzSettingsDialogTest.moc"
