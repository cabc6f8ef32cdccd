#pragma once
// The reading channels' articles: an article's id names its title, so a channel's article
// list and the article's own page always show the same title.

#include <QString>

namespace SampleArticles {

// The id of the n-th article (newest first) of a channel.
inline int id(int channel, int n)
{
    return channel * 1000 + 999 - n;
}

inline QString title(int id)
{
    static const char *const titles[] = {"小兔子找朋友", "月亮为什么会变", "蚂蚁搬家", "会唱歌的树",
                                         "企鹅的冬天", "彩虹从哪里来", "勇敢的小船", "种子的旅行"};
    const int n = 999 - ((id % 1000) + 1000) % 1000;
    return QString::fromUtf8(titles[n % 8]);
}

} // namespace SampleArticles
