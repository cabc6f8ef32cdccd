/*
 * Routes file dialogs through a replaceable picker, with Qt's static dialogs as the fallback that
 * instance() returns while g_installed is null.
 */
#include "mfilepicker.h"

#include <QFileDialog>

namespace {

class DialogPicker : public MFilePicker
{
public:
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
};

MFilePicker *g_installed = nullptr;

} // namespace

QString MFilePicker::startFolder(QStandardPaths::StandardLocation location)
{
    const QStringList folders = QStandardPaths::standardLocations(location);
    return folders.isEmpty() ? QString() : folders.first();
}

MFilePicker *MFilePicker::instance()
{
    static DialogPicker dialogs;
    return g_installed ? g_installed : &dialogs;
}

void MFilePicker::setInstance(MFilePicker *picker)
{
    // Only the pointer is kept, so the picker must outlive its use here: install another or
    // nullptr before deleting it.
    g_installed = picker;
}
