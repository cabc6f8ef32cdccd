#include "examwiring.h"

#include "answeroutbox.h"
#include "coursedeswid.h"
#include "itemdataobj.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "mmodulebrowser.h"
#include "practiceexamwindow.h"
#include "practicelistabs.h"
#include "practicewid.h"
#include "wrongquestion.h"

namespace ExamWiring {

PracticeWid *openPractice(QWidget *parent, int adult, int modelId, bool listMode)
{
    auto *page = new PracticeWid(adult, modelId, listMode, parent);
    if (parent)
        page->resize(parent->size());
    page->show();
    page->raise();
    return page;
}

void registerOpeners()
{
    AnswerOutbox::sendKeptAfterStart();   // answers an earlier run could not send
    // The adult exam window for adult practice, the children's one otherwise.
    PracticeWid::setExamWindowFactory([](bool adult, QWidget *parent) -> PracticeExamWindow * {
        if (adult)
            return new PracticeExamWindowFor<MExamQuestionWid>(parent);
        return new PracticeExamWindowFor<MExamQuestionBabyWid>(parent);
    });
    // A plan package of the online-test browser: its plan list, titled with the item.
    MModuleBrowser::registerDetailOpener(QStringLiteral("practice"), [](QWidget *browser, int moduleId,
                                                                         const ItemDataObj &item, const QString &url) {
        PracticeWid *page = openPractice(browser, 1, moduleId, true);
        const auto *grid = qobject_cast<MModuleBrowser *>(browser);
        page->setAppDescription(item.title, grid ? grid->picturePath(item.picture) : QString());
        page->gotoAppdes(url, item.id.toInt());
    });
    // A course's homework runs in the course window's colours (0: the built-in ones, the
    // children's look).
    CourseDesWid::setHomeworkOpener([](QWidget *window, int colourMode, const QString &planId,
                                       const QString &courseId) {
        openPractice(window, colourMode != 0 ? 1 : 0, 616, false)->gotoHomeWork(planId, courseId);
    });
    // The wrong questions of one course.
    CourseDesWid::setWrongQuestionFactory([](QWidget *parent, const QString &courseId) -> QWidget * {
        auto *page = new WrongQuestion(true, parent);
        page->loadData(courseId);
        return page;
    });
    // A re-exam of one wrong-question row.
    WrongQuestion::reExamOpener = [](QWidget *parent, const QString &entryId, int wrongCount) -> QObject * {
        PracticeWid *page = openPractice(parent, 1, 616, false);
        page->gotoWrong(entryId, wrongCount);
        return page;
    };
}

} // namespace ExamWiring
