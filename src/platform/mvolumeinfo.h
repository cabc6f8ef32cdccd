#pragma once
// The machine's volume serial number, sent as the device name when the client binds a device
// at sign-in: a 32-bit number derived from the machine id ("/etc/machine-id"), the same on
// every run of this machine.

#include <QString>

class MVolumeInfo
{
public:
    // The number as unsigned decimal text; empty when the machine id cannot be read.
    static QString volumeSerialNumber();
    // The same from another machine-id file (tests).
    static QString volumeSerialNumber(const QString &machineIdFile);
};
