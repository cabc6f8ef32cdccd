// Questions and answers: the conversation view with its editor box, sliding in over a page.
// The bubbles here are sample labels (the view's own bubble builders come later); what the
// editor sends goes to the question manager, so against the sample platform (see demo_qa.cpp)
// a text, a recording and a screenshot reach the service as question 70001.
// TARVEL_GALLERY_QA_RECORD=1 starts a recording once the view is in.

#include "galleryregistry.h"
#include "mquestiondialoglistwidget.h"
#include "mcbutton.h"
#include "qaeditorbox.h"

#include <QLabel>
#include <QTimer>

namespace {

QLabel *bubble(QWidget *content, const QString &text, const QString &color, bool own, int top)
{
    auto *label = new QLabel(text, content);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:12px;padding:10px;"
                                        "font-size:17px;color:#203040;}")
                             .arg(color));
    label->setFixedWidth(330);
    label->adjustSize();
    label->move(own ? content->width() - label->width() - 70 : 70, top);
    auto *face = new QLabel(content);
    face->setFixedSize(44, 44);
    face->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:22px;border:3px solid #ffffff;}")
                            .arg(own ? QStringLiteral("#ffa94d") : QStringLiteral("#1aa6c4")));
    face->move(own ? content->width() - 60 : 14, top);
    return label;
}

QWidget *makeConversation(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->resize(1200, 720);
    page->setStyleSheet(QStringLiteral("background:#3b5b6b;"));
    auto *view = new MQuestionDialogListWidget(QSize(600, 648), page);
    view->setQuestionInfo(QStringLiteral("70001"), QObject::tr("Pinyin garden"),
                          QStringLiteral("http://pics.invalid/pinyin.png"), QString());
    view->move(1200, 43);
    QWidget *content = view->content();
    int top = 16;
    top += bubble(content, QObject::tr("Teacher, how do I read 绿 in pinyin?"),
                  view->ownColor(), true, top)->height() + 18;
    top += bubble(content, QObject::tr("It is lǜ: the u with two dots, in the fourth tone."),
                  view->otherColor(), false, top)->height() + 18;
    bubble(content, QObject::tr("Thank you! I will record myself reading it."), view->ownColor(),
           true, top);
    view->show();
    QTimer::singleShot(300, view, [view]() {
        view->slidIn();
        view->loadData();
    });
    if (qEnvironmentVariableIsSet("TARVEL_GALLERY_QA_RECORD")) {
        QTimer::singleShot(900, view, [view]() {
            if (auto *box = view->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox")))
                box->tools().at(3)->click();
        });
    }
    return page;
}

} // namespace

static GalleryPage qaConversation("Questions and answers: conversation", makeConversation);
