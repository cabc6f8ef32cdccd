#pragma once
// One element of a question's HTML as the question HTML view lays it out: a text run, a line
// break, a font change, or a field or media element that gets a native widget. A plain value.

#include <QString>

struct HtmlElementObj {
    enum Kind {
        Text = 0,
        Image = 1,      // img; input of type "image"
        Video = 2,      // video; a source that follows a video
        Embed = 3,
        LineEdit = 4,   // input of any other type
        ComboBox = 5,   // select
        TextEdit = 6,   // textarea
        LineBreak = 7,  // p, br, div, hr (start or end)
        FontChange = 8, // b, sub, sup (start or end)
        Anchor = 9      // a; the kind every record starts with
    };

    int kind = Anchor;
    QString tag;       // lower case; "text" for a text run
    QString src;       // picture to show (img/input src, video poster)
    QString url;       // media address or link
    QString text;      // a text run; the embed type; a select's labels joined by "@#@"
    bool isStart = false;
    int width = 0;
    int height = 0;
    int index = 0;     // the token the element was made from
};
