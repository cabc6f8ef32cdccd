/*
 * Builds the box and takes it down through the page's pointer, which must be cleared because
 * show() does nothing while it holds a box.
 */
#include "readingnetworkdialog.h"

MDialogWidget *ReadingNetworkDialog::create(QWidget *page)
{
    auto *dialog = new MDialogWidget(tr("Please check your network!"), page);
    // The box follows a language change while it shows.
    dialog->setTextSource("ReadingNetworkDialog", QStringLiteral("Please check your network!"));
    // Without this the half-transparent window brush set below would not be painted.
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    dialog->setPalette(palette);
    return dialog;
}

void ReadingNetworkDialog::close(QPointer<MDialogWidget> &dialog)
{
    if (!dialog)
        return;
    dialog->close();
    // Deletion is deferred because this can run from the box's own closeSignal.
    dialog->deleteLater();
    dialog.clear();
}
