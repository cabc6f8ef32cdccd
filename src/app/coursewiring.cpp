#include "coursewiring.h"

#include "coursedeswid.h"
#include "mchooseschoolwidget.h"
#include "mmodulebrowser.h"
#include "mreportinfowid.h"
#include "mreportpopbox.h"

namespace CourseWiring {

CourseDesWid *openCourseWindow(QWidget *parent, int moduleId, int colourMode, const QString &detailLink,
                               const QString &courseId)
{
    auto *window = new CourseDesWid(moduleId, 0, colourMode, parent);
    window->show();
    if (parent)
        window->resize(parent->size());
    window->raise();
    window->openCourse(detailLink, courseId);
    return window;
}

void registerOpeners()
{
    // The school chooser's subjects (flag 1) and its demo course (flag 0, built-in colours).
    MChooseSchoolWidget::setCourseOpener([](QWidget *parent, int flag, const QString &link, const QString &id) {
        openCourseWindow(parent, 1, flag, link, id);
    });
    // Course items of modules 112, 654 and 738, in the theme's colours.
    MModuleBrowser::registerDetailOpener(QStringLiteral("course"), [](QWidget *browser, int moduleId,
                                                                       const ItemDataObj &item, const QString &url) {
        openCourseWindow(browser, moduleId, 1, url, item.id);
    });
    // The course's report pop-up hands its conditions to the statistics page and ends its
    // request when it closes.
    MReportPopBox::ReportCalls calls;
    calls.setConditions = [](QWidget *report, const QStringList &conditions) {
        if (auto *page = qobject_cast<MReportInfoWid *>(report))
            page->setConditions(conditions);
    };
    calls.tryQuit = [](QWidget *report) {
        auto *page = qobject_cast<MReportInfoWid *>(report);
        return page && page->tryQuit();
    };
    MReportPopBox::setReportCalls(calls);
}

} // namespace CourseWiring
