// Time from process start until the main window is on the screen: the start-up as the program
// runs it (bank directory, settings, expiry check, window), measured on a real display (Xvfb).
// Run: xvfb-run -a build/bench/bench_app_startup   (prints milliseconds; several runs: a loop)
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

#include "app/CKestrumApp.h"
#include "settings/AppProfile.h"
#include "widgets/Prompter.h"
#include "widgets/Resources.h"

namespace {

// Seconds since boot at which this process started (field 22 of /proc/self/stat, in clock ticks).
double ProcessStartSeconds()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double NowSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class CMeasuringPrompter : public CQtPrompter {
public:
    int Exec(QDialog& dialog) override
    {
        if (dialog.windowTitle() != "Orbelin")
            return QDialog::Accepted;   // the disclaimer comes after the window is up
        dialog.show();
        // Shown and painted once.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("%.0f ms bis zum Hauptfenster\n", (NowSinceBoot() - ProcessStartSeconds()) * 1000.0);
        return QDialog::Rejected;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InitOrbelinResources();
    ApplicationProfile().SetOnlineUpdate(false);
    CMeasuringPrompter prompter;
    CKestrumApp app(prompter, [] { return DateTime(2023, 8, 1, 8, 0, 0); });
    app.Run();
    return 0;
}
