// Items of cloud content for the reader window ("/market/cloud/video/index/<id>.json"): Chinese
// text in paragraphs, plain pictures, a picture linking to the next item, a GIF that plays
// once, and the item's main picture in "img_arr".

#include "samplepictures.h"
#include "sampleregistry.h"

#include <QDateTime>

namespace {

using Reply = LoopbackService::Reply;
using Request = LoopbackService::Request;

// A ball bouncing on the grass, eight frames (drawn beside the reader's art).
const char kBounceGif[] =
    "R0lGODlhoABuAPZBAP+KPf+MQP+TS/+TTP+VUP+WUf+iZf+ma/+mbP/RZv/RZ/7SbfzWfXvTiX3Uin3Ui3/VjYvXmYzXmo3Y"
    "nI7YnI/ZnpDZnpDZn/rakv/KqP/LqPjeof/Vuv/Wu/XkvfXlvvXkv7Liwbrkyf/hzfPo0P/p2tzt7PDv7fDu7vDu7//z6v/z"
    "6+rx+uvx/e7y/+/z///38f/38v/59P/59fDz//D0//H0//L1//T2//T3//b4//f5///8+vn7//v8//z9//39/////wAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACH5BAQJAAAAIf8LTkVUU0NBUEUyLjADAQAAACwAAAAAoABu"
    "AAAH/oAugoOEhYaHiImKi4yNjo+QkZKTlJWWl5iZmpucnZ6foKGio6SlpqeoqaqrrK2ur7CxsrO0tba3uJcnHhgMCwsMGB4n"
    "ucWhKBsKCcvMzBsoxtGaJAvN1swLJNLblB7X38sKHtzkjiTg6Ara5eyHKNXo4AvQ7fWCG/HxG/b1J8r54BTQ40fOG0B04why"
    "e4HhIDoMCskxcAiOQURu8ChaW3BxW0aN2DpKmwiymUWRxhqWZAYRZTGDKxMkdInrRMxlA2naeoFv5T6dud6VnAe02DmQ64rm"
    "8vAPoAIQSqNRA5gtqrQUPcE9s8rtBIleCoBhAJGTqzQWNGiY5UeDxdq3/nDjyp1Lt67du3jz6t3Lt6/fv4ADCx5MuLDhw4gT"
    "K17MuLHjx5AjS558iEaNHTtw1MChlrIlGjt8BBlNmvSOGp4j1ehRunXrHqhTM9rRGsYIDhkycBgBo/UO2YpYj5aR4UAAAMiT"
    "BziQQQZpH8AN1SDNI4OA5NizD8jAg3Ts6C5IrzCQvXx2AytIg3chvMQA8/CTEygxGjpw4SsIxN8PgED6IL+lRsNoPJDH334G"
    "dBfEC6kJl8GBB2YwWg+eTReEDNdBuN8AzgXxXWQ4jPaghvxJCCBlpB1AIn8IqCfZgEHAcNyK8QXQWxCTWTgCjfyNMFpnkFnI"
    "AY/7dTAaDpLR/hbEiESap8FoAUKmJJNNZmcikiCONmSV5XFwpGQ6clmejx6+OJqMYip3I5CQpZgmci2ORtmUbwLwZBBYgjnc"
    "e2JyONqHkTmYpokUVkiggU0m+KdsSubXpH9QRidaECXoR+N8E64nHqIQokcam7LBGER1GW7InXfrDTLphRkgMCN2ASCgQYdB"
    "2JfqIEqSZhtuGnTAm2+3Sieca671wGCwh1y2qmuaIcuIZThgVsO0LrEQQgQONKDtttx26+234IYr7rjklmvuueiWK0EIbgli"
    "QgXpxivvvPTWa6+5FZjgQgvw3uvvvwAH7G8FLYgg8MEIJ6zwtiL0u/DDEEdsrgUQQEhs8cUYV4zxxhx37PHHII+rccgklxwu"
    "BBaYrPLK2lpgMMswhywCvzHXzDHBLrxr884R5zuItRLwLHTADqzbbiAAIfkEBQkAQgAsPgAmACQAOgAAB/6AQoKDhIQ0NTs4"
    "iTU1hY6PjzU4QZSVljiNkJqCNT2Wn589mZuFO58wIxwZGRwjMJ87pIM0PpUyGQcBALu8AQcZMpU+LqQ1lTwZArzLzAMZPJWj"
    "ji6VKwbM2MwGK5XEj55BJQTZ5LwEJZQ9j6ZBK+Pl8ATcQbGExkE81/D7BtBB0uAy7BsIIEO6QfdkKCMIb0Cwf4LYCWS4zyA9"
    "QZUOUNyHgJIPIdSCwNC1sVyAV0EOURpRct8ISjgmBeHQEh4HSogoTayZzeIOiTzJaaC04x7NoNhuBsG0Eim2l//ujXTaCyUN"
    "IbWCaKQKoCOliDq5Ahi6lBMlGQOoOsQ5KCBVi7bqEFLKR84RuX5sCYFzt0zWMnlEvwURIg6ALEIAzgkJ8vERjcHtDBwetA2y"
    "t0IuXNzDp2GALGf+/mXGnDkzuCAyNCAI4CgAAmCVepQePWi26VOpNGho9bDSDtuXgWemcRpUqBrCvSUfLtP4UuTLBS2fzSjm"
    "IhrTS4PMzr279+/gw4sfT768+fPo04ffrh649Pbu2cPX/n7+ZfnwSeef1h7S/kfqkYLeZORNVtt6BhLiXYKaJDdZIAAh+QQF"
    "CQBCACw+ABQAJAA2AAAH/oBCgoOEhDQ1OziJNTWFjo+PNThBlJWWOI2QmoI1PZafnz2Zm4U7nzAjHBkZHCMwnzukgzQ+lTIZ"
    "BwEAu7wBBxkylT4upDWVPBkCvMvMAxk8laOOLpUrBszYzAYrlcSPnkElBNnkvAQllD2PpkEr4+XwBNxBsYTGQTzX8PsG0EHS"
    "4DLsGwggQ7pB92QoIwhvQLB/gtgJZLjPID1BlQ5Q3IeAkg8h1ILA0LWxXIBXQQ5RGlFy3whKOCYF4dASHgdKiChNrJnN4g6J"
    "PMlpoLTjHs2g2G4GwbQSKbaX/+6NdNoLJQ0htYJoLOcIXkdKEXVmk5Vt6FJOlGQMWCaL0DKHtDgHBeTVthAvi+oQBhGSD0Dd"
    "rv2EQBzkQl07An8Lydu7w5sgFy6yikss6JxHyIQhh2xnIPG2bpofa6ZxTMMAWc78/dPsjTVkcEFkaEAQwFEABMAq9XBNjDdk"
    "dpVQcdCgodXDSo19K3fRCZTzIKKWS2cu8zmm6dghM4q5iEb27+DDix9Pvrx51yDPTxetfjn79r4zw0cvf35oQvbvF8oPiX9/"
    "+KS0V1d5lI1HWX3SHfiIcnUFAgAh+QQFCQBCACw+AAgAJAAwAAAH/oBCgoOEhDQ1OziJNTWFjo+PNThBlJWWOI2QmoI1PZaf"
    "nz2Zm4U7nzAjHBkZHCMwnzukgzQ+lTIZBwEAu7wBBxkylT4upDWVPBkCvMvMAxk8laOOLpUrBszYzAYrlcSPnkElBNnkvAQl"
    "lD2PpkEr4+XwBNxBsYTGQTzX8PsG0EHS4DLsGwggQ7pB92QoIwhvQLB/gtgJZLjPID1BlQ5Q3IeAkg8h1ILA0LWxXIBXQQ5R"
    "GlFy3whKOCYF4bDP0T4OlBBRmohNFjmLOyT2lDUImwZKO+7RXEa0EDOcQTCtZNrUKa+X/+6N3FX10a6TlGgIqSVEY1dIABAI"
    "oRRRkMCzqV41CMLBSZCMAXAdOawLUl2QDHkLGRTSg5gLF/fyBRbUL+fhx+DcBZaH9LHlWuEIwD3n0bLnaga6buvm2TKNYxrw"
    "knLm71/p0uCCyNCAIICjAAiAVSr8+nVsSqg4aNDQ6mGlHb2Tu/gNypKo5CCTS2peCZNyQcofM4q5iEb2w9i/i+89aLz5x4TO"
    "ny+kXvyj9tffwycPaX5pUvbRE51/tn3g8Yul91pTgQAAIfkEDQkAQgAsPgAEACQAKAAAB/6AQoKDhIQ0NTs4iTU1hY6PjzU4"
    "QZSVljiNkJqCNT2Wn589mZuFO58wIxwZGRwjMJ87pIM0PpUyGQcBALu8AQcZMpU+LqQ1lTwZArzLzAMZPJWjji6VKwbM2MwG"
    "K5XEj55BJQTZ5LwEJZQ9j6ZBK+PYjtkE3EGxhMZBPNfLstrQQdLAZeAna9CyDOkG4ZOhbFfBQrwGBAMoiN1Ahw8h7kJYTxAl"
    "IQcwZtSIQEgQH0KoBYGhayQkAAFeBTkURMgIkS4J7RphEsckIRwA5HzZwSSimgOHPgKgweQOe0mVQmwqJJEgDlIfYRWCSRDP"
    "rIW+MhLEEuygmIJoUDN5wKwgBJs1g7hwEStIBrdCNNTEMZdYEBkDzEqsWaOvQLMce8xN2SifgawGoAkpLGguO3dK51HasTjl"
    "3FrhCOQ8R2lYZ88q2z3OuK3badQ0jmkITMrZP4B9C/V1Ae6vBgQBHAVAAKyS4tzTDJ9KpUFDq4mVOCNPvrs3qFCFd2vaPVfS"
    "9UqYuHvbLt4FI5+L1JZ/WL49d5fu3SuNr91s+4eBAAAh+QQFCQBCACwAAAAAAQABAAAHA4BCgQAh+QQFCQBCACw+AAgAJAAw"
    "AAAH/oBCgoOEhC6HiIeFi4yMiY+PjZKDkJWRk4uWmoiYlJufipOgoy6SpKSNp6OOqquGraiesKCys7RCozQ1ODs7Nb+um7tB"
    "xMXGODWbuJY1PcbPzz00rTvPMCMcGRkcIzDRpz7FMhkIAYsBBxkyxT6gNMU8GQKdAxk8xdOaxSsGnYQGK4ppchakBAF/hQiU"
    "INajEsEVBxEmDBhkByRiPPpJXGTgXpBkpVz0EBIkw8ZGGYIIaSiohiAZ804uGiCjpaAdgjIAkLkIgEkhOEmqPLCTJyEACEj6"
    "EPIuCIwAAIoajRrAWxBdxEZEjTp16whiOHAQ47CV68myADgQq1GtJFqppf7epqzYVudbuI3u+iTma6zerT3/pgVbI6vgw3e/"
    "fizsFCrixwHWXRUSLgjRx4gRFLtJzC5mwRr4tiQmY8DnvzTXDiLo+TTauSMHMc7oGm1H1YQeEqgdlQDFoIUIGqytcLOjfQZO"
    "A2RIQxLjIPEEIK7n8SMmF5WDjCv3NgACDZKDsPTXttg1Dho0cLNaDDjCZtDii3fJc5j8IMiMFvrFdgey5v4EAgAh+QQFCQBC"
    "ACw+ABQAJAA2AAAH/oBCgoOEhC6HiIeFi4yMiY+PjZKDkJWRk4uWmoiYlJufipOgoy6SpKSNp6OOqquGraiesKCys7RCtrG5"
    "q7u9vr/AwZ80NTg7OzXJv8VBzc7OPsg0szQ9z9fXPdOq1s8wIxwZGRwjMNc7lriPPs4yGQcBiwEHGTLQkIKJNM48GQKdAzLw"
    "cLYtVCJ2QVYY6ETIwApniTw5K0GAYSECJZr1CJVvh5CEFS1efCgEHaEaQYTwMABAZCEABnh8rEGoWwYAOF0Kwgkgg8ZBKIPI"
    "EMCzpciiA+wFoVmy2c2iOTFBxekziMePzQ5MLbpoK08EzXzgagYjgNezZwModRF0BNq3pltHNGMWhAPcuzw5NDPmFC/eqsf6"
    "+oWroRmyZnYHv9UbBEdbxW/lLg1aFrJXtc1oCEGo1fJUsM0E7RDsuWhVHIKCyhhQmmfSuYNstqb6E2izla1jwiY0GqRnAg+t"
    "MupGETLGsKmcKRzskKCkoEH6EX0bcOBuSdXaZUBgFmoABBqUBtlosbezb+E0kDP3rIfOGt2wYdOmEygO+c4c12dEDIcxx0x1"
    "EggAOw==";

// Both tables below are declared with this size. Raising it without adding a title and a category
// still compiles and leaves null pointers at the end of the tables. The same number also closes
// the ring of links between items, because itemHtml takes the next id modulo kItems.
const int kItems = 4;
const char *const kTitles[kItems] = {"池塘里的音乐会", "小蜗牛去旅行", "彩虹是怎么来的", "会唱歌的风铃"};
const char *const kCategories[kItems] = {"自然故事", "童话", "科学小问号", "手工"};

// Builds the address under which the route below serves an item, so the path here and the route's
// pattern have to change together. For id 2 the path ends in "index/2.json".
QString itemUrl(const QString &host, int id)
{
    return QStringLiteral("http://%1/market/cloud/video/index/%2.json").arg(host).arg(id);
}

// Joins three neighbouring sentences, starting at n and wrapping after the fifth. With n = 3 it
// takes sentences 3, 4 and 0. The text therefore repeats every five paragraphs: n = 5 gives the
// same paragraph as n = 0. n must not be negative, since the remainder is used as an index.
QString paragraph(const QString &topic, int n)
{
    static const char *const kSentences[] = {
        "清晨的太阳刚刚升起，%1的故事就开始了。小朋友们睁大眼睛，认真地看着周围的一切。",
        "它们一边走一边聊天，说起昨天看见的白云，还有田野里开得正好的小黄花。",
        "Reading together is fun: we look, we listen, and we ask questions about %1.",
        "老师说，只要每天留心观察，就会发现生活里藏着许许多多的秘密。",
        "回到家以后，大家把今天学到的新词写在本子上，还画了一幅小小的图画。",
    };
    QString text;
    // The topic goes in with replace() and not with arg(), because just two of the five sentences
    // hold a "%1" and arg() warns when it finds no place marker. Any three neighbours include
    // sentence 0 or sentence 2, so each paragraph names the topic at least once.
    for (int i = 0; i < 3; ++i)
        text += QString::fromUtf8(kSentences[(n + i) % 5]).replace(QStringLiteral("%1"), topic);
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

// Builds the whole page text for one item: fourteen paragraphs, numbered 0 to 13, with the
// pictures set between them. The host is passed on to the addresses, which are all absolute. The
// topic goes into the markup unescaped, so a title in kTitles must not contain markup characters.
QString itemHtml(const QString &host, int id)
{
    // Ids beyond the table wrap around: id 5 gets the title of item 1. Its pictures still use the
    // full id, so they are named "reader5a" and "reader5c". The id must not be negative, or the
    // index would fall before the table.
    const QString topic = QString::fromUtf8(kTitles[id % kItems]);
    // Captures the host by reference, which is fine because the lambda is used just within this
    // call.
    const auto picture = [&host](const QString &name) {
        return SamplePictures::url(host, QStringLiteral("market"), name);
    };
    // Even items open with their picture (the cover of the picture-first page style).
    const QString first = QStringLiteral("<img src=\"%1\" width=\"520\" height=\"340\"/>")
                              .arg(picture(QStringLiteral("reader%1a").arg(id)));
    // Odd items carry the same picture after their first two paragraphs, so both layouts hold the
    // same content and differ in order alone. Items 0 and 2 start with the picture, items 1 and 3
    // with text.
    QString html = id % 2 == 0 ? first + paragraph(topic, 0) + paragraph(topic, 1)
                               : paragraph(topic, 0) + paragraph(topic, 1) + first;
    html += paragraph(topic, 2) + paragraph(topic, 3);
    // The angle brackets are written as entities so that a reader must decode them and show them
    // as text. Written plainly, they would be parsed as an unknown tag.
    html += QStringLiteral("<p>&lt;小贴士&gt; 点一点下面的图片，去读下一篇：</p>");
    // The next id wraps, so item 3 links back to item 0 and a reader can follow the links without
    // reaching an end. The picture is named after the item it leads to: item 0 shows "reader1b".
    // Both values go in with one arg() call, which leaves percent signs inside the inserted
    // address alone; two chained calls could take them for place markers.
    html += QStringLiteral("<a href=\"%1\"><img src=\"%2\" width=\"480\" height=\"300\"/></a>")
                .arg(itemUrl(host, (id + 1) % kItems), picture(QStringLiteral("reader%1b").arg((id + 1) % kItems)));
    for (int i = 4; i < 9; ++i)
        html += paragraph(topic, i);
    // This address is served by the second route below. The size is given in the tag and differs
    // from the proportions used for the other pictures.
    html += QStringLiteral("<img src=\"http://%1/market/pictures/bounce.gif\" width=\"160\" height=\"120\"/>").arg(host);
    html += paragraph(topic, 9);
    // The one picture without a width and height, so its space on the page is not known until the
    // picture itself has been read.
    html += QStringLiteral("<img src=\"%1\"/>").arg(picture(QStringLiteral("reader%1c").arg(id)));
    for (int i = 10; i < 14; ++i)
        html += paragraph(topic, i);
    return html;
}

// The object hands its lambda the service on which the routes are set up. It sits in the unnamed
// namespace, so other source files cannot refer to it by name.
SampleArea reader(QStringLiteral("reader"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/market/cloud/video/index/(\\d+)\\.json"), [](const Request &req) {
        // Takes the last path piece, such as "7.json", and cuts it at the dot to get 7. The
        // pattern lets through digits alone, so the id cannot be negative. A number too large for
        // an int makes toInt() return 0, which shows item 0.
        const int id = req.path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
        // The links are built from the Host header the client sent, so they lead back to the
        // address and port by which it reached the service.
        const QString host = QString::fromLatin1(req.header("host"));
        // The time added is counted back from now: item 0 is 1500 seconds old and item 3 is 6000,
        // so a higher id looks older and the ages stay the same on later requests. "img_arr" names
        // the same "a" picture that itemHtml puts in the text.
        const QJsonObject data{
            {"id", id},
            {"title", QString::fromUtf8(kTitles[id % kItems])},
            {"cat_name", QString::fromUtf8(kCategories[id % kItems])},
            {"come_from", QString::fromUtf8("小小读书会")},
            {"author", QString::fromUtf8("绘本编辑部")},
            {"add_time", QDateTime::currentSecsSinceEpoch() - 1500 * (id + 1)},
            {"text_content", itemHtml(host, id)},
            {"img_arr", QJsonArray{QJsonArray{QJsonObject{
                 {"img_i", SamplePictures::url(host, QStringLiteral("market"), QStringLiteral("reader%1a").arg(id))}}}}}};
        return Sample::ok(data);
    });
    service.route("GET", QStringLiteral("/market/pictures/bounce\\.gif"), [](const Request &) {
        // The GIF is kept as base64 text and decoded for each request. Reply::text serves here as
        // a way to send raw bytes, so the content type has to be set afterwards to tell the client
        // it is an image.
        Reply reply = Reply::text(QByteArray::fromBase64(kBounceGif));
        reply.contentType = "image/gif";
        return reply;
    });
});

} // namespace
