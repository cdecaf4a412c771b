#include "app/DataDialogs.h"

#include "app/CKestrumDlg.h"
#include "bank/BankName.h"
#include "bank/dialogs/CBicDlg.h"
#include "bank/dialogs/CIBanDlg.h"
#include "conversion/CFileList.h"
#include "conversion/dialogs/CDlgAxzSettings.h"
#include "dta/dialogs/CDTAUSInfoDlg.h"
#include "dta/dialogs/CDTAZVInfoDlg.h"
#include "settings/SettingsLocation.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

void RegisterDataDialogs(CKestrumDlg& window)
{
    window.showFileInfo = [](CKestrumDlg& owner, const CFileEntry& entry) {
        if (const CDtausPhy* dtaus = entry.Dtaus()) {
            CDTAUSInfoDlg dialog(ToQt(entry.path), *dtaus, BankNameOf, &owner);
            owner.Prompter().Exec(dialog);
        } else if (const CDtazv* dtazv = entry.Dtazv()) {
            CDTAZVInfoDlg dialog(ToQt(entry.path), *dtazv, BankNameOf, DtazvPaymentLines(entry.path), &owner);
            owner.Prompter().Exec(dialog);
        }
    };
    window.showBicDialog = [](CKestrumDlg& owner) {
        CBicDlg dialog(SettingsFilePath(), std::string(), owner.Prompter(), &owner);
        owner.Prompter().Exec(dialog);
    };
    window.showIbanDialog = [](CKestrumDlg& owner) {
        CIBanDlg dialog(SettingsFilePath(), owner.Prompter(), &owner);
        owner.Prompter().Exec(dialog);
    };
    window.showForeignPaymentSettings = [](CKestrumDlg& owner) {
        CDlgAxzSettings dialog(&owner);
        owner.Prompter().Exec(dialog);
    };
}
