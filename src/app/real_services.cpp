// The production set of services: real dialogs, the system clock, this host and
// QProcess. Built by the program, the only place that knows every one of them.

#include "platform/net/http_client.h"
#include "platform/net/mailer.h"
#include "platform/os/host_machine_info.h"
#include "platform/os/process_launcher.h"
#include "platform/os/system_clock.h"
#include "platform/report/widgets/qt_report_runtime.h"
#include "platform/services.h"
#include "platform/ui/widgets/qt_dialog_service.h"

namespace platform {

Services Services::real()
{
    Services s;
    s.dialogs = std::make_shared<ui::QtDialogService>();
    s.clock = std::make_shared<os::SystemClock>();
    s.machine = std::make_shared<os::HostMachineInfo>();
    s.processes = std::make_shared<os::QtProcessLauncher>();
    s.reports = std::make_shared<report::QtReportRuntime>(s.dialogs);
    s.http = std::make_shared<net::CurlHttpClient>();
    s.mailer = std::make_shared<net::CurlMailer>();
    return s;
}

} // namespace platform
