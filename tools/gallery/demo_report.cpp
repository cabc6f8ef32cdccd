// Gallery pages of the learning report: the query page as the user page opens it, the
// statistics page alone as a course's report pop-up shows it, and the cross-subject summary.
// The first two need a services file (the sample platform).

#include "galleryregistry.h"
#include "mreportcomplexwid.h"
#include "mreportinfowid.h"
#include "mreportwid.h"
#include "mthememanage.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

QString statisticsPath(QObject *owner)
{
    return MThemeManage::getInstance(owner)->getStatisticsPath(QString());
}

QWidget *queryPage(QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *page = new MReportWid(host);
    QTimer::singleShot(0, page, [page, host] {
        page->setGeometry(host->rect());
        page->show();
    });
    return host;
}

QWidget *coursePopup(QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(120, 60, 120, 60);
    auto *page = new MReportInfoWid(statisticsPath(host), host);
    layout->addWidget(page);
    // As the pop-up does: the exam category of the course as the grade, loaded 100 ms later.
    page->setConditions({QStringLiteral("@"), QStringLiteral("@"), QStringLiteral("@4211")});
    QTimer::singleShot(100, page, &MReportInfoWid::startLoading);
    return host;
}

QWidget *summaryPage(QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *summary = new MReportComplexWid(statisticsPath(host), host);
    summary->setRows({QStringLiteral("数学@人教版@一年级上册@62.5%"), QStringLiteral("语文@人教版@二年级下册@48.3%"),
                      QStringLiteral("英语@北师大版（一年级起点，修订本）@三年级上册@100%")});
    summary->show();
    return host;
}

GalleryPage query("Learning report query page", queryPage);
GalleryPage popup("Learning report in a course pop-up", coursePopup);
GalleryPage summary("Learning report summary", summaryPage);

} // namespace
