// Gallery pages of the message dialogs, the toast and the busy indicator.

#include "galleryregistry.h"
#include "loadingwid.h"
#include "mdialogwidget.h"
#include "mmessagedialog.h"
#include "mymessagebox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds small pages on which a dialog, a toast or a busy indicator can be seen at work. The
// dialog pages share this backdrop, open their dialog at once and have a button that opens a new
// one after it was closed. Each dialog is used once and deletes itself through its close signal.
// The toast page repeats its toast at every show, and the busy page starts three indicators that
// run until the page goes.
QWidget *pageWithBackdrop(QWidget *parent, const QString &caption)
{
    auto *page = new QWidget(parent);
    page->setObjectName("demoPage");
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet("QWidget#demoPage{background-color:#fff6e8;}");
    auto *label = new QLabel(caption, page);
    label->setGeometry(20, 16, 700, 30);
    label->setStyleSheet("color:#3d405b; font-size:18px;");
    return page;
}

// Size is fixed and only the place varies: buttons at x 20 and x 240 stand 20 pixels apart, as the
// first ends at 220.
QPushButton *demoButton(const QString &text, QWidget *page, int x, int y)
{
    auto *button = new QPushButton(text, page);
    button->setGeometry(x, y, 200, 40);
    button->setStyleSheet("QPushButton{background-color:#ffb347;color:white;border-radius:8px;font-size:16px;}");
    return button;
}

// Makes a fresh dialog per call. result must belong to page, because the close handler writes to
// it.
void openMessageDialog(QWidget *page, QLabel *result)
{
    auto *dialog = new MMessageDialog(2, page);
    // Qt paints a style sheet background on a QWidget subclass only with this attribute; without
    // it the dimming set on the next line could be missing.
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet("MMessageDialog{background-color:rgba(0, 0, 0, 90);}");
    dialog->setTitle(QObject::tr("Download"));
    dialog->setText(QObject::tr("Download failed,please try again later"));
    dialog->setButtonText(1, QObject::tr("Retry"));
    dialog->setButtonText(2, QObject::tr("Cancel"));
    // page is the connection's context, so the handler ends with it and cannot reach a deleted
    // label. The label shows the code the dialog closed with.
    QObject::connect(dialog, &MMessageDialog::closeSignal, page, [dialog, result](int code) {
        result->setText(QStringLiteral("closeSignal(%1)").arg(code));
        // Not a plain delete: the dialog is still sending closeSignal at this moment and must live
        // until control is back in the event loop.
        dialog->deleteLater();
    });
    dialog->show();
}

// The label is made before the dialog opens, so even a first answer has a place to be shown.
GalleryPage messageDialog("Message dialog", [](QWidget *parent) {
    QWidget *page = pageWithBackdrop(parent, "MMessageDialog: a question over the screen (two buttons).");
    auto *result = new QLabel(page);
    result->setGeometry(20, 110, 400, 30);
    QObject::connect(demoButton("Ask again", page, 20, 60), &QPushButton::clicked, page,
                     [page, result] { openMessageDialog(page, result); });
    openMessageDialog(page, result);
    return page;
});

void openNotice(QWidget *page)
{
    // As the home screen shows it: translated in the home screen's context.
    auto *notice = new MDialogWidget(
            QCoreApplication::translate("MRaruduZudoziHomewidget", "Please check your network!"), page);
    // The notice is both sender and receiver, so nothing else has to keep track of it; the next
    // press builds a new one.
    QObject::connect(notice, &MDialogWidget::closeSignal, notice, &QObject::deleteLater);
    notice->show();
}

GalleryPage noticeDialog("Notice dialog", [](QWidget *parent) {
    QWidget *page = pageWithBackdrop(parent, "MDialogWidget: a notice on the theme's frame picture.");
    QObject::connect(demoButton("Show notice", page, 20, 60), &QPushButton::clicked, page,
                     [page] { openNotice(page); });
    openNotice(page);
    return page;
});

// Shows a toast whenever the page is shown, and again with the buttons.
class ToastPage : public QWidget
{
public:
    // The layout makes the backdrop fill the page, while the buttons keep their fixed places
    // inside it. The toasts get the whole page as parent, not the backdrop.
    explicit ToastPage(QWidget *parent) : QWidget(parent)
    {
        QWidget *inner = pageWithBackdrop(this, "MyMessageBox: a toast that closes itself (at most 2 s).");
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inner);
        connect(demoButton("Short toast", inner, 20, 60), &QPushButton::clicked, this,
                [this] { MyMessageBox::showMessage(tr("Saved"), 1500, this); });
        connect(demoButton("Long toast", inner, 240, 60), &QPushButton::clicked, this, [this] {
            MyMessageBox::showMessage(QString::fromUtf8("笔记已保存。The note has been saved to your notes list and "
                                                        "will be sent to your account the next time you are online."),
                                      2000, this);
        });
    }

protected:
    // There is no started flag here on purpose of the repeat: coming back to the page shows the
    // toast again, 300 ms after it appears.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        QPointer<ToastPage> self(this);
        // The context this already cancels the timer if the page is deleted; the QPointer check
        // makes the lambda hold by itself as well.
        QTimer::singleShot(300, this, [self] {
            if (self)
                MyMessageBox::showMessage(QString::fromUtf8("已加入收藏 Added to favourites"), 2000, self);
        });
    }
};

GalleryPage toast("Toast", [](QWidget *parent) { return new ToastPage(parent); });

GalleryPage busy("Busy indicator", [](QWidget *parent) {
    QWidget *page = pageWithBackdrop(parent, "LoadingWid: one turning picture, and a list of six frames.");
    auto *single = new LoadingWid(":/appsdes/loading.png", page);
    single->move(60, 90);
    single->start();
    QStringList frames;
    // Gives loading0.png to loading5.png, in turning order.
    for (int i = 0; i < 6; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    // The list goes in as one string with '@' between the names, so a picture path must not
    // contain that character.
    auto *framed = new LoadingWid(frames.join('@'), page);
    framed->setGeometry(300, 90, 120, 120);
    framed->start();
    auto *area = new QWidget(page);
    area->setGeometry(500, 90, 300, 200);
    area->setStyleSheet("background-color:#dff4fb; border-radius:12px;");
    auto *filling = new LoadingWid(":/appsdes/loading.png", area);
    // With true the indicator takes its measure from its parent, so it is given an area of its
    // own; in the page itself it would cover the other two.
    filling->start(true);
    auto *caption = new QLabel("fill parent", page);
    caption->setGeometry(500, 300, 300, 24);
    return page;
});

} // namespace
