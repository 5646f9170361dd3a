#pragma once
// Identity of this workstation as the operating system gives it. The computer
// name is embedded in configuration keys and in the fiscal and kitchen printer
// files, so it is fixed once when the object is built and never changes during
// the run.

#include "platform/services.h"

namespace platform::os {

class HostMachineInfo : public MachineInfo {
public:
    // An override that is not blank replaces the host name (a workstation
    // whose host name is not the name its configuration rows were written with).
    explicit HostMachineInfo(const QString& computerNameOverride = {});

    QString computerName() const override { return computerName_; }
    QString userName() const override { return userName_; }

    // The host name up to its first ".", at most 31 characters (the size the
    // original's name buffer allowed), letter case as given.
    static QString computerNameFromHostName(const QString& hostName);

private:
    QString computerName_;
    QString userName_;
};

} // namespace platform::os
