#pragma once
// The "Please check your network!" box that the reading shelf and the channel picker show over
// themselves before a request they cannot make: one box at a time, over a dimmed page, closed
// by its own close button through the page's handler.

#include "mdialogwidget.h"

#include <QCoreApplication>
#include <QPointer>

class ReadingNetworkDialog
{
    Q_DECLARE_TR_FUNCTIONS(ReadingNetworkDialog)
public:
    // Shows the box on page unless dialog holds one already; its closeSignal goes to onClose.
    template<typename Page>
    static void show(QPointer<MDialogWidget> &dialog, Page *page, void (Page::*onClose)(int))
    {
        if (dialog)
            return;
        dialog = create(page);
        QObject::connect(dialog.data(), &MDialogWidget::closeSignal, page, onClose);
        dialog->show();
    }
    // Closes the box, if any, and forgets it.
    static void close(QPointer<MDialogWidget> &dialog);

private:
    static MDialogWidget *create(QWidget *page);
};
