#pragma once
// The open and save file dialogs of the client, behind an interface tests replace. Start
// folders come from the user's standard locations.

#include <QStandardPaths>
#include <QString>

class QWidget;

class MFilePicker
{
public:
    virtual ~MFilePicker() = default;
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter) = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter) = 0;

    // The first folder of a standard location ("" when there is none).
    static QString startFolder(QStandardPaths::StandardLocation location);

    // The picker in use: the installed one, else the platform's dialogs.
    static MFilePicker *instance();
    // Installs a picker (not owned); nullptr returns to the dialogs.
    static void setInstance(MFilePicker *picker);
};
