// The channel reader's batch load through the reading cache and its index.

#include "msubscriptionread.h"

#include "mjsondownandanalysis.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mreadingindex.h"
#include "readingcache.h"

#include <QLabel>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>

void MSubscriptionRead::loadList(const QString &url, ReadItemDataList *out)
{
    QPointer<MSubscriptionRead> self(this);
    m_loading = true;
    if (m_progressLabel)
        m_progressLabel->show();
    if (m_progressTimer)
        m_progressTimer->start(200);

    const int limit = 60000;
    std::unique_ptr<MJsonDownAndAnalysis> loader(new MJsonDownAndAnalysis);
    m_loader = loader.get();
    // Closing the busy dialog ends the wait of this batch, whichever step it is in.
    const QMetaObject::Connection dismissed =
        connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::progressDialogDismissed,
                loader.get(), &MJsonDownAndAnalysis::timeout);
    const QString path = ReadingCache::jsonPath(url);

    // The records of this batch stay here until the page is known to be still there.
    ReadItemDataList fresh;
    auto dropFresh = [&fresh] {
        qDeleteAll(fresh);
        fresh.clear();
    };
    auto register_ = [&] {
        fresh.clear();
        const int count = loader->analysisArticleList(url, path, fresh, limit);
        if (!self)
            return;
        m_pageCount = count;
        QStringList pictures;
        for (const ReadItemData *item : qAsConst(fresh))
            pictures.append(item->picture);

        MReadingIndex index(m_userFolder);
        // The oldest list file goes, with the pictures it brought in; never the file just
        // written, which is listed again as the newest below. A list naming only that file
        // loses one of its entries and keeps the file.
        if (m_cachedLists.size() >= kMaxCachedLists) {
            const auto other = std::find_if(m_cachedLists.begin(), m_cachedLists.end(),
                                            [&path](const QString &listed) { return listed != path; });
            if (other == m_cachedLists.end()) {
                m_cachedLists.removeFirst();
            } else {
                const QString oldest = *other;
                m_cachedLists.erase(other);
                // Pictures that the new list brought in again stay with it.
                QStringList gone = index.pictures(oldest);
                const QSet<QString> kept(pictures.cbegin(), pictures.cend());
                gone.erase(std::remove_if(gone.begin(), gone.end(),
                                          [&kept](const QString &picture) { return kept.contains(picture); }),
                           gone.end());
                emit removeCachePath(QStringList{oldest} + gone);
                if (!self)
                    return;
            }
        }
        m_cachedLists.append(path);
        index.setCachedLists(m_channelId, m_cachedLists);
        index.setPictures(path, pictures);
    };

    if (!path.isEmpty() && m_cachedLists.contains(path)) {
        m_pageCount = loader->analysisArticleList(url, path, fresh, limit);
        if (self && m_pageCount == 0) {
            dropFresh();
            loader->downloadFile(url, path, limit);
            if (self)
                register_();
        }
    } else if (!path.isEmpty()) {
        loader->downloadFile(url, path, limit);
        if (self)
            register_();
    } else {
        m_pageCount = 0;
    }
    disconnect(dismissed);
    if (!self) {
        dropFresh();
        return;
    }

    if (m_batch == 1) {
        m_newestId = fresh.isEmpty() ? 0 : loader->firstItemId();
        MReadingIndex(m_userFolder).setSince(m_channelId, m_newestId);
    }
    out->append(fresh);
    fresh.clear();
    if (!out->isEmpty())
        ++m_batch;

    loader.reset();
    if (m_progressLabel)
        m_progressLabel->hide();
    if (m_progressTimer)
        m_progressTimer->stop();
    m_loading = false;
}
