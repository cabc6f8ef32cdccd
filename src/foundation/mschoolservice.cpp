/*
 * Builds the addresses for choosing an area, school, class and subject, for joining a class and
 * for saving a city, and hands each to the loader or helper the caller passes in. The list calls
 * and joinClass() share one pattern: ids go through idValue(), a DismissAborts guard is set up,
 * then the loader runs with ListTimeout. The user's uid and open-id come from globals, so they
 * must be set before the calls that send them.
 */
#include "mschoolservice.h"

#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mserviceconfig.h"

#include <QPair>

namespace {

// An id as it goes into a path or query.
QString idValue(const QString &id)
{
    // An empty id becomes "0" so that its path segment is never blank: areaNodes() with no parent
    // asks for mapnodes/0.json.
    return MNetworkHelper::encodeValue(id.isEmpty() ? QStringLiteral("0") : id);
}

QString languageCode()
{
    QString language;
    getLanguageCode(language, QString());
    return language;
}

// For the length of one request, dismissing the platform's progress dialog ends its wait.
class DismissAborts
{
public:
    // Qt::UniqueConnection yields an invalid connection when this loader is already connected. A
    // nested guard for the same loader then owns nothing, and its destructor leaves the outer
    // guard's connection in place.
    explicit DismissAborts(MJsonDownAndAnalysis &loader)
        : m_connection(QObject::connect(MPlatformPlugin::getInstance()->getNotifier(),
                                        &MNotifier::progressDialogDismissed, &loader,
                                        &MJsonDownAndAnalysis::timeout, Qt::UniqueConnection))
    {
    }
    ~DismissAborts()
    {
        if (m_connection)
            QObject::disconnect(m_connection);
    }
    // Not copyable, because the first copy destroyed would disconnect the signal while the other
    // still relies on it.
    DismissAborts(const DismissAborts &) = delete;
    DismissAborts &operator=(const DismissAborts &) = delete;

private:
    QMetaObject::Connection m_connection;
};

} // namespace

void MSchoolService::areaNodes(MJsonDownAndAnalysis &loader, const QString &parentId,
                               QList<ItemDataObj *> &list)
{
    const QString url = MServiceConfig::url(MServiceConfig::School,
                                            QStringLiteral("mapnodes/%1.json").arg(idValue(parentId)));
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the loader starts.
    DismissAborts abort(loader);
    loader.analysisOptionList(url, QString(), list, ListTimeout);
}

void MSchoolService::schools(MJsonDownAndAnalysis &loader, const QString &areaId,
                             QList<ItemDataObj *> &list)
{
    const QString url = MServiceConfig::url(MServiceConfig::School,
                                            QStringLiteral("schoolnodes/%1/1.json").arg(idValue(areaId)));
    DismissAborts abort(loader);
    loader.analysisSchoolList(url, QString(), list, ListTimeout);
}

void MSchoolService::classes(MJsonDownAndAnalysis &loader, const QString &schoolId, int grade,
                             QList<ItemDataObj *> &list)
{
    // School 25 and grade 3 give szgradeclazzlist/25/1/3.json. The grade is sent as given, without
    // a range check.
    const QString url = MServiceConfig::url(
        MServiceConfig::School,
        QStringLiteral("szgradeclazzlist/%1/1/%2.json").arg(idValue(schoolId), QString::number(grade)));
    DismissAborts abort(loader);
    loader.analysisClassList(url, QString(), list, ListTimeout);
}

void MSchoolService::subjects(MJsonDownAndAnalysis &loader, const QString &classId,
                              QList<ItemDataObj *> &list)
{
    // All values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, a percent escape such as %20 in a value already inserted could be taken for a marker.
    // The values p and size are fixed, so one call makes one request and does not page on.
    const QString path =
        QStringLiteral("cloud/video/szgradeclazzsubjectlist/%1/%2.json?uid=%3&openid=%4&module=0&p=1&size=100")
            .arg(idValue(classId), MNetworkHelper::encodeValue(languageCode()),
                 idValue(g_tarvelUid.value()), MNetworkHelper::encodeValue(g_tarvelOpenid.value()));
    DismissAborts abort(loader);
    loader.analysisLinkList(MServiceConfig::url(MServiceConfig::Market, path), QString(), list,
                            ListTimeout);
}

// The path takes school, language, uid and class in that order, which differs from the parameter
// order. An empty student number or password is sent empty, not as "0" like an id.
bool MSchoolService::joinClass(MJsonDownAndAnalysis &loader, const QString &schoolId,
                               const QString &classId, const QString &studentNumber,
                               const QString &password)
{
    // The service takes the number and password in the query; the loader logs addresses
    // without their query.
    const QString path = QStringLiteral("setuserszclassid/%1/%2/%3/%4.json?no=%5&pwd=%6")
                             .arg(idValue(schoolId), MNetworkHelper::encodeValue(languageCode()),
                                  idValue(g_tarvelUid.value()), idValue(classId),
                                  MNetworkHelper::encodeValue(studentNumber),
                                  MNetworkHelper::encodeValue(password));
    DismissAborts abort(loader);
    return loader.analysisStatus(MServiceConfig::url(MServiceConfig::School, path), ListTimeout);
}

bool MSchoolService::saveCity(MNetworkHelper &helper, const QString &province, const QString &city,
                              const QString &county)
{
    const QString url = MServiceConfig::url(
        MServiceConfig::Account,
        QStringLiteral("users/userscity/%1.json").arg(idValue(g_tarvelUid.value())));
    // Empty place names are sent as "0", while the open-id is sent as it is, even when empty.
    const QByteArray body = MNetworkHelper::formBody({
        qMakePair(QStringLiteral("city"), city.isEmpty() ? QStringLiteral("0") : city),
        qMakePair(QStringLiteral("province"), province.isEmpty() ? QStringLiteral("0") : province),
        qMakePair(QStringLiteral("county"), county.isEmpty() ? QStringLiteral("0") : county),
        qMakePair(QStringLiteral("openid"), g_tarvelOpenid.value()),
    });
    // Only a body of exactly these four characters counts as success; an empty reply or other text
    // gives false.
    return helper.postDataByBlock(url, body, 0) == "true";
}

QString MSchoolService::findClassHelpPage(MNetworkHelper &helper)
{
    const QString url = MServiceConfig::url(
        MServiceConfig::WebSite,
        QStringLiteral("docs.html?id=16870&lang=%1").arg(MNetworkHelper::encodeValue(languageCode())));
    // This is the text of the page, not its address; an empty reply gives an empty string.
    return QString::fromUtf8(helper.getDataByBlock(url, HelpPageTimeout));
}

QString MSchoolService::demoCourseDetailLink()
{
    // The number is the one demoCourseId() returns; change both together, or the link and the id
    // will name different courses.
    return MServiceConfig::url(MServiceConfig::Market, QStringLiteral("cloud/video/view/1637820.json"));
}

QString MSchoolService::demoCourseId()
{
    return QStringLiteral("1637820");
}
